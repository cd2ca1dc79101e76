// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTHelpDialog.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>

#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "skin/CHelpLayout.h"
#include "skin/CSkinScale.h"
#include "skin/CTButton.h"
#include "skin/CTStatic.h"
#include "skin/CTWnd.h"
#include "skin/SkinResources.h"

namespace {

// Ties a room's class name to the code used in its record names (HlpDlg + code + number + Pos or
// Txt) and to how many items are looked for.
struct HelpRoom {
    const char* className;
    const char* code;
    int items;
};
constexpr HelpRoom kRooms[] = { { "CHeadRoom", "HR", 7 }, { "CZiruruzRoom", "LR", 7 }, { "CServiceRoom", "SR", 3 } };

// The ring around a lit control, the panel behind a text (design colours).
const QColor kAccent(0x4c, 0xc2, 0xa8);
const QColor kPanel(0x27, 0x30, 0x3f, 0xf0);
const QColor kPanelEdge(0x3d, 0x4a, 0x60);
// A text panel is the label size plus twice these paddings; the label sits inset by one padding.
constexpr int kTextPadX = 8, kTextPadY = 4;

// Zero for an unknown or empty code, so BuildPicture then looks for no items.
int ItemCount(const std::string& code)
{
    for (const HelpRoom& room : kRooms) {
        if (code == room.code)
            return room.items;
    }
    return 0;
}

// The control id of a skinned window or button; 0 for other windows.
int IdOf(const QWidget* w)
{
    if (const auto* button = qobject_cast<const CTButton*>(w))
        return button->ControlId();
    if (const auto* wnd = qobject_cast<const CTWnd*>(w))
        return wnd->ControlId();
    return 0;
}

// Trims spaces from each part and drops empty parts: " a, ,b " gives {"a", "b"}, an empty string
// gives nothing.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        std::string part = text.substr(start, end - start);
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        if (!part.empty())
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// Draws on a picture with a painter in top-down logical coordinates: the
// painter maps them to the picture's device pixels.
void PaintOn(CKXDib& picture, const std::function<void(QPainter&)>& draw)
{
    QImage image = CDibPainter::Wrap(picture);
    // A picture that cannot be wrapped is left untouched and draw is never called.
    if (image.isNull())
        return;
    QPainter painter(&image);
    // Logical (x, y) lands at device (scale*x, height - scale*y), so callers draw top-down in
    // logical units.
    painter.translate(0, picture.GetHeight());
    painter.scale(picture.GetScale(), -picture.GetScale());
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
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
    // Drawn at the room's screen pixels.
    m_scale = CTWnd::DeviceRatioOf(room ? room : this);
    // The picture is built even after a load failure here; m_status records a null file or a
    // background that did not load.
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
    // Drops any namespace qualifier, so "ns::CHeadRoom" compares as "CHeadRoom", ignoring case.
    name = name.mid(name.lastIndexOf(':') + 1);
    for (const HelpRoom& entry : kRooms) {
        if (name.compare(QLatin1String(entry.className), Qt::CaseInsensitive) == 0)
            return entry.code;
    }
    return {};
}

// A control id, or a range of them ("a-b"): every skinned window of the
// room with such an id that is on screen. A name: a window of that name,
// else a position record.
QRect CTHelpDialog::NamedRect(const std::string& name) const
{
    QRect found;
    // Rects are in the room's coordinates, so windows at any depth are mapped up to the room.
    const auto place = [this](const QWidget* w) { return QRect(w->mapTo(m_room.data(), QPoint(0, 0)), w->size()); };
    // Fewer than 10 digits keeps std::stoi within int: "12-15" covers ids 12 to 15, "7" only 7,
    // and "Ok-Button" falls to the name lookup.
    const auto digits = [](const std::string& s) {
        return !s.empty() && s.size() < 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const size_t dash = name.find('-');
    const std::string low = name.substr(0, dash);
    const std::string high = dash == std::string::npos ? low : name.substr(dash + 1);
    if (digits(low) && digits(high)) {
        const int first = std::stoi(low), last = std::stoi(high);
        for (const QWidget* w : m_room->findChildren<QWidget*>()) {
            const int id = IdOf(w);
            // Hidden windows are skipped; a range whose first is above its last matches nothing.
            if (id >= first && id <= last && w->isVisibleTo(m_room))
                found |= place(w);
        }
        return found;
    }
    for (const QWidget* w : m_room->findChildren<QWidget*>(QString::fromStdString(name))) {
        if (w->isVisibleTo(m_room))
            found |= place(w);
    }
    if (found.isEmpty() && m_pFile)
        CTWnd::GetSkinRect(m_pFile, name, found);
    return found;
}

QRect CTHelpDialog::TargetRect(const std::string& targets) const
{
    if (!m_room)
        return {};
    // '|' separates alternatives tried in order and ',' unites names: "Ok,Cancel|12" lights both
    // buttons if either is visible, else id 12.
    for (const std::string& alternative : Split(targets, '|')) {
        QRect around;
        for (const std::string& name : Split(alternative, ','))
            around |= NamedRect(name);
        around &= QRect(QPoint(0, 0), m_room->size());
        if (!around.isEmpty())
            return around;
    }
    return {};
}

void CTHelpDialog::DrawOverlays()
{
    PaintOn(*m_background, [this](QPainter& painter) {
        // Only direct, visible, non-window children that are neither skinned nor able to give a
        // bitmap are grabbed, clipped to their mask.
        for (QWidget* w : m_room->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Skinned windows are in the room's picture already.
            const CKXDib* picture = nullptr;
            if (!w->isVisibleTo(m_room) || w->isWindow() || qobject_cast<CTWnd*>(w) || qobject_cast<CTButton*>(w)
                || CTMessageTarget::SendGetBitmap(w, &picture) == kDone)
                continue;
            painter.save();
            if (!w->mask().isEmpty())
                painter.setClipRegion(w->mask().translated(w->pos()));
            painter.drawPixmap(w->pos(), w->grab());
            painter.restore();
        }
    });
}

void CTHelpDialog::BuildPicture()
{
    if (!m_room || m_room->size().isEmpty())
        return;
    // The working picture has the room's size, whatever the help picture's,
    // in the screen's pixels.
    const QSize size = m_room->size();
    const QSize device = CSkinScale::ToDevice(size, m_scale);
    m_background = std::make_unique<CKXDib>();
    // Without a picture, m_built stays false, so OnInitDialog does nothing and exec refuses.
    if (!m_background->Create(device.width(), device.height(), 32)) {
        m_background.reset();
        return;
    }
    m_background->SetScale(m_scale);
    // Opaque black first, so parts the room's picture does not cover stay black.
    m_background->FillValue(0xff000000u);
    const CKXDib* picture = nullptr;
    if (CTMessageTarget::SendGetBitmap(m_room, &picture) == kDone && picture && !picture->IsEmpty())
        CSkinScale::Draw(*picture, *m_background, QRect(QPoint(0, 0), size), QPoint(0, 0), false);
    DrawOverlays();
    m_background->SetAlpha(255);
    // The room as it is, kept to light the controls the markers point at.
    CKXDib lit;
    // The copy is taken before darkening; if it cannot be made, lit is emptied and no control is
    // lit.
    if (!lit.Create(device.width(), device.height(), 32)
        || !m_background->CopyRect(lit, 0, 0, device.width(), device.height(), 0, 0))
        lit.Destroy();
    CBitmapProcessor().Darken(*m_background, kDarken);

    const std::string code = RoomCode(m_room);
    std::vector<std::unique_ptr<CKXDib>> markers;
    // An item needs both its marker picture and its position record; a skipped item keeps its
    // number, so the next item is still n + 1.
    for (int i = 1; i <= ItemCount(code); ++i) {
        const std::string n = std::to_string(i);
        std::unique_ptr<CKXDib> marker = LoadSkinBitmap(m_pFile, "HlpDlgNo" + n, m_scale);
        std::unique_ptr<CWndInfo> pos = m_pFile ? LoadSkinRecord(m_pFile, "HlpDlg" + code + n + "Pos") : nullptr;
        if (!marker || !pos)
            continue;
        Item item;
        item.number = i;
        // Without target text the marker stays at its record's spot and target equals marker,
        // which later means no ring and no lit area.
        if (pos->m_strText.empty()) {
            item.marker = QRect(QPoint(pos->m_nLeft, pos->m_nTop), CSkinScale::LogicalSize(*marker));
            item.target = item.marker;
        } else {
            item.target = TargetRect(pos->m_strText);
            if (item.target.isEmpty())
                continue;  // the control is not in the room now
        }
        // m_items and markers grow together, so index i matches in the drawing loop below.
        m_items.push_back(item);
        markers.push_back(std::move(marker));
    }
    // Markers on their controls, laid out together so texts avoid them all.
    const QSize markerSize = markers.empty() ? QSize() : CSkinScale::LogicalSize(*markers[0]);
    m_layout = std::make_unique<CHelpLayout>(QRect(QPoint(0, 0), size), markerSize);
    for (Item& item : m_items)
        item.marker = m_layout->Marker(m_layout->AddTarget(item.target, item.marker));
    // The room's other windows: texts cover them only when nothing else fits.
    for (const QWidget* w : m_room->findChildren<QWidget*>()) {
        if (w->isVisibleTo(m_room) && !w->isWindow())
            m_layout->AddObstacle(QRect(w->mapTo(m_room.data(), QPoint(0, 0)), w->size()));
    }
    for (const Item& item : m_items) {
        const QRect t = CSkinScale::ToDevice(item.target, m_scale);
        // Copies the undarkened pixels back over each target, in device pixels, so the control
        // stands out from the dimmed room.
        if (!lit.IsEmpty() && item.target != item.marker)
            lit.CopyRect(*m_background, t.x(), t.y(), t.width(), t.height(), t.x(), t.y());
    }
    PaintOn(*m_background, [this](QPainter& painter) {
        painter.setPen(QPen(kAccent, 2));
        painter.setBrush(Qt::NoBrush);
        for (const Item& item : m_items) {
            if (item.target != item.marker)
                painter.drawRoundedRect(QRectF(item.target).adjusted(-2, -2, 2, 2), 6, 6);
        }
    });
    for (size_t i = 0; i < m_items.size(); ++i) {
        const QRect& m = m_items[i].marker;
        CSkinScale::Draw(*markers[i], *m_background, m, m.topLeft(), true);
        ++m_markers;
    }
    // The closing hint, centred at the bottom and cut to the room.
    if (std::unique_ptr<CKXDib> hint = LoadSkinBitmap(m_pFile, m_backgroundName, m_scale)) {
        const QSize hintSize = CSkinScale::LogicalSize(*hint);
        const int w = std::min(hintSize.width(), size.width());
        const int h = std::min(hintSize.height(), size.height());
        // Example: room 800x600, hint 300x40 gives (250, 548, 300, 40); a hint taller than the
        // room is cut and starts at 0.
        const QRect place((size.width() - w) / 2, std::max(0, size.height() - h - 12), w, h);
        CSkinScale::Draw(*hint, *m_background, place, place.topLeft(), true);
        // The texts keep clear of it as of a marker.
        m_layout->AddTarget(place, place);
    }
    // The picture is adopted and m_built set only once everything is drawn; exec checks m_built.
    AdoptBackground();
    m_built = true;
}

void CTHelpDialog::OnInitDialog()
{
    if (!m_room || !m_pFile || !m_background || !m_layout)
        return;
    const std::string code = RoomCode(m_room);
    std::vector<QRect> panels;
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item& item = m_items[i];
        auto label = std::make_unique<CTStatic>();
        // An item whose text record is missing gets no label or panel; its marker stays.
        if (label->Create(m_pFile, "HlpDlg" + code + std::to_string(item.number) + "Txt", CTWnd::kVisible, this)
            != CTWnd::kOk)
            continue;
        const std::string text = label->Text();
        label->SetText(text, false);
        label->FitToText(false);
        const QSize pad(2 * kTextPadX, 2 * kTextPadY);
        const auto wrapTo = [&label, &text](int width) {
            label->SetTextWrapped(text, width, false);
            label->FitToText(false);
        };
        QRect box;
        // First try: the natural size, with the last argument set to true.
        bool placed = m_layout->Place(int(i), label->size() + pad, &box, true);
        // Narrowed to its control's width, it may fit above or below it.
        if (const int narrow = std::max(60, item.target.width() - pad.width()); !placed && narrow < label->width()) {
            wrapTo(narrow);
            placed = m_layout->Place(int(i), label->size() + pad, &box, true);
            if (!placed)
                wrapTo(-1);
        }
        // Third try: the current size, without that last argument.
        if (!placed)
            placed = m_layout->Place(int(i), label->size() + pad, &box);
        if (!placed) {
            // Too wide for every side: wrapped to the widest room there is.
            wrapTo(std::max(40, m_layout->WrapWidth(int(i)) - pad.width()));
            if (!m_layout->Place(int(i), label->size() + pad, &box))
                box = m_layout->Force(int(i), label->size() + pad);
        }
        label->move(box.topLeft() + QPoint(kTextPadX, kTextPadY));
        panels.push_back(box);
        item.label = label.get();
        m_labels.push_back(std::move(label));
    }
    // The panels are painted into the background beneath the label windows; the half-pixel inset
    // keeps the 1 px edge inside each box.
    PaintOn(*m_background, [&panels](QPainter& painter) {
        painter.setPen(QPen(kPanelEdge, 1));
        painter.setBrush(kPanel);
        for (const QRect& p : panels)
            painter.drawRoundedRect(QRectF(p).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    });
}

int CTHelpDialog::exec()
{
    // Refuses to open without a visible room or a finished picture, returning 3.
    if (!m_room || !m_room->isVisible() || !m_built)
        return 3;
    return CTDialog::exec();
}

void CTHelpDialog::PlaceDialog()
{
    // Puts the overlay's top-left on the room's screen position; its picture has the room's size.
    if (m_room)
        move(m_room->mapToGlobal(QPoint(0, 0)));
}
