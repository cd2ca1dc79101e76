// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of the skinned child windows. A skinned window is made from a
// named skin record of the resource container and never paints itself:
// it composes bitmaps and passes changed rectangles up to its parent, and
// so on to the skin root, which alone draws to the screen. The object
// exists before its window: Create gives it a parent, geometry and record.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "container/CWndInfo.h"
#include "skin/CTMessageTarget.h"

class CKXDib;
class CXRFile;

class CTWnd : public QWidget, public CTMessageTarget {
    Q_OBJECT
public:
    // Style bits of Create.
    enum Style : uint32_t {
        kNotify = 0x00000100,    // labels: report clicks to the owner
        kDisabled = 0x08000000,
        kVisible = 0x10000000,
    };
    // Toolkit results.
    enum Result : int { kOk = 0, kMissing = 2, kBadArgument = 3, kRefused = 7 };

    CTWnd();
    ~CTWnd() override;

    virtual int GetHeight() const;
    virtual int GetWidth() const;
    // Makes the window from the named record at the record's position plus
    // offset. kMissing when the record cannot be looked up, kBadArgument
    // without container, name or parent, kRefused when the window exists.
    virtual int Create(CXRFile* file, const std::string& name, uint32_t style, QWidget* parent, int id = 0,
                       QPoint offset = QPoint());
    virtual int GetBitmap(const CKXDib** out);
    // Recomposes rect (client coordinates; null for the whole window) and
    // passes it to the parent.
    virtual int Redraw(const QRect* rect = nullptr);
    virtual void HitTest(int x, int y, bool& inside) const;
    virtual QWidget* FindSkinRoot() const;

    // Centre inside window's client area (the parent when null) along one
    // axis, recomposing the old and new places when asked.
    void CenterHorizontally(QWidget* window = nullptr, bool redraw = true);
    void CenterVertically(QWidget* window = nullptr, bool redraw = true);
    void MoveBy(int dx, int dy, bool redraw = false);

    // The rectangle of a position record; false (rect unchanged) when the
    // record does not exist.
    static bool GetSkinRect(CXRFile* file, const std::string& name, QRect& rect);

    bool IsCreated() const { return m_created; }
    // Device pixels per logical pixel of this window's pictures: the device
    // pixel ratio of its screen when it was made (or last rescaled).
    double SkinScale() const { return m_scale; }
    // The device pixel ratio the window's top-level window has now.
    static double DeviceRatioOf(const QWidget* widget);
    // Draws the window's pictures again for a screen of another ratio
    // (without recomposing; the root recomposes everything afterwards).
    virtual void Rescale(double scale) { m_scale = scale; }
    // Rescales every skinned window below root to root's present ratio and
    // recomposes them, deepest first; false when nothing had another scale.
    static bool RescaleTree(QWidget* root);
    CXRFile* File() const { return m_pFile; }
    CWndInfo* Info() const { return m_pInfo.get(); }
    // The name of the skin record the window was made from.
    const std::string& RecordName() const { return m_recordName; }
    int ControlId() const { return m_id; }
    QWidget* SkinRoot() const { return m_root; }
    // Who hears this window's notifications: the parent unless set.
    QWidget* Owner() const;
    void SetOwner(QWidget* owner) { m_owner = owner; }

    int OnTRedraw(const QRect* rect) override { return Redraw(rect); }
    int OnTGetBitmap(const CKXDib** out) override { return GetBitmap(out); }

    // Recomposes every visible skinned child of parent that meets rect into
    // composed; a child that is not skinned becomes an overlay of root.
    static void ComposeChildren(QWidget* parent, CKXDib& composed, const QRect& rect, QWidget* root);

protected:
    // After the record is loaded and the window placed; false fails Create
    // with kMissing.
    virtual bool OnCreate() { return true; }
    // The background and the bitmap composed over it, when the window has them.
    virtual CKXDib* Background() { return nullptr; }
    virtual CKXDib* Composed() { return nullptr; }
    // Hands a recomposed rectangle (client coordinates) to the parent.
    void PassUp(const QRect& rect);
    // The rectangle Redraw works on: rect, or the client area for null.
    QRect RedrawArea(const QRect* rect) const { return rect ? *rect : QRect(0, 0, width(), height()); }
    // Sets the size, recomposing the old and new rectangles at the parent.
    void ResizeAndRecompose(QSize size, bool redraw);
    // A window hidden on its own leaves its parent's picture: the parent
    // composes that rectangle again without it.
    void hideEvent(QHideEvent* event) override;
    void MoveAndRecompose(QPoint position, bool redraw);

    void paintEvent(QPaintEvent*) override {}

    CXRFile* m_pFile = nullptr;
    std::unique_ptr<CWndInfo> m_pInfo;
    std::string m_recordName;
    const CKXDib* m_pBitmap = nullptr;  // what the parent gets; not owned
    QPointer<QWidget> m_root;
    QPointer<QWidget> m_owner;
    double m_scale = 1.0;
    int m_id = 0;
    bool m_created = false;
};
