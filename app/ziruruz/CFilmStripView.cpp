// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ziruruz/CFilmStripView.h"

#include <QAccessible>
#include <QtDebug>

#include <string>

#include "app/room/CZiruruzValues.h"
#include "image/CKXDib.h"
#include "project/CFaceProject.h"
#include "skin/CAccessibleName.h"
#include "skin/CTStatic.h"
#include "skin/SkinResources.h"

// Left, right, middle preview, slot number.
static const QRect kPlaces[4] = {
    QRect(620, 510, 28, 21), QRect(725, 510, 29, 21), QRect(660, 491, 50, 42), QRect(684, 545, 19, 12)
};
// kIds, kPlaces and kTips are parallel arrays indexed by picture: 0 left, 1 right, 2 middle, 3
// number.
static const int kIds[4] = { CFilmStripView::kLeft, CFilmStripView::kRight, CFilmStripView::kMiddle,
                             CFilmStripView::kNumber };
static const char* const kTips[4] = { "TIP_LEFT_PREVIEW", "TIP_RIGHT_PREVIEW", "TIP_MID_PREVIEW", "TIP_PREVIEW_NO" };

CFilmStripView::CFilmStripView() = default;
CFilmStripView::~CFilmStripView() = default;

bool CFilmStripView::Create(CXRFile* file, QWidget* room, QObject* keyWatcher)
{
    m_file = file;
    // Every picture comes from the same "EmptyStatic" record and gets its place from kPlaces. On a
    // failure the pictures made before it stay in m_previews.
    for (int i = 0; i < 4; ++i) {
        auto label = std::make_unique<CTStatic>();
        if (label->Create(file, "EmptyStatic", CTWnd::kVisible | CTWnd::kNotify, room, kIds[i]) != CTWnd::kOk) {
            qWarning("Resource missing: EmptyStatic");
            return false;
        }
        label->setGeometry(kPlaces[i]);
        m_previews[i] = std::move(label);
    }
    // The middle picture is the strip's one Tab stop and takes its keys.
    for (int i : { 0, 1, 3 }) {
        // Left, right and number take no focus and are announced as graphics.
        m_previews[i]->setFocusPolicy(Qt::NoFocus);
        m_previews[i]->setProperty("accessibleRole", int(QAccessible::Graphic));
    }
    // The middle picture alone is announced as a list. Its key events pass through keyWatcher's
    // filter before the picture sees them.
    m_previews[2]->setProperty("accessibleRole", int(QAccessible::List));
    CAccessibleName::Set(m_previews[2].get(), file, "ACC_FILM_STRIP");
    m_previews[2]->installEventFilter(keyWatcher);
    return true;
}

bool CFilmStripView::IsMade() const
{
    // Only index 0 is tested, which Create fills first.
    return m_previews[0] != nullptr;
}

CTStatic* CFilmStripView::Picture(int index) const
{
    // Indices outside 0..3 give null.
    return index >= 0 && index < 4 ? m_previews[index].get() : nullptr;
}

CTStatic* CFilmStripView::Control(int id) const
{
    for (const auto& label : m_previews)
        if (label && label->ControlId() == id)
            return label.get();
    return nullptr;
}

const char* CFilmStripView::TipKey(int index)
{
    // Indices outside 0..3 give an empty key.
    return index >= 0 && index < 4 ? kTips[index] : "";
}

// An empty slot shows no picture, so the strip's art shows; the others are
// drawn at the screen's pixels.
void CFilmStripView::ShowPictures(int slot, bool redraw, C3DWindow* view, CFaceProject* project, double scale)
{
    // The scale is set before any picture is asked for, so every picture of this call is drawn at
    // it.
    m_pictures.SetScale(scale);
    const auto picture = [&](int at) -> std::unique_ptr<CKXDib> {
        // A slot outside 1..kSlots, or no project, gives null. So at slot 1 the left neighbour
        // (slot 0) is empty and the strip's art shows.
        if (!project || at < 1 || at > CZiruruzValues::kSlots)
            return nullptr;
        return m_pictures.Picture(view, project->GetEffectArray(), at);
    };
    // The middle picture is set first, then left (slot - 1), then right (slot + 1).
    m_previews[2]->SetImage(picture(slot), true, redraw);
    m_previews[0]->SetImage(picture(slot - 1), true, redraw);
    m_previews[1]->SetImage(picture(slot + 1), true, redraw);
}

void CFilmStripView::ShowSlot(int slot, C3DWindow* view, CFaceProject* project, double scale)
{
    ShowPictures(slot, true, view, project, scale);
    // The three pictures are given their kPlaces rectangles again after their new images are set.
    for (int i = 0; i < 3; ++i)
        m_previews[i]->setGeometry(kPlaces[i]);
    // The number comes from a skin bitmap named for the slot: slot 7 loads "LRCounter7" at the
    // screen's scale.
    m_previews[3]->SetImage(LoadSkinBitmap(m_file, "LRCounter" + std::to_string(slot), scale), true, true);
    m_previews[3]->setGeometry(kPlaces[3]);
    // What a screen reader says of the strip: the slot and whether it holds a keyframe.
    const bool filled = project && project->GetEffectArray().IsFilled(slot);
    // Without a project the slot counts as empty. "%1" is the fallback text, and arg() puts the
    // slot number in its place.
    const QString words = LoadSkinText(m_file, filled ? "ACC_SLOT_FILLED" : "ACC_SLOT", "%1");
    m_previews[2]->setProperty("accessibleValue", words.arg(slot));
}
