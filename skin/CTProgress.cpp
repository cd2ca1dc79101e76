// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTProgress.h"

#include <algorithm>

#include "image/CAlphaRegion.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "skin/CSkinScale.h"
#include "skin/SkinResources.h"

CTProgress::CTProgress() = default;
CTProgress::~CTProgress() = default;

// The bar is the record's second picture; with only one picture the window shows just its
// background, and creation still counts as done.
bool CTProgress::OnCreate()
{
    CTBackWnd::OnCreate();
    const auto& images = m_pInfo->m_listImages;
    if (images.size() > 1)
        m_bar = LoadSkinBitmap(m_pFile, images[1], m_scale);
    // An empty alpha region would hide the whole window, so the mask is set only when some pixel
    // of the background is visible.
    if (m_useRegion && m_background) {
        const QRegion region = CSkinScale::LogicalAlphaRegion(*m_background);
        if (!region.isEmpty())
            setMask(region);
    }
    return true;
}

void CTProgress::Rescale(double scale)
{
    CTBackWnd::Rescale(scale);
    const auto& images = m_pInfo->m_listImages;
    // A bar is reloaded at the new scale only if one was loaded before.
    if (m_bar && images.size() > 1)
        m_bar = LoadSkinBitmap(m_pFile, images[1], scale);
}

QRect CTProgress::FilledArea() const
{
    // The share of the range reached; measured from the minimum, so a
    // range that does not start at 0 still starts empty.
    if (!m_bar)
        return QRect();
    // SetRange refuses minimum >= maximum, so span is at least 1. Example: width 200, range
    // 0..100, position 25 gives MulDiv(200, 25, 100) = 50 pixels filled from the left.
    const int span = m_max - m_min;
    if (m_bar->GetWidth() > m_bar->GetHeight()) {
        const int w = std::clamp(MulDiv(width(), m_pos - m_min, span), 0, width());
        return QRect(0, 0, w, height());
    }
    // A tall bar grows upward, so the filled strip is anchored at the bottom edge.
    const int h = std::clamp(MulDiv(height(), m_pos - m_min, span), 0, height());
    return QRect(0, height() - h, width(), h);
}

void CTProgress::DrawBar(const QRect& rect)
{
    if (!m_background || !m_composed)
        return;
    // The background is laid down first so any part the bar no longer covers is restored before
    // the bar goes on top.
    CSkinScale::Draw(*m_background, *m_composed, rect, QPoint(0, 0), false);
    if (!m_bar)
        return;
    const QRect barPlace(m_barOffset, CSkinScale::LogicalSize(*m_bar));
    // The bar picture sits at m_barOffset; only what lies inside both the filled share and the
    // requested rect is drawn.
    const QRect part = barPlace & FilledArea() & rect;
    if (!part.isEmpty())
        CSkinScale::Draw(*m_bar, *m_composed, part, barPlace.topLeft(), true);
}

int CTProgress::Redraw(const QRect* rect)
{
    // A window not yet created or hidden reports the redraw as done without drawing anything.
    if (!m_created || !isVisible())
        return kDone;
    const QRect area = RedrawArea(rect);
    DrawBar(area);
    PassUp(area);
    return kDone;
}

void CTProgress::Show(bool redraw)
{
    // Without redraw the composed bitmap is brought up to date but nothing is passed up to the
    // root.
    if (redraw)
        Redraw();
    else
        DrawBar(QRect(0, 0, width(), height()));
}

void CTProgress::SoundAt(int position, bool reachedEnd)
{
    const auto& sounds = m_pInfo ? m_pInfo->m_listSounds : std::vector<std::string>();
    if (sounds.empty())
        return;
    // Returning to the minimum starts the first sound looping; reaching the maximum stops it and
    // plays the second once.
    if (position == m_min)
        m_sound.Play(m_pFile, sounds[0], true);
    if (reachedEnd) {
        m_sound.Stop(sounds[0]);
        if (sounds.size() > 1)
            m_sound.Play(m_pFile, sounds[1], false);
    }
}

int CTProgress::SetPos(int position, bool redraw, int* previous, bool silent)
{
    // The range is inclusive; out of range nothing changes, not even the out argument.
    if (position < m_min || position > m_max)
        return CTWnd::kBadArgument;
    if (previous)
        *previous = m_pos;
    m_prevPos = m_pos;
    m_pos = position;
    if (!silent)
        SoundAt(position, position == m_max);
    Show(redraw);
    return CTWnd::kOk;
}

int CTProgress::OffsetPos(int delta, bool redraw, int* previous)
{
    // Summed in 64 bits so a huge delta cannot wrap around and slip past the range check.
    const long long wanted = (long long)m_pos + delta;
    if (wanted < m_min || wanted > m_max)
        return CTWnd::kBadArgument;
    return SetPos(int(wanted), redraw, previous, false);
}

int CTProgress::StepIt(bool redraw, int* previous)
{
    if (previous)
        *previous = m_pos;
    m_prevPos = m_pos;
    // Unlike SetPos, a step that overshoots is clamped to the range instead of refused, and the
    // end sound plays only on the step that arrives at the maximum.
    m_pos = int(std::clamp<long long>((long long)m_pos + m_step, m_min, m_max));
    if (m_pos == m_max && m_prevPos != m_max)
        SoundAt(m_pos, true);
    Show(redraw);
    return CTWnd::kOk;
}

int CTProgress::SetStep(int step, bool redraw, int* previous)
{
    if (previous)
        *previous = m_step;
    m_step = step;
    if (redraw)
        Redraw();
    return CTWnd::kOk;
}

int CTProgress::SetRange(int minimum, int maximum, int* oldMinimum, int* oldMaximum)
{
    if (minimum >= maximum)
        return CTWnd::kBadArgument;
    if (oldMinimum)
        *oldMinimum = m_min;
    if (oldMaximum)
        *oldMaximum = m_max;
    // The bar keeps its share of the range.
    const int share = MulDiv(m_pos - m_min, maximum - minimum, m_max - m_min);
    // Example: range 0..100 at position 50 changed to 10..30 gives share MulDiv(50, 20, 100) = 10,
    // so the position becomes 20.
    m_min = minimum;
    m_max = maximum;
    m_pos = std::clamp(minimum + share, minimum, maximum);
    // Only recomposes; nothing is passed up until a later redraw.
    Show(false);
    return CTWnd::kOk;
}

int CTProgress::SetBarOffset(QPoint offset, bool redraw, QPoint* previous)
{
    // The offset must lie inside the background's logical size, counted from its top-left.
    if (!m_background || offset.x() < 0 || offset.y() < 0 || offset.x() >= BackgroundLogicalSize().width()
        || offset.y() >= BackgroundLogicalSize().height())
        return CTWnd::kBadArgument;
    if (previous)
        *previous = m_barOffset;
    m_barOffset = offset;
    Show(redraw);
    return CTWnd::kOk;
}

void CTProgress::hideEvent(QHideEvent* event)
{
    // A looping first sound would otherwise keep playing while the bar is hidden.
    if (m_pInfo && !m_pInfo->m_listSounds.empty())
        m_sound.Stop(m_pInfo->m_listSounds[0]);
    CTBackWnd::hideEvent(event);
}
