// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTHelpDialog.h"

#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"
#include "skin/CSkinScale.h"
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
    // The working picture has the room's size, whatever the help picture's,
    // at the scale of the room's picture.
    const QSize size = m_room->size();
    const CKXDib* picture = nullptr;
    const bool shown = CTMessageTarget::SendGetBitmap(m_room, &picture) == kDone && picture && !picture->IsEmpty();
    const double scale = shown ? picture->GetScale() : 1.0;
    const QSize device = CSkinScale::ToDevice(size, scale);
    m_background = std::make_unique<CKXDib>();
    if (!m_background->Create(device.width(), device.height(), 32)) {
        m_background.reset();
        return;
    }
    m_background->SetScale(scale);
    m_background->FillValue(0xff000000u);
    if (shown)
        CSkinScale::Draw(*picture, *m_background, QRect(QPoint(0, 0), size), QPoint(0, 0), false);
    m_background->SetAlpha(255);
    CBitmapProcessor().Darken(*m_background, kDarken);

    const std::string code = RoomCode(m_room);
    for (int i = 1; i <= ItemCount(code); ++i) {
        const std::string n = std::to_string(i);
        QRect place;
        std::unique_ptr<CKXDib> marker = LoadSkinBitmap(m_pFile, "HlpDlgNo" + n, scale);
        if (marker && CTWnd::GetSkinRect(m_pFile, "HlpDlg" + code + n + "Pos", place)) {
            CSkinScale::Draw(*marker, *m_background, QRect(place.topLeft(), CSkinScale::LogicalSize(*marker)),
                             place.topLeft(), true);
            ++m_markers;
        }
    }
    // The closing hint, centred at the bottom and cut to the room.
    if (std::unique_ptr<CKXDib> hint = LoadSkinBitmap(m_pFile, m_backgroundName, scale)) {
        const QSize hintSize = CSkinScale::LogicalSize(*hint);
        const int w = std::min(hintSize.width(), size.width());
        const int h = std::min(hintSize.height(), size.height());
        const QPoint at((size.width() - w) / 2, size.height() - h - 12 > 0 ? size.height() - h - 12 : 0);
        CSkinScale::Draw(*hint, *m_background, QRect(at, QSize(w, h)), at, true);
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
