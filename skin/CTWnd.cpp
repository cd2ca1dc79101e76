// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTWnd.h"

#include "container/CXRFile.h"
#include "image/CKXDib.h"
#include "skin/CSkinScale.h"
#include "skin/CTButton.h"
#include "skin/SkinResources.h"

#include <cmath>

// Holds the state every skinned window shares and the way its pictures reach the screen. Create
// loads the named record, places and enables the widget and calls OnCreate; Redraw draws the
// background into the composed bitmap, lays each visible child's bitmap over it through
// ComposeChildren, and PassUp hands the rectangle to the parent, so a change climbs to the root.
// Moving, resizing and hiding ask the parent to recompose too, and RescaleTree brings a whole tree
// to a new pixel ratio.
CTWnd::CTWnd()
{
    // The skin root draws what lies under a skinned window; the window
    // itself contributes only through its bitmap.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

CTWnd::~CTWnd() = default;

int CTWnd::GetHeight() const
{
    return m_created ? height() : 0;
}

int CTWnd::GetWidth() const
{
    return m_created ? width() : 0;
}

int CTWnd::Create(CXRFile* file, const std::string& name, uint32_t style, QWidget* parent, int id, QPoint offset)
{
    // Arguments are checked before the created state, so a bad call on a made window still gets
    // kBadArgument.
    if (!file || name.empty() || !parent)
        return kBadArgument;
    if (m_created)
        return kRefused;
    // Loaded before anything is changed, so a missing record leaves the object as it was.
    std::unique_ptr<CWndInfo> info = LoadSkinRecord(file, name);
    if (!info)
        return kMissing;
    m_pFile = file;
    m_pInfo = std::move(info);
    m_recordName = name;
    m_id = id;
    setParent(parent);
    setWindowTitle(QString::fromStdString(m_pInfo->m_strTitle));
    setGeometry(m_pInfo->m_nLeft + offset.x(), m_pInfo->m_nTop + offset.y(), std::max(0, m_pInfo->m_nWidth),
                std::max(0, m_pInfo->m_nHeight));
    setEnabled(!(style & kDisabled));
    // Taken after setParent, so it is the ratio of the parent's top-level window.
    m_scale = DeviceRatioOf(this);
    m_root = FindSkinRoot();
    // Set before OnCreate so an override sees a made window; a failing OnCreate undoes it and
    // detaches the widget.
    m_created = true;
    if (!OnCreate()) {
        m_created = false;
        m_pInfo.reset();
        setParent(nullptr);
        return kMissing;
    }
    // Children of a shown window start hidden in Qt; the visible style
    // decides, as it does for any child window.
    setVisible(style & kVisible);
    return kOk;
}

int CTWnd::GetBitmap(const CKXDib** out)
{
    if (out)
        *out = m_pBitmap;
    // Always kDone, so ComposeChildren treats this as a skinned window and merely skips it while
    // m_pBitmap is null.
    return kDone;
}

int CTWnd::Redraw(const QRect* rect)
{
    // Neither recomposes nor passes anything up, so a hidden window's picture never reaches the
    // parent.
    if (!m_created || !isVisible())
        return kDone;
    const QRect area = RedrawArea(rect);
    CKXDib* composed = Composed();
    CKXDib* background = Background();
    if (composed && background && !composed->IsEmpty()) {
        CSkinScale::Draw(*background, *composed, area, QPoint(0, 0), false);
        ComposeChildren(this, *composed, area, m_root);
    }
    PassUp(area);
    return kDone;
}

void CTWnd::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // isHidden is true only for a window hidden itself, not for one inside a hidden ancestor, so
    // hiding a whole parent sends no redraw per child.
    if (m_created && isHidden())
        PassUp(rect());
}

void CTWnd::PassUp(const QRect& rect)
{
    if (QWidget* parent = parentWidget()) {
        // At a fractional scale the parent's device columns of an edge may
        // lie one off this window's: it takes a pixel more on every side.
        const bool fractional = m_scale != std::floor(m_scale);
        // At ratio 1.5, rect (10,10,20,20) at pos (5,5) goes up as (14,14,22,22); at ratio 2 it
        // goes up as (15,15,20,20).
        const QRect up = (fractional ? rect.adjusted(-1, -1, 1, 1) : rect).translated(pos());
        CTMessageTarget::SendRedraw(parent, &up);
    }
}

void CTWnd::ComposeChildren(QWidget* parent, CKXDib& composed, const QRect& rect, QWidget* root)
{
    // Qt lists children from the bottom of the stack up, so the topmost
    // child is drawn last and ends up on top, as on the screen.
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || child->isHidden())
            continue;
        const QRect part = child->geometry() & rect;
        if (part.isEmpty())
            continue;
        const CKXDib* bitmap = nullptr;
        // A child that does not answer with kDone draws itself; the root is told to keep it as an
        // overlay.
        if (CTMessageTarget::SendGetBitmap(child, &bitmap) != kDone) {
            if (root)
                CTMessageTarget::SendAddOverlay(root, child);
            continue;
        }
        if (!bitmap || bitmap->IsEmpty())
            continue;
        CSkinScale::Compose(*bitmap, composed, part, child->pos());
    }
}

void CTWnd::HitTest(int x, int y, bool& inside) const
{
    inside = m_created && rect().contains(x, y);
}

QWidget* CTWnd::FindSkinRoot() const
{
    return CTMessageTarget::FindRoot(const_cast<CTWnd*>(this));
}

bool CTWnd::RescaleTree(QWidget* root)
{
    if (!root)
        return false;
    const double ratio = DeviceRatioOf(root);
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    bool changed = false;
    for (QWidget* widget : all) {
        if (auto* window = qobject_cast<CTWnd*>(widget); window && window->IsCreated() && window->m_scale != ratio) {
            window->Rescale(ratio);
            changed = true;
        } else if (auto* button = qobject_cast<CTButton*>(widget); button && button->SkinScale() != ratio) {
            button->Rescale(ratio);
            changed = true;
        }
    }
    if (!changed)
        return false;
    // Children before their parents: findChildren lists parents first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (auto* window = qobject_cast<CTWnd*>(*it); window && window->IsCreated())
            window->Redraw();
    }
    return true;
}

double CTWnd::DeviceRatioOf(const QWidget* widget)
{
    const double ratio = widget ? widget->window()->devicePixelRatioF() : 1.0;
    // A null widget or a non-positive ratio gives 1.0.
    return ratio > 0 ? ratio : 1.0;
}

QWidget* CTWnd::Owner() const
{
    // m_owner is a QPointer: once the owner is destroyed it reads null and the parent answers.
    return m_owner ? m_owner.data() : parentWidget();
}

void CTWnd::ResizeAndRecompose(QSize size, bool redraw)
{
    const QRect before = geometry();
    resize(size);
    if (redraw && m_created && parentWidget()) {
        // Both rectangles are in the parent's coordinates; growing from 40x20 to 60x20 at (0,0)
        // recomposes (0,0,60,20), enough to clear the old picture and draw the new one.
        const QRect both = before | geometry();
        CTMessageTarget::SendRedraw(parentWidget(), &both);
    }
}

void CTWnd::MoveAndRecompose(QPoint position, bool redraw)
{
    const QRect before = geometry();
    move(position);
    if (redraw && m_created && parentWidget()) {
        const QRect both = before | geometry();
        CTMessageTarget::SendRedraw(parentWidget(), &both);
    }
}

void CTWnd::CenterHorizontally(QWidget* window, bool redraw)
{
    QWidget* frame = window ? window : parentWidget();
    if (!frame)
        return;
    // Integer halving: a 40-wide window in a 101-wide frame goes to x 30, and a window wider than
    // the frame gets a negative x.
    MoveAndRecompose(QPoint((frame->width() - width()) / 2, y()), redraw);
}

void CTWnd::CenterVertically(QWidget* window, bool redraw)
{
    QWidget* frame = window ? window : parentWidget();
    if (!frame)
        return;
    MoveAndRecompose(QPoint(x(), (frame->height() - height()) / 2), redraw);
}

void CTWnd::MoveBy(int dx, int dy, bool redraw)
{
    MoveAndRecompose(pos() + QPoint(dx, dy), redraw);
}

bool CTWnd::GetSkinRect(CXRFile* file, const std::string& name, QRect& rect)
{
    std::unique_ptr<CWndInfo> info = LoadSkinRecord(file, name);
    if (!info)
        return false;
    rect = QRect(info->m_nLeft, info->m_nTop, info->m_nWidth, info->m_nHeight);
    return true;
}
