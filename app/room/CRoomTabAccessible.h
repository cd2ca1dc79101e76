// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The current room's tab for assistive technology. The selector of the
// room one is in is a picture in the room's background, not a control; this
// stands in for it in the tree: a selected page tab named like the other
// rooms' selectors, where the picture is.

#include <QAccessibleInterface>
#include <QPointer>

class CVTRoom;

class CRoomTabAccessible : public QAccessibleInterface {
public:
    CRoomTabAccessible(CVTRoom* room, QAccessibleInterface* parent, QString name, QRect place);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_parent; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;

private:
    QPointer<CVTRoom> m_room;
    QAccessibleInterface* m_parent;  // the room's; the cache owns both
    QString m_name;
    QRect m_place;  // room coordinates
};
