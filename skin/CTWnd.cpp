// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTWnd.h"

#include "container/CXRFile.h"
#include "image/CKXDib.h"
#include "skin/SkinResources.h"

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
    m_id = id;
    setParent(parent);
    setWindowTitle(QString::fromStdString(m_pInfo->m_strTitle));
    setGeometry(m_pInfo->m_nLeft + offset.x(), m_pInfo->m_nTop + offset.y(), std::max(0, m_pInfo->m_nWidth),
                std::max(0, m_pInfo->m_nHeight));
    setEnabled(!(style & kDisabled));
    m_root = FindSkinRoot();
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
    return kDone;
}

int CTWnd::Redraw(const QRect* rect)
{
    if (!m_created || !isVisible())
        return kDone;
    const QRect area = RedrawArea(rect);
    CKXDib* composed = Composed();
    CKXDib* background = Background();
    if (composed && background && !composed->IsEmpty()) {
        background->CopyRect(*composed, area.x(), area.y(), area.width(), area.height(), area.x(), area.y());
        ComposeChildren(this, *composed, area, m_root);
    }
    PassUp(area);
    return kDone;
}

void CTWnd::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_created && isHidden())
        PassUp(rect());
}

void CTWnd::PassUp(const QRect& rect)
{
    if (QWidget* parent = parentWidget()) {
        const QRect up = rect.translated(pos());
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
        if (CTMessageTarget::SendGetBitmap(child, &bitmap) != kDone) {
            if (root)
                CTMessageTarget::SendAddOverlay(root, child);
            continue;
        }
        if (!bitmap || bitmap->IsEmpty())
            continue;
        const QPoint from = part.topLeft() - child->pos();
        if (bitmap->GetBlendMode())
            bitmap->BlendRect(composed, part.x(), part.y(), part.width(), part.height(), from.x(), from.y());
        else
            bitmap->CopyRect(composed, part.x(), part.y(), part.width(), part.height(), from.x(), from.y());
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

QWidget* CTWnd::Owner() const
{
    return m_owner ? m_owner.data() : parentWidget();
}

void CTWnd::ResizeAndRecompose(QSize size, bool redraw)
{
    const QRect before = geometry();
    resize(size);
    if (redraw && m_created && parentWidget()) {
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
