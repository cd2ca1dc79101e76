// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTBackWnd.h"

#include "image/CKXDib.h"
#include "skin/SkinResources.h"

CTBackWnd::CTBackWnd() = default;
CTBackWnd::~CTBackWnd() = default;

bool CTBackWnd::OnCreate()
{
    const auto& images = m_pInfo->m_listImages;
    if (images.empty() || images[0].empty())
        return true;
    m_background = LoadSkinBitmap(m_pFile, images[0]);
    if (!m_background)
        return true;  // created at the record's size, contributing nothing
    auto composed = std::make_unique<CKXDib>();
    if (!composed->Create(m_background->GetWidth(), m_background->GetHeight(), m_background->GetBitsPerPixel()))
        return true;
    m_composed = std::move(composed);
    m_pBitmap = m_composed.get();
    FitToBitmap(false);
    return true;
}

bool CTBackWnd::MakeComposed(int width, int height)
{
    auto composed = std::make_unique<CKXDib>();
    if (!composed->Create(width, height, 32))
        return false;
    m_composed = std::move(composed);
    m_pBitmap = m_composed.get();
    return true;
}

void CTBackWnd::FitToBitmap(bool redraw)
{
    if (!m_composed)
        return;
    ResizeAndRecompose(QSize(m_composed->GetWidth(), m_composed->GetHeight()), false);
    if (redraw)
        Redraw();
}

bool CTBackWnd::StampBitmap(const std::string& positionName, const std::string& bitmapName)
{
    QRect place;
    if (!m_background || !GetSkinRect(m_pFile, positionName, place))
        return false;
    std::unique_ptr<CKXDib> picture = LoadSkinBitmap(m_pFile, bitmapName);
    if (!picture)
        return false;
    return picture->BlendRect(*m_background, place.x(), place.y(), picture->GetWidth(), picture->GetHeight(), 0, 0)
        != 0;
}
