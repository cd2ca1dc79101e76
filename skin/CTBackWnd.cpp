// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTBackWnd.h"

#include "image/CKXDib.h"
#include "skin/CSkinScale.h"
#include "skin/SkinResources.h"

CTBackWnd::CTBackWnd() = default;
CTBackWnd::~CTBackWnd() = default;

// Every path returns true. Without a first picture, or when it or the composed bitmap cannot be
// made, the window keeps the record's size and the current bitmap is not set. Otherwise the
// composed bitmap takes the background's device size, depth and scale, and FitToBitmap sizes the
// window to its logical size.
bool CTBackWnd::OnCreate()
{
    const auto& images = m_pInfo->m_listImages;
    if (images.empty() || images[0].empty())
        return true;
    m_background = LoadSkinBitmap(m_pFile, images[0], m_scale);
    if (!m_background)
        return true;  // created at the record's size, contributing nothing
    auto composed = std::make_unique<CKXDib>();
    if (!composed->Create(m_background->GetWidth(), m_background->GetHeight(), m_background->GetBitsPerPixel()))
        return true;
    composed->SetScale(m_background->GetScale());
    m_composed = std::move(composed);
    m_pBitmap = m_composed.get();
    FitToBitmap(false);
    return true;
}

bool CTBackWnd::MakeComposed(int width, int height)
{
    auto composed = std::make_unique<CKXDib>();
    // Logical to device pixels at the window's scale: for example, 100 x 50 at scale 2 gives 200 x
    // 100. When creation fails, the previous composed bitmap stays current.
    const QSize device = CSkinScale::ToDevice(QSize(width, height), m_scale);
    if (!composed->Create(device.width(), device.height(), 32))
        return false;
    composed->SetScale(m_scale);
    m_composed = std::move(composed);
    m_pBitmap = m_composed.get();
    return true;
}

QSize CTBackWnd::BackgroundLogicalSize() const
{
    return m_background ? CSkinScale::LogicalSize(*m_background) : QSize();
}

void CTBackWnd::FitToBitmap(bool redraw)
{
    if (!m_composed)
        return;
    ResizeAndRecompose(CSkinScale::LogicalSize(*m_composed), false);
    if (redraw)
        Redraw();
}

void CTBackWnd::Rescale(double scale)
{
    CTWnd::Rescale(scale);
    const auto& images = m_pInfo ? m_pInfo->m_listImages : std::vector<std::string>();
    if (m_background && !images.empty() && !images[0].empty()) {
        // In place: others (the 3D window) hold the background's address.
        if (std::unique_ptr<CKXDib> picture = LoadSkinBitmap(m_pFile, images[0], scale)) {
            *m_background = std::move(*picture);
            // The list is moved out and cleared because StampBitmap appends each stamp it replays;
            // replaying over the kept list would list every stamp twice.
            const auto stamps = std::move(m_stamps);
            m_stamps.clear();
            for (const auto& [position, bitmap] : stamps)
                StampBitmap(position, bitmap);
        }
    }
    if (m_composed) {
        // The composed bitmap keeps its logical size and is remade empty at the new scale; a
        // failed creation leaves the old bitmap.
        const QSize logical = CSkinScale::LogicalSize(*m_composed);
        const QSize device = CSkinScale::ToDevice(logical, scale);
        CKXDib composed;
        if (composed.Create(device.width(), device.height(), 32)) {
            composed.SetScale(scale);
            *m_composed = std::move(composed);
        }
    }
}

bool CTBackWnd::StampBitmap(const std::string& positionName, const std::string& bitmapName)
{
    QRect place;
    if (!m_background || !GetSkinRect(m_pFile, positionName, place))
        return false;
    // It is loaded at the background's scale, so Draw copies it pixel for pixel rather than
    // resampling it.
    std::unique_ptr<CKXDib> picture = LoadSkinBitmap(m_pFile, bitmapName, m_background->GetScale());
    if (!picture)
        return false;
    CSkinScale::Draw(*picture, *m_background, QRect(place.topLeft(), CSkinScale::LogicalSize(*picture)),
                     place.topLeft(), true);
    // A stamp is recorded only after a successful blend, so Rescale replays just these.
    m_stamps.emplace_back(positionName, bitmapName);
    return true;
}
