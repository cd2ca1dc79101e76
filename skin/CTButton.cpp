// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTButton.h"

#include <QCursor>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>

#include <algorithm>

#include "container/CXRFile.h"
#include "image/CKXDib.h"
#include "skin/CFocusRing.h"
#include "skin/CTStatic.h"
#include "skin/CSkinScale.h"
#include "skin/CTWnd.h"
#include "skin/SkinResources.h"

CTButton::CTButton()
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // Hover pictures follow the mouse with no button down.
    setMouseTracking(true);
    // Tab reaches every button; a click does not take the focus from where
    // the keyboard left it. The skin root draws the focus ring.
    setFocusPolicy(Qt::TabFocus);
    m_hoverTimer.setInterval(kHoverMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, [this] { OnHoverTimer(); });
    m_forgetPrevious.setSingleShot(true);
    m_forgetPrevious.setInterval(0);
    connect(&m_forgetPrevious, &QTimer::timeout, this, [this] { m_previous.reset(); });
}

CTButton::~CTButton() = default;

int CTButton::Create(CXRFile* file, const std::string& name, uint32_t style, QWidget* parent, int id,
                     bool idFollowsSet)
{
    if (!file || name.empty() || !parent)
        return kBadArgument;
    if (m_created)
        return kRefused;
    std::unique_ptr<CWndInfo> info = LoadSkinRecord(file, name);
    if (!info)
        return kMissing;
    m_pFile = file;
    m_pInfo = std::move(info);
    m_recordName = name;
    m_setCount = int((m_pInfo->m_listImages.size() + kStatesPerSet - 1) / kStatesPerSet);
    m_id = id;
    m_idFollowsSet = idFollowsSet;
    setParent(parent);
    setText(QString::fromStdString(m_pInfo->m_strTitle));
    setGeometry(m_pInfo->m_nLeft, m_pInfo->m_nTop, std::max(0, m_pInfo->m_nWidth), std::max(0, m_pInfo->m_nHeight));
    setEnabled(!(style & CTWnd::kDisabled));
    m_scale = CTWnd::DeviceRatioOf(this);
    m_root = CTMessageTarget::FindRoot(this);
    m_created = true;
    SetState(m_base + (isEnabled() ? kNormal : kDisabled));
    UpdateWindow(false);
    setVisible(style & CTWnd::kVisible);
    return kOk;
}

std::unique_ptr<CKXDib> CTButton::LoadStatePicture(int state) const
{
    const auto& names = m_pInfo->m_listImages;
    auto nameOf = [&names](int n) { return n >= 0 && size_t(n) < names.size() ? names[size_t(n)] : std::string(); };
    std::unique_ptr<CKXDib> picture = LoadSkinBitmap(m_pFile, nameOf(state), m_scale);
    if (!picture && state % kStatesPerSet == kDisabled) {
        // A set without its own disabled picture greys its normal one.
        picture = LoadSkinBitmap(m_pFile, nameOf(state - kDisabled), m_scale);
        if (picture && !MakeGreyPicture(*picture))
            picture.reset();
    }
    return picture;
}

void CTButton::SetState(int state)
{
    if (!m_pInfo)
        return;
    if (m_held && state != m_base + kDisabled) {
        // A held button leaves its held picture only for the disabled one.
        if (m_state != m_base + kDisabled)
            return;
        state = m_heldState;
    }
    if (state == m_state)
        return;
    m_state = state;
    std::unique_ptr<CKXDib> picture = m_previous && m_previousState == state ? std::move(m_previous)
                                                                            : LoadStatePicture(state);
    if (!picture)
        return;
    if (state == m_base + kHover)
        m_hoverTimer.start();
    else
        m_hoverTimer.stop();
    // The picture left is kept until the event loop's next turn: a button
    // turned off and on again meanwhile (as the rooms do while a project
    // opens) shows it again without reading it anew.
    if (m_picture) {
        m_previous = std::move(m_picture);
        m_previousState = m_pictureState;
        m_forgetPrevious.start();
    }
    m_picture = std::move(picture);
    m_pictureState = state;
}

void CTButton::Rescale(double scale)
{
    m_scale = scale;
    if (!m_pInfo)
        return;
    m_previous.reset();
    if (std::unique_ptr<CKXDib> picture = LoadStatePicture(m_state)) {
        m_picture = std::move(picture);
        m_pictureState = m_state;
    }
}

void CTButton::UpdateWindow(bool redraw)
{
    if (!m_picture)
        return;
    const QRect before = geometry();
    resize(CSkinScale::LogicalSize(*m_picture));
    if (redraw && m_created && parentWidget()) {
        const QRect both = before | geometry();
        CTMessageTarget::SendRedraw(parentWidget(), &both);
    }
}

void CTButton::DrawItem(unsigned itemState)
{
    if (!m_created || m_state == m_base + kPressed)
        return;
    int state;
    if (itemState == 0) {
        // Only a disabled picture, or the normal picture of another set,
        // gives way to this set's normal picture.
        const bool otherSetNormal = m_state % kStatesPerSet == kNormal && m_state != m_base;
        if (m_state != m_base + kDisabled && !otherSetNormal)
            return;
        state = m_base + kNormal;
    } else if (itemState & (kItemGrayed | kItemDisabled)) {
        state = m_base + kDisabled;
    } else if (itemState == kItemFocus) {
        state = m_base + kHover;
    } else if (itemState == (kItemSelected | kItemFocus)) {
        state = m_base + kPressed;
    } else {
        return;
    }
    SetState(state);
    UpdateWindow(true);
}

int CTButton::GetHeight() const
{
    return m_created ? height() : 0;
}

int CTButton::GetWidth() const
{
    return m_created ? width() : 0;
}

bool CTButton::PlaceInWindow(int mode, QMargins margins, QWidget* window)
{
    QWidget* frame = window ? window : parentWidget();
    if (!frame || (mode != 0 && mode != 1))
        return false;
    const QSize size = m_picture ? CSkinScale::LogicalSize(*m_picture) : this->size();
    const int y = frame->height() - margins.bottom() - size.height();
    const int x = mode == 0 ? margins.left() + (frame->width() - margins.left() - margins.right() - size.width()) / 2
                            : frame->width() - margins.right() - size.width();
    setGeometry(x, y, size.width(), size.height());
    return true;
}

void CTButton::Unlock(bool redraw)
{
    if (!m_held)
        return;
    m_held = false;
    SetState(m_base + kNormal);
    if (redraw)
        UpdateWindow(true);
}

bool CTButton::Lock(int state, bool redraw)
{
    if (state < 0 || state > m_base + kDisabled)
        return false;
    m_held = false;
    SetState(state);
    m_heldState = state;
    m_held = true;
    if (redraw)
        UpdateWindow(true);
    return true;
}

void CTButton::AddToGroup(CTButton* button, bool mutual)
{
    if (!button || button == this)
        return;
    for (const auto& member : m_group) {
        if (member == button)
            return;
    }
    m_group.emplace_back(button);
    if (mutual)
        button->AddToGroup(this, false);
}

void CTButton::RemoveFromGroup(CTButton* button, bool mutual)
{
    std::erase_if(m_group, [button](const QPointer<CTButton>& member) { return member == button || !member; });
    if (mutual && button)
        button->RemoveFromGroup(this, false);
}

std::vector<CTButton*> CTButton::Group() const
{
    std::vector<CTButton*> members;
    for (const auto& member : m_group) {
        if (member)
            members.push_back(member);
    }
    return members;
}

int CTButton::GetSet() const
{
    return m_set;
}

bool CTButton::SelectSet(int set, bool redraw)
{
    if (set < 0 || set >= m_setCount)
        return false;
    if (m_idFollowsSet)
        m_id += set - m_set;
    const int offset = m_state >= m_base && m_state < m_base + kStatesPerSet ? m_state - m_base : 0;
    m_set = set;
    m_base = set * kStatesPerSet;
    SetState(m_base + offset);
    if (redraw)
        UpdateWindow(true);
    return true;
}

bool CTButton::HitTest(int x, int y) const
{
    return rect().contains(x, y);
}

bool CTButton::AttachLabel(QWidget* label)
{
    auto* text = qobject_cast<CTStatic*>(label);
    if (!text || !m_pInfo)
        return false;
    m_label = text;
    text->SetText(m_pInfo->m_strText, true);
    QWidget* labelParent = text->parentWidget();
    const QPoint buttonPos = labelParent && labelParent != parentWidget()
        ? labelParent->mapFromGlobal(mapToGlobal(QPoint(0, 0)))
        : pos();
    const QPoint place(buttonPos.x() + (width() - text->width()) / 2, buttonPos.y() + height() + 1);
    text->MoveBy(place.x() - text->x(), place.y() - text->y(), true);
    text->SetOwner(this);
    text->setEnabled(isEnabled());
    // The button is the Tab stop; its label is part of it.
    text->setFocusPolicy(Qt::NoFocus);
    return true;
}

int CTButton::GetBitmap(const CKXDib** out)
{
    if (out)
        *out = m_picture.get();
    return kDone;
}

bool CTButton::IsHeld(int* state) const
{
    if (state)
        *state = m_state;
    return m_held;
}

void CTButton::OnTCommand(int, int code, QWidget* control)
{
    if (control && control == m_label && code == kNotifyClick)
        ClickSelf();
}

void CTButton::ClickSelf()
{
    if (!m_created || !isEnabled())
        return;
    setDown(true);
    DrawItem(kItemSelected | kItemFocus);
    OnClicked(rect().contains(mapFromGlobal(QCursor::pos())));
}

void CTButton::OnClicked(bool cursorInside)
{
    const std::vector<CTButton*> group = Group();
    if (!group.empty()) {
        for (CTButton* member : group)
            member->Unlock(true);
        Lock(m_base + kPressed, true);
    }
    if (!m_pInfo->m_listSounds.empty())
        m_sound.Play(m_pFile, m_pInfo->m_listSounds[0], false);
    setDown(false);
    // The parent may destroy this button while it handles the command (a
    // room switch, a dialog closing).
    QPointer<CTButton> alive(this);
    emit clicked(false);
    if (alive)
        CTMessageTarget::SendCommand(parentWidget(), m_id, kClicked, this);
    if (!alive)
        return;
    // The command may have disabled the button (Next on the last page):
    // then it shows so, whatever the cursor does.
    SetState(m_base + (!isEnabled() ? kDisabled : cursorInside ? kHover : kNormal));
    UpdateWindow(true);
}

static bool IsPressKey(const QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Select;
}

// The member of a radio group the arrow key leads to from button, in
// reading order (top to bottom, left to right), round at the ends; null when
// none can take the focus.
static CTButton* ArrowNeighbour(CTButton* button, int key)
{
    std::vector<CTButton*> members = button->Group();
    members.push_back(button);
    std::erase_if(members, [button](CTButton* b) { return b != button && (!b->isVisible() || !b->isEnabled()); });
    std::sort(members.begin(), members.end(), [](const CTButton* a, const CTButton* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    const auto at = std::find(members.begin(), members.end(), button) - members.begin();
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    const auto count = std::ssize(members);
    CTButton* next = members[size_t((at + (forward ? 1 : count - 1)) % count)];
    return next == button ? nullptr : next;
}

void CTButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (arrow && !(event->modifiers() & ~Qt::KeypadModifier) && !Group().empty()) {
        // Arrows walk a radio group without choosing; Space chooses.
        if (CTButton* next = ArrowNeighbour(this, key))
            next->setFocus(Qt::TabFocusReason);
        return;
    }
    if (!IsPressKey(event)) {
        event->ignore();
        return;
    }
    if (!event->isAutoRepeat())
        ClickSelf();
}

void CTButton::keyReleaseEvent(QKeyEvent* event)
{
    // The press did the click; the push button's own release would click again.
    if (!IsPressKey(event))
        event->ignore();
}

bool CTButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        // The push button's own mnemonic click would not reach the parent
        // as a command. A letter two buttons share only moves the focus
        // between them.
        if (isVisible() && isEnabled()) {
            setFocus(Qt::ShortcutFocusReason);
            if (!static_cast<QShortcutEvent*>(event)->isAmbiguous())
                ClickSelf();
        }
        return true;
    }
    return QAbstractButton::event(event);
}

void CTButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    CFocusRing::Invalidate(this);
}

void CTButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    CFocusRing::Invalidate(this);
}

void CTButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setDown(true);
    DrawItem(kItemSelected | kItemFocus);
}

void CTButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second click, as the push button takes it.
    mousePressEvent(event);
}

void CTButton::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton || !m_created)
        return;  // leaving with a button down changes nothing
    if (m_state != m_base + kHover) {
        SetState(m_base + kHover);
        UpdateWindow(true);
    }
}

void CTButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isDown())
        return;
    if (rect().contains(event->position().toPoint())) {
        OnClicked(true);
        return;
    }
    // Released outside: no click, and the pressed picture must not stay.
    setDown(false);
    SetState(m_base + kNormal);
    UpdateWindow(true);
}

void CTButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() != QEvent::EnabledChange || !m_created)
        return;
    if (!isEnabled()) {
        SetState(m_base + kDisabled);
        UpdateWindow(true);
    } else {
        DrawItem(0);
    }
    if (m_label)
        m_label->setEnabled(isEnabled());
}

void CTButton::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    if (m_created && !event->spontaneous() && isHidden() && parentWidget()) {
        const QRect place = geometry();
        CTMessageTarget::SendRedraw(parentWidget(), &place);
    }
}

void CTButton::OnHoverTimer()
{
    if (m_state != m_base + kHover) {
        m_hoverTimer.stop();
        return;
    }
    if (isDown() || rect().contains(mapFromGlobal(QCursor::pos())))
        return;
    SetState(m_base + kNormal);
    UpdateWindow(true);
}
