// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CToolTipWnd.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "container/CKXFont.h"
#include "container/CXRFile.h"
#include "platform/CProfile.h"
#include "skin/CTButton.h"
#include "skin/CTWnd.h"
#include "skin/SkinResources.h"

namespace {

// The skin's palette for tips: panel, text, frame.
const QColor kBack(0x27, 0x30, 0x3f, 245);
// Built-in text colour, used when the skin has no tooltip font.
const QColor kInk(0xe8, 0xed, 0xf4);
const QColor kFrame(0x4c, 0xc2, 0xa8);
// Widest the text may run, in pixels, before it wraps; Prepare measures against this width.
constexpr int kWidest = 320;
// The margins inside the frame: the skin's 8-px padding across, less down.
constexpr int kPadX = 2 * CToolTipWnd::kMargin;
// With kMargin at 4 this gives 8 px across and 5 px down, and Draw insets the text by the same
// amounts that Prepare adds to the size.
constexpr int kPadY = CToolTipWnd::kMargin + 1;
// Size the window gets in Create, before Prepare first measures a text.
constexpr QSize kDefaultSize(200, 60);

struct TipId {
    int id;
    const char* key;
};
// The tip keys of the program's string table, by control id.
constexpr TipId kTips[] = {
    { 1, "TIP_OK" }, { 2, "TIP_CANCEL" }, { 1012, "TIP_LOAD_FRONT" }, { 1013, "TIP_LOAD_SIDE" },
    { 1014, "TIP_CONVERT" }, { 1021, "TIP_FILE_BUTTON" }, { 1030, "TIP_MINIMIZE_BUTTON" },
    { 1032, "TIP_CLOSE_BUTTON" }, { 1043, "TIP_ZIRURUZ_ROOM" }, { 1044, "TIP_HEAD_ROOM" },
    { 1045, "TIP_SERVICE_ROOM" }, { 1046, "TIP_KX_HELP" }, { 1054, "TIP_ABOUT" }, { 1055, "TIP_OPEN_HINT" },
    { 2510, "TIP_FACE_PROGRESS" }, { 40000, "TIP_CAMERA_ROTATE" }, { 40001, "TIP_CAMERA_DISTANCE" },
    { 40002, "TIP_CAMERA_MOVE" }, { 40003, "TIP_PRINT_BUTTON" }, { 40004, "TIP_EMAIL_BUTTON" },
    { 40005, "TIP_LRFILE_BUTTON" }, { 40020, "TIP_EFFECTSET_1" }, { 40021, "TIP_EFFECTSET_2" },
    { 40022, "TIP_EFFECTSET_3" }, { 40050, "TIP_PLAY_BUTTON" }, { 40052, "TIP_GET_FILMSTRIP" },
    { 40053, "TIP_SET_FILMSTRIP" }, { 40054, "TIP_CLEAR_FILMSTRIP" }, { 40055, "TIP_SCROLL_LEFT" },
    { 40056, "TIP_SCROLL_RIGHT" }, { 40057, "TIP_FPS_SLIDER" }, { 40058, "TIP_EFFECT_SLIDER" },
    { 40060, "TIP_LEFT_PREVIEW" }, { 40061, "TIP_RIGHT_PREVIEW" }, { 40062, "TIP_MID_PREVIEW" },
    { 40063, "TIP_PREVIEW_NO" },
    { 4000, "TIP_TRANS_TOGGLE" }, { 4001, "TIP_SOUND_TOGGLE" }, { 4002, "TIP_TIP_LEVEL" }, { 4003, "TIP_SR_GENERAL" },
    { 4004, "TIP_SR_CONVERT" }, { 4005, "TIP_SR_3D" }, { 4006, "TIP_SR_VIDEO" }, { 4007, "TIP_SR_SOUND" },
    { 4008, "TIP_TRANS_QUALITY_TOGGLE" }, { 4009, "TIP_HWACC_TOGGLE" }, { 4011, "TIP_ADJUST_I_TOGGLE" },
    { 4012, "TIP_USE_MAPI_TOGGLE" },
};

// A control's id for TipKey: the skin's own buttons and windows report theirs, and any other
// widget reads its "controlId" property. A null control, or a widget without that property, gives
// 0.
int ControlIdOf(QWidget* control)
{
    if (auto* button = dynamic_cast<CTButton*>(control))
        return button->ControlId();
    if (auto* window = dynamic_cast<CTWnd*>(control))
        return window->ControlId();
    return control ? control->property("controlId").toInt() : 0;
}

} // namespace

// The window flags keep the tip frameless and above other windows.
CToolTipWnd::CToolTipWnd()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_back(kBack)
    , m_ink(kInk)
{
    // Showing the tip must not take focus from the control under the cursor. The translucent
    // background lets the rounded corners show what lies behind them.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    m_font = QFont(QStringLiteral("DejaVu Sans"));
    m_font.setPixelSize(11);
    m_delay.setSingleShot(true);
    m_display.setSingleShot(true);
    // Both timers fire once: the delay timer shows the tip, and the display timer hides it again.
    connect(&m_delay, &QTimer::timeout, this, &CToolTipWnd::ShowTip);
    connect(&m_display, &QTimer::timeout, this, &CToolTipWnd::Hide);
}

CToolTipWnd::~CToolTipWnd()
{
    // Controls that still exist stop sending their events here.
    for (auto& [control, tool] : m_tools) {
        if (tool.control)
            tool.control->removeEventFilter(this);
    }
}

bool CToolTipWnd::Create(QWidget* owner, CXRFile* file, const std::string& fontName)
{
    if (!owner)
        return false;
    m_owner = owner;
    m_pFile = file;
    // A skin font replaces the built-in font and colours. Its height may be negative, so the size
    // is its magnitude, capped at 48 px; a zero height keeps 11 px.
    if (std::unique_ptr<CKXFont> record = LoadSkinFont(file, fontName.empty() ? "ToolTipFont" : fontName)) {
        m_font.setFamily(QString::fromStdString(record->FaceName()));
        const int h = std::abs(record->m_logFont.height);
        if (h > 0)
            m_font.setPixelSize(std::min(h, 48));
        // Colours are stored blue in the low byte, alpha on top, as QRgb.
        m_ink = QColor::fromRgb(record->m_crText | 0xff000000u);
        // A zero top byte in the back colour keeps the built-in panel. The text colour is always
        // made opaque.
        if (record->m_crBack >> 24)
            m_back = QColor::fromRgba(record->m_crBack);
    }
    resize(kDefaultSize);
    hide();
    return true;
}

bool CToolTipWnd::AddTool(QWidget* control, const std::string& text, int displayMs, int delayMs, int level)
{
    // A control registers only once; a second AddTool for it returns false and changes nothing.
    if (!control || m_tools.count(control))
        return false;
    if (level < 0)
        level = CProfile().GetProfileInt("Current", "ToolTipLevel", 1);
    // A level of 0 or less, whether passed in or read from the profile, means no tips.
    if (level <= 0)
        return false;
    Tool tool;
    tool.control = control;
    tool.text = text;
    tool.displayMs = std::max(0, displayMs);
    tool.delayMs = std::max(0, delayMs);
    tool.level = std::min(level, 3);
    m_tools.emplace(control, std::move(tool));
    // Without mouse tracking, MouseMove arrives only while a button is held, and RelayEvent hides
    // the tip in that case.
    control->setMouseTracking(true);
    control->installEventFilter(this);
    // A destroyed control drops out of the map, so a later find by its address cannot match a
    // stale entry.
    connect(control, &QObject::destroyed, this, [this, control] {
        m_tools.erase(control);
        if (m_current == nullptr)
            Hide();
    });
    return true;
}

std::string CToolTipWnd::TipKey(int id)
{
    for (const TipId& tip : kTips) {
        if (tip.id == id)
            return tip.key;
    }
    // Effect button n of set s (1..3) at 40100 + 5 (n - 1) + s - 1.
    if (id >= 40100 && id < 40150 && (id - 40100) % 5 < 3) {
        static const char* suffix[] = { "", "_B", "_C" };
        return "TIP_EFFECT_" + std::to_string((id - 40100) / 5 + 1) + "_BUTTON" + suffix[(id - 40100) % 5];
    }
    return {};
}

QString CToolTipWnd::LevelText(CXRFile* file, const std::string& key, int level)
{
    if (!file || key.empty())
        return {};
    static const char* suffix[] = { "", "_1", "_2" };
    // Tries the asked level first, then each lower one. Level 3 looks up KEY_2, then KEY_1, then
    // KEY. A level below 1 is treated as 1.
    for (int l = std::clamp(level, 1, 3); l >= 1; --l) {
        std::string text;
        // Only a zero result with non-empty text counts as found.
        if (file->LoadText(key + suffix[l - 1], text) == 0 && !text.empty())
            return QString::fromStdString(text);
    }
    return {};
}

bool CToolTipWnd::SetToolText(QWidget* control, const std::string& text)
{
    auto it = m_tools.find(control);
    if (it == m_tools.end())
        return false;
    it->second.text = text;
    return true;
}

QString CToolTipWnd::TextFor(QWidget* control) const
{
    auto it = m_tools.find(control);
    if (it == m_tools.end())
        return {};
    if (!it->second.text.empty())
        return QString::fromStdString(it->second.text);
    // An explicit text wins; otherwise the text comes from the container, by the control's id and
    // the tool's level.
    return LevelText(m_pFile, TipKey(ControlIdOf(control)), it->second.level);
}

int CToolTipWnd::DisplayTime(QWidget* control) const
{
    auto it = m_tools.find(control);
    // Scales the display time by 1, 3 or 5 for levels 1, 2 and 3, so 3500 ms at level 2 gives
    // 10500 ms. An unregistered control gets 0.
    return it == m_tools.end() ? 0 : (2 * it->second.level - 1) * it->second.displayMs;
}

QPoint CToolTipWnd::Place(QPoint cursor, QSize tip, QSize cursorSize, const QRect& screen)
{
    // The tip's corner starts half a cursor below and right of the hot spot: 16, 16 for the 32-px
    // cursor assumed by the callers.
    return KeepOnScreen(cursor + QPoint(cursorSize.width() / 2, cursorSize.height() / 2), tip, screen);
}

QRect CToolTipWnd::ScreenRect() const
{
    // A rectangle set with SetScreenRect takes precedence over the real screen. Without one the
    // primary screen is used, or 800x600 when there is none.
    if (!m_screen.isEmpty())
        return m_screen;
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry() : QRect(0, 0, 800, 600);
}

void CToolTipWnd::Prepare(QWidget* control, QPoint global)
{
    m_text = TextFor(control);
    // No text means no tip, and Hide also clears m_current. RelayEvent checks m_current for this
    // reason.
    if (m_text.isEmpty()) {
        Hide();
        return;
    }
    m_current = control;
    const QFontMetrics metrics(m_font);
    // The huge height leaves only the width to limit the box, so the text wraps at kWidest. A
    // 150x14 box becomes a 166x24 window.
    const QRect box = metrics.boundingRect(QRect(0, 0, kWidest, 1 << 20), Qt::TextWordWrap, m_text);
    const QSize size(box.width() + 2 * kPadX, box.height() + 2 * kPadY);
    setGeometry(QRect(Place(global, size, QSize(32, 32), ScreenRect()), size));
}

void CToolTipWnd::ShowTip()
{
    // m_current is a QPointer and becomes null if the control is destroyed while the delay runs.
    if (!m_current || m_text.isEmpty())
        return;
    m_shown = true;
    show();
    update();
    m_sound.Play(m_pFile, "WAV_HELP_POPUP", false);
    // The display timer starts only once the tip is visible, so the delay is not counted in the
    // display time.
    m_display.start(DisplayTime(m_current));
}

void CToolTipWnd::Hide()
{
    // Stopping both timers keeps a pending show from popping up after the tip was hidden.
    m_delay.stop();
    m_display.stop();
    m_shown = false;
    m_current = nullptr;
    hide();
}

void CToolTipWnd::RelayEvent(QObject* watched, QEvent* event)
{
    // While the owner is disabled, events leave the tip as it is.
    if (m_owner && !m_owner->isEnabled())
        return;
    auto* control = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto it = m_tools.find(control);
        // Dragging, or moving over a control that is not registered, closes the tip.
        if (mouse->buttons() != Qt::NoButton || it == m_tools.end()) {
            Hide();
            return;
        }
        const QPoint global = mouse->globalPosition().toPoint();
        // A tip already showing for this control follows the cursor without being measured again.
        if (m_shown && m_current == control) {
            move(Place(global, size(), QSize(32, 32), ScreenRect()));
            return;
        }
        // Moving within the same control while the delay runs keeps the delay timer as it is, so
        // the tip appears after the cursor first arrives rather than after it stops.
        if (m_current == control && m_delay.isActive())
            return;
        Hide();
        Prepare(control, global);
        if (!m_current)
            return;
        // A delay of 0 shows the tip at once.
        if (it->second.delayMs == 0)
            ShowTip();
        else
            m_delay.start(it->second.delayMs);
        return;
    }
    // Leaving the control, clicking, typing, scrolling or hiding the control ends the tip.
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Hide:
        Hide();
        return;
    default: return;
    }
}

bool CToolTipWnd::eventFilter(QObject* watched, QEvent* event)
{
    RelayEvent(watched, event);
    // Returns false so the control still receives every event it watches.
    return false;
}

void CToolTipWnd::mousePressEvent(QMouseEvent*)
{
    // Clicking on the tip itself dismisses it.
    Hide();
}

void CToolTipWnd::Draw(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kFrame, 1));
    painter.setBrush(m_back);
    // Moving the outline in by half a pixel puts the 1-px pen on pixel centres, so the frame stays
    // inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.setFont(m_font);
    painter.setPen(m_ink);
    painter.drawText(rect().adjusted(kPadX, kPadY, -kPadX, -kPadY), Qt::TextWordWrap,
                     m_text);
}

void CToolTipWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter);
}

QImage CToolTipWnd::Picture() const
{
    // Starts fully transparent so the rounded corners match the translucent window. Draws the same
    // picture as paintEvent.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Draw(painter);
    return image;
}
