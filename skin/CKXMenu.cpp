// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CKXMenu.h"

#include <algorithm>
#include <cctype>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "container/CKXFont.h"
#include "container/CXRFile.h"
#include "image/qt/CDibPainter.h"
#include "skin/CTMessageTarget.h"
#include "skin/SkinResources.h"

namespace {

// The skin's palette: panel, accent, text.
constexpr QRgb kPanel = 0xff27303f;
constexpr QRgb kAccent = 0xff4cc2a8;
constexpr QRgb kText = 0xffe8edf4;
constexpr QRgb kHighlightFrame = 0xff3d4a60;
constexpr QRgb kShade = 0xff141a24;
// 245 of 255 leaves the panel slightly see-through over the captured background.
constexpr int kPanelAlpha = 245; // 96 %
constexpr int kRadius = 6;
constexpr int kPad = 4;          // panel edge to entries
constexpr int kEntryPad = 8;     // text padding inside an entry
// The width reserved at each side of an entry: the check mark on the left and the sub-menu arrow
// on the right.
constexpr int kCheckColumn = 20;
constexpr int kKeyGap = 24;       // between the words and the key of an entry
// Compose draws a separator's two lines at the centre row of this height.
constexpr int kSeparatorHeight = 9;

QRgb Mix(QRgb a, QRgb b, double t)
{
    // A per-channel linear blend, rounded to nearest, and always opaque. For example, channel 0 to
    // 255 at t = 1/3 gives int(85 + 0.5) = 85.
    auto mix = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return qRgb(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)));
}

QFont MenuFont(CXRFile* file)
{
    // This face and the 12-pixel size are used when the container has no MenuFont record.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    if (std::unique_ptr<CKXFont> record = LoadSkinFont(file, "MenuFont")) {
        font.setFamily(QString::fromStdString(record->FaceName()));
        // The record's height may be negative, so its magnitude is used, capped at 64 pixels. A
        // height of 0 falls back to 12, and a weight of 600 or more turns bold on.
        const int h = std::abs(record->m_logFont.height);
        font.setPixelSize(h > 0 ? std::min(h, 64) : 12);
        if (record->m_logFont.weight >= 600)
            font.setBold(true);
    }
    return font;
}

// The menus now on the screen, each with its owner.
std::vector<CKXMenu*>& OpenMenus()
{
    // One list for the whole process, built on first use. Open appends to it, and Finish and the
    // destructor remove from it.
    static std::vector<CKXMenu*> menus;
    return menus;
}

void Forget(CKXMenu* menu)
{
    auto& menus = OpenMenus();
    // Erase-remove drops every occurrence, so removing a menu twice (Finish, then the destructor)
    // changes nothing the second time.
    menus.erase(std::remove(menus.begin(), menus.end(), menu), menus.end());
}

// The item a screen reader knows entry index as: separators are no items.
int ItemIndex(const std::vector<CKXMenuEntry>& entries, int index)
{
    // Counts the non-separator entries before index. For example, with text, separator, text,
    // entry 2 is item 1.
    int item = 0;
    for (int i = 0; i < index; ++i)
        item += !(entries[size_t(i)].flags & CKXMenuEntry::kSeparator);
    return item;
}

void Tell(QObject* object, QAccessible::Event type, int child = -1)
{
    // With child -1 the event concerns the menu itself; otherwise it names an item counted as
    // ItemIndex counts.
    QAccessibleEvent event(object, type);
    if (child >= 0)
        event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

} // namespace

CKXMenu* CKXMenu::OpenOver(const QWidget* owner)
{
    // A null owner never matches, even a menu opened without an owner. The first match in opening
    // order is returned.
    for (CKXMenu* menu : OpenMenus())
        if (owner && menu->m_owner == owner)
            return menu;
    return nullptr;
}

CKXMenu::CKXMenu(CXRFile* file)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
    , m_pFile(file)
    , m_panelColour(kPanel)
    , m_highlightColour(kAccent)
    , m_textColour(kText)
    , m_alpha(kPanelAlpha)
    , m_font(MenuFont(file))
{
    // The paint event covers the widget with m_picture, so Qt is told not to clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse tracking lets mouseMoveEvent move the highlight with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

CKXMenu::~CKXMenu()
{
    // A menu destroyed while open leaves the open list and re-enables the owner it disabled,
    // because Finish may not have run.
    Forget(this);
    if (m_ownerDisabled && m_owner)
        m_owner->setEnabled(true);
}

void CKXMenu::SetPanelColour(QRgb colour)
{
    // The panel is forced opaque, and the highlight becomes its RGB inverse. For example, panel
    // 0x27303f gives highlight 0xd8cfc0.
    m_panelColour = colour | 0xff000000u;
    m_highlightColour = (~colour & 0x00ffffffu) | 0xff000000u;
}

bool CKXMenu::LoadFromMenuResource(const std::vector<Item>& items)
{
    // Refuses to add to a menu that already has entries, and rejects an empty table. A null key
    // becomes an empty caption.
    if (!m_entries.empty() || items.empty())
        return false;
    for (const Item& item : items)
        AppendTextEntry(item.flags, item.id, item.key ? item.key : "");
    return true;
}

int CKXMenu::FindEntry(int id) const
{
    // A linear search; when ids repeat, the first entry with that id wins.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == id)
            return int(i);
    }
    return -1;
}

int CKXMenu::IndexOf(int idOrIndex, int flags) const
{
    // With kByPosition, idOrIndex is an index and is range-checked; otherwise it is a command id
    // looked up by FindEntry.
    if (flags & kByPosition)
        return idOrIndex >= 0 && idOrIndex < int(m_entries.size()) ? idOrIndex : -1;
    return FindEntry(idOrIndex);
}

bool CKXMenu::RemoveEntry(int idOrIndex, int flags)
{
    const int i = IndexOf(idOrIndex, flags);
    if (i < 0)
        return false;
    // Later entries shift down one place, so positions held by callers name different entries
    // afterwards.
    m_entries.erase(m_entries.begin() + i);
    return true;
}

bool CKXMenu::ModifyEntry(int idOrIndex, int flags, int newId, const std::string& caption)
{
    const int i = IndexOf(idOrIndex, flags);
    if (i < 0)
        return false;
    CKXMenuEntry& entry = m_entries[size_t(i)];
    // All old flags are replaced, with only kByPosition stripped. Whether kBitmap is passed
    // decides whether the entry is drawn as its bitmap or as its caption.
    entry.flags = flags & ~kByPosition;
    entry.id = newId;
    entry.caption = caption;
    return true;
}

bool CKXMenu::ResetLayout()
{
    if (!m_entries.empty())
        return false;
    // Only an empty menu can be reset. Layout recomputes m_columns on every Open anyway.
    m_columns = 1;
    m_highlighted = -1;
    return true;
}

bool CKXMenu::SetEntryState(int idOrIndex, int flags)
{
    const int i = IndexOf(idOrIndex, flags);
    if (i < 0)
        return false;
    CKXMenuEntry& entry = m_entries[size_t(i)];
    // Only the grayed and checked bits change; the entry's other flags survive.
    const int state = CKXMenuEntry::kGrayed | CKXMenuEntry::kChecked;
    entry.flags = (entry.flags & ~state) | (flags & state);
    return true;
}

bool CKXMenu::InsertTextEntry(int before, int flags, int id, const std::string& caption)
{
    CKXMenuEntry entry;
    entry.id = id;
    // A text entry never carries kBitmap, and kByPosition only says how to read before. The int
    // casts combine enumerators of different enums.
    entry.flags = flags & ~(int(kByPosition) | int(CKXMenuEntry::kBitmap));
    entry.caption = caption;
    // A negative before appends. Otherwise before is an id (or an index with kByPosition), and the
    // new entry goes in front of it; an unknown before inserts nothing.
    const int at = before < 0 ? int(m_entries.size()) : IndexOf(before, flags);
    if (at < 0)
        return false;
    m_entries.insert(m_entries.begin() + at, std::move(entry));
    return true;
}

bool CKXMenu::InsertBitmapEntry(int before, int flags, int id, std::shared_ptr<CKXDib> bitmap)
{
    // A null or empty bitmap is refused before any entry is built.
    if (!bitmap || bitmap->IsEmpty())
        return false;
    CKXMenuEntry entry;
    entry.id = id;
    entry.flags = (flags & ~kByPosition) | CKXMenuEntry::kBitmap;
    entry.bitmap = std::move(bitmap);
    const int at = before < 0 ? int(m_entries.size()) : IndexOf(before, flags);
    if (at < 0)
        return false;
    m_entries.insert(m_entries.begin() + at, std::move(entry));
    return true;
}

bool CKXMenu::AppendTextEntry(int flags, int id, const std::string& caption)
{
    // Clearing kByPosition only keeps it out of the stored flags, because before is -1 and
    // appends.
    return InsertTextEntry(-1, flags & ~kByPosition, id, caption);
}

bool CKXMenu::AppendBitmapEntry(int flags, int id, std::shared_ptr<CKXDib> bitmap)
{
    return InsertBitmapEntry(-1, flags & ~kByPosition, id, std::move(bitmap));
}

QString CKXMenu::EntryText(int index) const
{
    return index >= 0 && index < int(m_entries.size()) ? ShownText(m_entries[size_t(index)]) : QString();
}

QString CKXMenu::ShownText(const CKXMenuEntry& entry) const
{
    // A caption of letters, digits and underscores alone names a text of the
    // container; any other (a caption already looked up, a file's path) is
    // shown as it is.
    const bool key = !entry.caption.empty() && std::all_of(entry.caption.begin(), entry.caption.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    std::string text;
    // The lookup happens only for key-like captions and only with a container file; a nonzero
    // LoadText result shows the caption itself. "MENU_SAVE" is looked up, while "Save as..." is
    // shown as written.
    if (!(key && m_pFile && m_pFile->LoadText(entry.caption, text) == 0))
        text = entry.caption;
    return QString::fromStdString(text);
}

QSize CKXMenu::Layout()
{
    const QFontMetrics metrics(m_font);
    // The entry height is the font height plus padding. For example, a font height of 15 gives 15
    // + 16 - 4 = 27.
    const int textHeight = metrics.height() + 2 * kEntryPad - 4;
    // One running height per column; a new column starts at a column-break entry.
    std::vector<int> columnHeights(1, 0);
    int widest = 0;
    for (CKXMenuEntry& entry : m_entries) {
        QSize size;
        if (entry.flags & CKXMenuEntry::kSeparator)
            size = QSize(0, kSeparatorHeight);
        else if ((entry.flags & CKXMenuEntry::kBitmap) && entry.bitmap)
            size = QSize(entry.bitmap->GetWidth() + 2 * kCheckColumn + 1, entry.bitmap->GetHeight() + 1);
        else {
            // "Save project\tCtrl+S": the words, then the key at the right.
            const QStringList parts = ShownText(entry).split(QLatin1Char('\t'));
            const QString text = parts.front();
            // The last '&' marks the mnemonic. The letter after it, lowercased, is what
            // keyPressEvent matches, and a trailing '&' gives no accelerator.
            const int amp = text.lastIndexOf('&');
            entry.accelerator = amp >= 0 && amp + 1 < text.size() ? char(text[amp + 1].toLower().toLatin1()) : 0;
            // Measured without the '&', which TextShowMnemonic hides when Compose draws the text.
            int width = metrics.horizontalAdvance(QString(text).remove('&'));
            if (parts.size() > 1)
                width += kKeyGap + metrics.horizontalAdvance(parts[1]);
            // For example, words of 60 px and a key of 40 px give 60 + 24 + 40 + 2*20 + 2*8 = 180.
            size = QSize(width + 2 * kCheckColumn + 2 * kEntryPad, textHeight);
        }
        // A break on an entry that starts a column (height still 0) opens no empty column.
        if ((entry.flags & CKXMenuEntry::kColumnBreak) && columnHeights.back() > 0)
            columnHeights.push_back(0);
        entry.rect = QRect(0, columnHeights.back(), size.width(), size.height());
        // x holds the column number for now, because the final width, widest, is known only after
        // every entry has been measured.
        entry.rect.moveLeft(int(columnHeights.size()) - 1); // column, replaced below
        columnHeights.back() += size.height();
        widest = std::max(widest, size.width());
    }
    m_columns = int(columnHeights.size());
    for (CKXMenuEntry& entry : m_entries) {
        const int column = entry.rect.x();
        // Every entry takes the widest width so the columns line up. Column c starts at kPad + c *
        // widest; for example, widest 180 puts column 1 at 184.
        entry.rect = QRect(kPad + column * widest, kPad + entry.rect.y(), widest, entry.rect.height());
    }
    const int tallest = *std::max_element(columnHeights.begin(), columnHeights.end());
    // Columns sit side by side, as tall as the tallest column, with a kPad margin all round.
    return QSize(widest * m_columns + 2 * kPad, tallest + 2 * kPad);
}

QPoint CKXMenu::PlaceOnScreen(QPoint point, QSize size, const QRect& screen)
{
    return KeepOnScreen(point, size, screen);
}

int CKXMenu::NextSelectable(int from, int step) const
{
    const int n = int(m_entries.size());
    if (n == 0)
        return -1;
    // At most one lap: with nothing selectable the search ends empty.
    int i = from;
    for (int tries = 0; tries < n; ++tries) {
        // The double modulo keeps i within [0, n) for negative steps. For example, with n = 5,
        // from 0 and step -1, (-1 % 5 + 5) % 5 = 4, while from -1 with step 1 starts at 0.
        i = ((i + step) % n + n) % n;
        if (m_entries[size_t(i)].Selectable())
            return i;
    }
    return -1;
}

void CKXMenu::Highlight(int index)
{
    // The same index causes no recompose, repaint or accessibility event.
    if (index == m_highlighted)
        return;
    for (CKXMenuEntry& entry : m_entries)
        entry.highlight = false;
    m_highlighted = index;
    if (index >= 0)
        m_entries[size_t(index)].highlight = true;
    // Before Open has captured m_under, Compose does nothing and only the highlight flags change.
    Compose();
    update();
    // A screen reader follows the highlight as the focus.
    if (m_open && index >= 0)
        Tell(this, QAccessible::Focus, ItemIndex(m_entries, index));
}

bool CKXMenu::Open(int x, int y, QWidget* owner)
{
    if (m_entries.empty() || m_open)
        return false;
    m_owner = owner;
    // Reset so that a cancelled menu reports 0 from Chosen and TrackPopup.
    m_chosen = 0;
    // An opener set with SetOpener is kept. Otherwise the focused widget inside owner is
    // remembered, so that Finish can give it the focus back.
    if (!m_opener && owner) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && owner->isAncestorOf(focus))
            m_opener = focus;
    }
    // Layout comes before placement because the menu's size depends on the entries and the font.
    const QSize size = Layout();
    QRect screen = m_screen;
    // An empty rect means SetScreenRect was not used: the primary screen is taken, or 800x600 when
    // there is none.
    if (screen.isEmpty()) {
        const QScreen* primary = QGuiApplication::primaryScreen();
        screen = primary ? primary->geometry() : QRect(0, 0, 800, 600);
    }
    const QPoint at = PlaceOnScreen(QPoint(x, y), size, screen);
    setGeometry(QRect(at, size));

    // What lies under the menu, from the skin root's composed picture.
    // At the screen's pixels, so its text is drawn as sharply as the skin's.
    const qreal ratio = std::max<qreal>(1.0, devicePixelRatioF());
    // The backing image is in device pixels. For example, ratio 2 and a 200x100 menu give a
    // 400x200 image that paints as 200x100.
    m_under = QImage(QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)),
                     QImage::Format_ARGB32_Premultiplied);
    m_under.setDevicePixelRatio(ratio);
    // The panel-colour fill stands wherever no root picture is copied below.
    m_under.fill(QColor::fromRgba(m_panelColour));
    if (owner) {
        // The owner itself when it answers as the root, otherwise the root found from it.
        QWidget* root = CTMessageTarget::SendIsRoot(owner) == WM_T_ISROOT ? owner : CTMessageTarget::FindRoot(owner);
        const CKXDib* bitmap = nullptr;
        if (root && CTMessageTarget::SendGetBitmap(root, &bitmap) == CTMessageTarget::kDone && bitmap) {
            const QImage picture = CDibPainter::ToQImage(*bitmap, false);
            const qreal scale = bitmap->GetScale();
            // The menu's position in root coordinates, scaled into the bitmap's pixels. For
            // example, scale 2 and offset (10, 20) copy from (20, 40).
            const QPoint from = root->mapFromGlobal(at);
            QPainter painter(&m_under);
            painter.drawImage(QRectF(0, 0, size.width(), size.height()), picture,
                              QRectF(from.x() * scale, from.y() * scale, size.width() * scale, size.height() * scale));
        }
    }
    // Clearing m_highlighted makes the Highlight call below act even if it picks the same index as
    // last time. m_open is still false there, so no Focus event is sent yet.
    m_highlighted = -1;
    for (CKXMenuEntry& entry : m_entries)
        entry.highlight = false;
    Highlight(NextSelectable(-1, 1));
    Compose();

    // The owner is disabled only if it is enabled now, and m_ownerDisabled records that so only
    // this menu re-enables it.
    if (m_disableOwner && owner && owner->isEnabled()) {
        owner->setEnabled(false);
        m_ownerDisabled = true;
    }
    m_open = true;
    // Registered before the nested loop runs, so OpenOver finds the menu while it is shown.
    OpenMenus().push_back(this);
    show();
    raise();
    setFocus();
    Tell(this, QAccessible::PopupMenuStart);
    // The Focus event for the first highlight is sent here, after PopupMenuStart, because
    // Highlight ran while m_open was false.
    if (m_highlighted >= 0)
        Tell(this, QAccessible::Focus, ItemIndex(m_entries, m_highlighted));
    m_sound.Play(m_pFile, "WAV_MENU_POPUP", false);
    return true;
}

void CKXMenu::Compose()
{
    if (m_under.isNull())
        return;
    // Each compose starts from the captured background, so earlier highlights leave no trace.
    m_picture = m_under;
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-px antialiased border on pixel centres.
    const QRectF panel = QRectF(QPointF(0, 0), m_picture.deviceIndependentSize()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = QColor::fromRgb(m_panelColour);
    fill.setAlpha(m_alpha);
    painter.setPen(QPen(QColor::fromRgb(kShade), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(panel, kRadius, kRadius);
    painter.setPen(QPen(QColor::fromRgb(kHighlightFrame), 1));
    painter.setBrush(Qt::NoBrush);
    // An inner frame one pixel inside the shaded outline, with its radius reduced to match.
    painter.drawRoundedRect(panel.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);

    painter.setFont(m_font);
    // Greyed ink lies one third of the way from the panel colour to the text colour.
    const QRgb greyed = Mix(m_panelColour, m_textColour, 1.0 / 3);
    for (const CKXMenuEntry& entry : m_entries) {
        const QRect r = entry.rect;
        if (entry.flags & CKXMenuEntry::kSeparator) {
            const int y = r.center().y();
            // Separators are drawn unantialiased, so each is one sharp pixel row: a dark line with
            // a light line below it.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QColor::fromRgb(kShade));
            painter.drawLine(r.left() + 6, y, r.right() - 6, y);
            painter.setPen(QColor::fromRgb(kHighlightFrame));
            painter.drawLine(r.left() + 6, y + 1, r.right() - 6, y + 1);
            painter.setRenderHint(QPainter::Antialiasing, true);
            continue;
        }
        QRgb ink = entry.Selectable() ? m_textColour : greyed;
        if (entry.highlight) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgb(m_highlightColour));
            painter.drawRoundedRect(QRectF(r).adjusted(1, 0.5, -1, -0.5), 4, 4);
            painter.setBrush(Qt::NoBrush);
            // A highlighted entry gets dark ink on the highlight colour, even when it is greyed.
            ink = kShade;
        }
        if ((entry.flags & CKXMenuEntry::kBitmap) && entry.bitmap) {
            const QImage bitmap = CDibPainter::ToQImage(*entry.bitmap, true);
            // The bitmap is drawn at its natural size, top-aligned, just right of the check
            // column.
            painter.drawImage(r.left() + kCheckColumn, r.top(), bitmap);
        }
        else {
            const QStringList parts = ShownText(entry).split(QLatin1Char('\t'));
            // The words start half an entry pad after the check column, and the key is
            // right-aligned before the arrow column.
            const QRect textArea = r.adjusted(kCheckColumn + kEntryPad / 2, 0, -kCheckColumn, 0);
            painter.setPen(QColor::fromRgb(ink));
            // TextShowMnemonic hides the '&' and underlines the letter after it, which matches how
            // Layout measured the text.
            painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, parts.front());
            if (parts.size() > 1) {
                // The key in the secondary colour, unless highlighted or greyed.
                painter.setPen(QColor::fromRgb(entry.highlight || !entry.Selectable() ? ink : Mix(m_panelColour, m_textColour, 0.7)));
                painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignRight, parts[1]);
            }
        }
        // The centre of the check column, nudged 3 px right; the tick is drawn around this point.
        const QPointF c(r.left() + kCheckColumn / 2.0 + 3, r.center().y() + 0.5);
        if (entry.flags & CKXMenuEntry::kChecked) {
            QPainterPath tick;
            tick.moveTo(c + QPointF(-4.5, 0));
            tick.lineTo(c + QPointF(-1.5, 3));
            tick.lineTo(c + QPointF(4.5, -3.5));
            // The tick is in the highlight colour, or dark on a highlighted entry, so it stands
            // out against its background.
            painter.setPen(QPen(QColor::fromRgb(entry.highlight ? kShade : m_highlightColour), 2, Qt::SolidLine,
                                Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(tick);
        }
        if (entry.flags & CKXMenuEntry::kPopup) {
            // The arrow points right, centred in the right-hand check column.
            const QPointF a(r.right() - kCheckColumn / 2.0, r.center().y() + 0.5);
            QPainterPath arrow;
            arrow.moveTo(a + QPointF(-2, -4));
            arrow.lineTo(a + QPointF(2, 0));
            arrow.lineTo(a + QPointF(-2, 4));
            painter.setPen(QPen(QColor::fromRgb(ink), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(arrow);
        }
    }
}

void CKXMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // m_picture already holds the whole menu, so painting only copies it.
    painter.drawImage(0, 0, m_picture);
}

void CKXMenu::Choose(int index)
{
    // Out-of-range indexes, including -1 when nothing is highlighted, are ignored.
    if (index < 0 || index >= int(m_entries.size()))
        return;
    const CKXMenuEntry& entry = m_entries[size_t(index)];
    // Greyed and sub-menu entries leave the menu open; a sub-menu entry carries no command here.
    if (!entry.Selectable() || (entry.flags & CKXMenuEntry::kPopup))
        return;
    m_chosen = entry.id;
    // m_chosen is set before Finish, so TrackPopup reads it once the loop ends.
    Finish();
}

void CKXMenu::Finish()
{
    // Escape, closeEvent and a choice may all reach here; only the first call does any work.
    if (!m_open)
        return;
    // Cleared first, so any nested call during hide or the focus change returns at once.
    m_open = false;
    Forget(this);
    Tell(this, QAccessible::PopupMenuEnd);
    hide();
    if (m_ownerDisabled && m_owner)
        m_owner->setEnabled(true);
    m_ownerDisabled = false;
    // Disabling the owner took the focus from the control the menu came
    // from; it gets it back, so the keys go on where the user was.
    if (m_opener && m_opener->isVisible() && m_opener->isEnabled())
        m_opener->setFocus(Qt::PopupFocusReason);
    // Ends TrackPopup's nested loop; m_loop is null when the caller used Open directly.
    if (m_loop)
        m_loop->quit();
}

void CKXMenu::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: Finish(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: Choose(m_highlighted); return;
    // Up with nothing highlighted starts from entry 0, so it lands on the last selectable entry
    // when that one is selectable. Down from -1 starts at entry 0.
    case Qt::Key_Up: Highlight(NextSelectable(m_highlighted < 0 ? 0 : m_highlighted, -1)); return;
    case Qt::Key_Down: Highlight(NextSelectable(m_highlighted, 1)); return;
    default: break;
    }
    // Lowercased to match Layout's accelerators. The first entry with that letter wins, even a
    // greyed one, which Choose then refuses.
    const QString typed = event->text().toLower();
    if (typed.size() == 1) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].accelerator && m_entries[i].accelerator == typed[0].toLatin1()) {
                Choose(int(i));
                return;
            }
        }
    }
}

void CKXMenu::mouseMoveEvent(QMouseEvent* event)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Over a separator, a greyed entry or empty space, the current highlight stays.
        if (m_entries[i].rect.contains(event->position().toPoint()) && m_entries[i].Selectable()) {
            Highlight(int(i));
            return;
        }
    }
}

void CKXMenu::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A release outside the panel cancels the menu.
    if (!rect().contains(event->position().toPoint())) {
        Finish();
        return;
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].rect.contains(event->position().toPoint())) {
            // Choose refuses separators and greyed entries, so the menu stays open after a click
            // on one of them.
            Choose(int(i));
            return;
        }
    }
}

void CKXMenu::closeEvent(QCloseEvent* event)
{
    // A click outside the pop-up closes it: the menu is cancelled.
    Finish();
    // The base handler accepts the close, so the pop-up goes away.
    QWidget::closeEvent(event);
}

int CKXMenu::TrackPopup(int flags, int x, int y, QWidget* owner, void*)
{
    // Open fails on an empty or already open menu, which gives 0.
    if (!Open(x, y, owner))
        return 0;
    QEventLoop loop;
    m_loop = &loop;
    // The loop runs only while the menu is open; Finish quits it.
    if (m_open)
        loop.exec();
    // Cleared so that a later Finish does not quit a loop that no longer exists.
    m_loop = nullptr;
    const int chosen = m_chosen;
    if (!chosen)
        return 0;
    if (flags & kReturnCommand)
        return chosen;
    // Delivered once, after the menu is gone, as the owner's command.
    if (owner) {
        // The QPointer lets the queued call skip delivery if the owner is destroyed before it
        // runs.
        QPointer<QWidget> target(owner);
        // Queued, so the command runs from the event loop after TrackPopup has returned and the
        // menu is hidden.
        QMetaObject::invokeMethod(
            owner, [target, chosen] {
                if (target)
                    CTMessageTarget::SendCommand(target, chosen, CTMessageTarget::kClicked, nullptr);
            },
            Qt::QueuedConnection);
    }
    // 1 whenever an entry was chosen, even when there was no owner to receive the command.
    return 1;
}
