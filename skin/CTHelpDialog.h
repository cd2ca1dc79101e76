// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help overlay: the current room's picture darkened, with numbered
// markers on its controls and a text beside each. It covers the room
// exactly and closes on any key or mouse button press.
//
// Item n of a room (code "HR", "LR", "SR") is the marker picture
// "HlpDlgNo<n>", the record "HlpDlg<code><n>Pos" and the label record
// "HlpDlg<code><n>Txt". The Pos record's text names the control(s) the
// item points at: control ids or window names joined by "," (one target
// around all of them) and alternatives separated by "|" (the first that is
// on screen). The marker is put on the target's rectangle as the room shows
// it now, the target is lit (undarkened, with an accent ring) and the text
// placed beside it inside the room. An item whose controls are all hidden
// or missing is left out; a Pos record without text places its marker at
// the record's own rectangle.

#include <QRect>

#include <memory>
#include <string>
#include <vector>

#include "skin/CTDialog.h"

class CHelpLayout;
class CTStatic;

class CTHelpDialog : public CTDialog {
    Q_OBJECT
public:
    static constexpr int kDarken = 80;

    // backgroundName names the picture laid over the darkened room (a
    // closing hint); without it the overlay still works (Status 2).
    CTHelpDialog(QWidget* room, CXRFile* file, const std::string& backgroundName = "HelpDialog");
    ~CTHelpDialog() override;

    // 0, 2 when the background picture is missing, 3 without a container.
    int Status() const { return m_status; }
    // 3 at once when there is no room or it is not shown; 1 when closed.
    int exec() override;

    // The room code of the room's class ("HR", "LR", "SR"; empty: unknown).
    static std::string RoomCode(const QWidget* room);
    int MarkerCount() const { return m_markers; }
    const std::vector<std::unique_ptr<CTStatic>>& Labels() const { return m_labels; }

    // One shown item: its number, what it points at and its marker (room
    // coordinates), and its label once the dialog is open (else null).
    struct Item {
        int number = 0;
        QRect target, marker;
        CTStatic* label = nullptr;
    };
    const std::vector<Item>& Items() const { return m_items; }
    // The rectangle of a Pos record's target text in the room; empty when
    // nothing it names is on screen.
    QRect TargetRect(const std::string& targets) const;

protected:
    void OnInitDialog() override;
    // Over the room's client area.
    void PlaceDialog() override;

private:
    void BuildPicture();
    // The room's windows that are not skinned (the 3D view) drawn into the
    // working picture, as the room shows them.
    void DrawOverlays();
    QRect NamedRect(const std::string& name) const;

    QPointer<QWidget> m_room;
    std::string m_backgroundName;
    int m_status = 0;
    int m_markers = 0;
    bool m_built = false;
    std::vector<Item> m_items;
    std::unique_ptr<CHelpLayout> m_layout;
    std::vector<std::unique_ptr<CTStatic>> m_labels;
};
