// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTHelpDialog.h"

#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"
#include "skin/CTStatic.h"
#include "skin/CTWnd.h"
#include "skin/SkinResources.h"

namespace {

struct HelpRoom {
    const char* className;
    const char* code;
    int items;
};
constexpr HelpRoom kRooms[] = { { "CHeadRoom", "HR", 7 }, { "CZiruruzRoom", "LR", 7 }, { "CServiceRoom", "SR", 3 } };

int ItemCount(const std::string& code)
{
    for (const HelpRoom& room : kRooms) {
        if (code == room.code)
            return room.items;
    }
    return 0;
}

} // namespace

CTHelpDialog::CTHelpDialog(QWidget* room, CXRFile* file, const std::string& backgroundName)
    : CTDialog(room, nullptr, std::string())
    , m_room(room)
    , m_backgroundName(backgroundName)
{
    SetCloseOnAnyInput(true);
    SetRegionFlag(false);
    m_pFile = file;
    if (!file)
        m_status = kBadArgument;
    else if (!backgroundName.empty() && !LoadSkinBitmap(file, backgroundName))
        m_status = kMissing;
    BuildPicture();
}

CTHelpDialog::~CTHelpDialog() = default;

std::string CTHelpDialog::RoomCode(const QWidget* room)
{
    if (!room)
        return {};
    QString name = QString::fromLatin1(room->metaObject()->className());
    name = name.mid(name.lastIndexOf(':') + 1);
    for (const HelpRoom& entry : kRooms) {
        if (name.compare(QLatin1String(entry.className), Qt::CaseInsensitive) == 0)
            return entry.code;
    }
    return {};
}

void CTHelpDialog::BuildPicture()
{
    if (!m_room || m_room->size().isEmpty())
        return;
    // The working picture has the room's size, whatever the help picture's.
    const QSize size = m_room->size();
    m_background = std::make_unique<CKXDib>();
    if (!m_background->Create(size.width(), size.height(), 32)) {
        m_background.reset();
        return;
    }
    m_background->FillValue(0xff000000u);
    const CKXDib* picture = nullptr;
    if (CTMessageTarget::SendGetBitmap(m_room, &picture) == kDone && picture && !picture->IsEmpty()) {
        picture->CopyRect(*m_background, 0, 0, std::min(picture->GetWidth(), size.width()),
                          std::min(picture->GetHeight(), size.height()), 0, 0);
    }
    m_background->SetAlpha(255);
    CBitmapProcessor().Darken(*m_background, kDarken);

    const std::string code = RoomCode(m_room);
    for (int i = 1; i <= ItemCount(code); ++i) {
        const std::string n = std::to_string(i);
        QRect place;
        std::unique_ptr<CKXDib> marker = LoadSkinBitmap(m_pFile, "HlpDlgNo" + n);
        if (marker && CTWnd::GetSkinRect(m_pFile, "HlpDlg" + code + n + "Pos", place)) {
            marker->BlendRect(*m_background, place.x(), place.y(), marker->GetWidth(), marker->GetHeight(), 0, 0);
            ++m_markers;
        }
    }
    // The closing hint, centred at the bottom and cut to the room.
    if (std::unique_ptr<CKXDib> hint = LoadSkinBitmap(m_pFile, m_backgroundName)) {
        const int w = std::min(hint->GetWidth(), size.width());
        const int h = std::min(hint->GetHeight(), size.height());
        hint->BlendRect(*m_background, (size.width() - w) / 2, size.height() - h - 12 > 0 ? size.height() - h - 12 : 0,
                        w, h, 0, 0);
    }
    AdoptBackground();
    m_built = true;
}

void CTHelpDialog::OnInitDialog()
{
    if (!m_room || !m_pFile)
        return;
    const std::string code = RoomCode(m_room);
    for (int i = 1; i <= ItemCount(code); ++i) {
        auto label = std::make_unique<CTStatic>();
        if (label->Create(m_pFile, "HlpDlg" + code + std::to_string(i) + "Txt", CTWnd::kVisible, this)
            == CTWnd::kOk) {
            label->SetText(label->Text(), false);
            label->FitToText(false);
            m_labels.push_back(std::move(label));
        }
    }
}

int CTHelpDialog::exec()
{
    if (!m_room || !m_room->isVisible() || !m_built)
        return 3;
    return CTDialog::exec();
}

void CTHelpDialog::PlaceDialog()
{
    if (m_room)
        move(m_room->mapToGlobal(QPoint(0, 0)));
}
