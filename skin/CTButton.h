// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skinned push button: one picture per state (normal, pressed, hover,
// disabled), four per set, from its record's picture list. The button
// draws nothing itself; the picture it shows goes up through the
// composition of its parent. Clicks reach the parent as a command with the
// button's id; radio groups hold the last clicked button pressed.

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container/CWndInfo.h"
#include "skin/CTMessageTarget.h"
#include "skin/CTSound.h"

class CKXDib;
class CXRFile;

class CTButton : public QAbstractButton, public CTMessageTarget {
    Q_OBJECT
public:
    // Offsets of the states within a set.
    enum State : int { kNormal = 0, kPressed = 1, kHover = 2, kDisabled = 3, kStatesPerSet = 4 };
    // Item-state flags of a draw request.
    enum ItemState : unsigned { kItemSelected = 0x1, kItemGrayed = 0x2, kItemDisabled = 0x4, kItemFocus = 0x10 };
    enum Result : int { kOk = 0, kMissing = 2, kBadArgument = 3, kRefused = 7 };
    static constexpr int kHoverTimerId = 130473;
    static constexpr int kHoverMs = 50;

    CTButton();
    ~CTButton() override;

    // style takes the CTWnd style bits (visible, disabled).
    int Create(CXRFile* file, const std::string& name, uint32_t style, QWidget* parent, int id,
               bool idFollowsSet = false);

    // The draw request: maps the item state to a picture (see ItemState).
    virtual void DrawItem(unsigned itemState);
    virtual int GetHeight() const;
    virtual int GetWidth() const;
    // Mode 0: centred between the side margins; mode 1: against the right
    // margin; both with the bottom edge at the bottom margin of window (the
    // parent when null). False for other modes.
    virtual bool PlaceInWindow(int mode, QMargins margins = QMargins(12, 12, 12, 12), QWidget* window = nullptr);
    virtual void Unlock(bool redraw);
    // Holds the button in state (absolute index); false unless
    // 0 <= state <= base + 3.
    virtual bool Lock(int state, bool redraw);
    virtual void RemoveFromGroup(CTButton* button, bool mutual);
    virtual void AddToGroup(CTButton* button, bool mutual);
    virtual int GetSet() const;
    virtual bool SelectSet(int set, bool redraw);
    virtual bool HitTest(int x, int y) const;
    // Only a CTStatic is accepted; it gets the button's text, sits centred
    // under the button and clicks it when clicked itself.
    virtual bool AttachLabel(QWidget* label);
    virtual int GetBitmap(const CKXDib** out);
    virtual void SetState(int state);
    // Device pixels per logical pixel of the pictures; Rescale loads the
    // present picture again for a screen of another ratio.
    double SkinScale() const { return m_scale; }
    void Rescale(double scale);

    // The held flag; state receives the current state index.
    bool IsHeld(int* state = nullptr) const;
    int GetState() const { return m_state; }
    int SetCount() const { return m_setCount; }
    int Base() const { return m_base; }
    int ControlId() const { return m_id; }
    CWndInfo* Info() const { return m_pInfo.get(); }
    // The name of the skin record the button was made from.
    const std::string& RecordName() const { return m_recordName; }
    CXRFile* File() const { return m_pFile; }
    QWidget* SkinRoot() const { return m_root; }
    QWidget* Label() const { return m_label; }
    std::vector<CTButton*> Group() const;
    bool IsHoverTimerRunning() const { return m_hoverTimer.isActive(); }
    // A completed click as if the mouse made it (the attached label's click).
    void ClickSelf();
    void SetSoundOn(bool on) { m_sound.SetOn(on); }
    bool SoundOn() const { return m_sound.IsOn(); }

    int OnTGetBitmap(const CKXDib** out) override { return GetBitmap(out); }
    void OnTCommand(int id, int code, QWidget* control) override;

protected:
    // A completed click: group, sound, the command to the parent, then the
    // picture for where the cursor is.
    virtual void OnClicked(bool cursorInside);
    // Resizes to the picture; recomposes the old and new places when asked.
    void UpdateWindow(bool redraw);
    bool IsPushed() const { return isDown(); }
    const CTSound& Sound() const { return m_sound; }

    void paintEvent(QPaintEvent*) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Hidden, it leaves no picture behind: its place is composed anew (as
    // a skinned window's is).
    void hideEvent(QHideEvent* event) override;
    // Space, Enter and Return press a focused button; in a radio group the
    // arrow keys move the focus to the next or previous member.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A caption with "&" gives the button its Alt+letter mnemonic, which
    // clicks it as Space does.
    bool event(QEvent* event) override;

    void OnHoverTimer();
    std::unique_ptr<CKXDib> LoadStatePicture(int state) const;

    CXRFile* m_pFile = nullptr;
    std::unique_ptr<CWndInfo> m_pInfo;
    std::string m_recordName;
    std::unique_ptr<CKXDib> m_picture;
    int m_pictureState = -1;  // the state m_picture was read for
    std::unique_ptr<CKXDib> m_previous;  // the picture shown before it
    int m_previousState = -1;
    QTimer m_forgetPrevious;  // drops m_previous at the event loop's next turn
    double m_scale = 1.0;  // device pixels per logical pixel of the pictures
    int m_state = -1;
    int m_set = 0;
    int m_base = 0;
    int m_setCount = 0;
    bool m_held = false;
    int m_heldState = 0;
    QTimer m_hoverTimer;
    CTSound m_sound;
    std::vector<QPointer<CTButton>> m_group;  // not owned
    QPointer<QWidget> m_label;
    QPointer<QWidget> m_root;
    bool m_idFollowsSet = false;
    int m_id = 0;
    bool m_created = false;
};
