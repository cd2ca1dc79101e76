// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The private messages that tie skinned windows together. Each message is
// a virtual operation of the receiver; a sender reaches a widget through the
// static Send functions, which answer 0 (like an unhandled message) when
// the widget is not one of ours. Messages are synchronous: a recomposition
// has reached the skin root before the sender's call returns.

#include <QRect>
#include <QRegion>

class CKXDib;
class QWidget;

enum : int {
    WM_T_REDRAW = 0x4B11,
    WM_T_GETBITMAP = 0x4B12,
    WM_T_SWITCHROOM = 0x4B13,  // posted: see CTSwitchRoomEvent
    WM_T_ADDOVERLAY = 0x4B14,
    WM_T_ISROOT = 0x4B15,
    WM_T_XYCHANGED = 0x4B16,
    WM_T_SLIDERCHANGED = 0x4B17,
    WM_T_GETREGION = 0x4B18,
    WM_T_QUERYCLOSE = 0x4B19,
};

class CTMessageTarget {
public:
    // Answers of WM_T_REDRAW and WM_T_GETBITMAP.
    static constexpr int kDone = 21;
    static constexpr int kNoBitmap = 22;
    // wParam of the slider notifications.
    static constexpr int kSliderWParam = 5;

    // Notification codes of the command operation: a button's click and the
    // four label notifications.
    enum Notify : int {
        kClicked = 0,
        kNotifyClick = -2,
        kNotifyDoubleClick = -3,
        kNotifyRightClick = -5,
        kNotifyRightDoubleClick = -6,
    };

    virtual ~CTMessageTarget() = default;

    // rect in the receiver's client coordinates; null for the whole window.
    virtual int OnTRedraw(const QRect* /*rect*/) { return 0; }
    virtual int OnTGetBitmap(const CKXDib** /*out*/) { return 0; }
    virtual int OnTIsRoot() { return 0; }
    virtual int OnTAddOverlay(QWidget* /*overlay*/) { return 0; }
    // An overlay's exact shape in its own coordinates; false for none.
    virtual bool OnTGetRegion(QRegion& /*region*/) { return false; }
    virtual int OnTXYChanged(int /*wParam*/, QWidget* /*control*/) { return 0; }
    virtual int OnTSliderChanged(int /*wParam*/, QWidget* /*control*/) { return 0; }
    virtual int OnTQueryClose(bool* /*mayClose*/) { return 0; }
    // A control's command: its id and notification code.
    virtual void OnTCommand(int /*id*/, int /*code*/, QWidget* /*control*/) {}

    static CTMessageTarget* Of(QWidget* widget);
    // The first of from's ancestors that answers WM_T_ISROOT as a skin root.
    static QWidget* FindRoot(QWidget* from);
    static int SendRedraw(QWidget* to, const QRect* rect);
    static int SendGetBitmap(QWidget* to, const CKXDib** out);
    static int SendIsRoot(QWidget* to);
    static int SendAddOverlay(QWidget* to, QWidget* overlay);
    static bool SendGetRegion(QWidget* to, QRegion& region);
    static int SendXYChanged(QWidget* to, QWidget* control);
    static int SendSliderChanged(QWidget* to, QWidget* control);
    static int SendQueryClose(QWidget* to, bool* mayClose);
    static void SendCommand(QWidget* to, int id, int code, QWidget* control);
};
