// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CSplashWnd.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <cstring>
#include <vector>

#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "skin/SkinResources.h"

// The two program-wide switches and the one splash.
static bool s_allowed = true;
static bool s_mayClose = false;
static QPointer<CSplashWnd> s_splash;

void CSplashWnd::EnableSplash(bool on)
{
    s_allowed = on;
    s_mayClose = !on;
    // A shown splash goes at the event loop's next turn rather than at its
    // next check, so it never stands over the window it was covering.
    if (!on && s_splash) {
        QPointer<CSplashWnd> splash = s_splash;
        QTimer::singleShot(0, splash, [splash] {
            if (splash)
                splash->Check();
        });
    }
}

CSplashWnd* CSplashWnd::Current()
{
    return s_splash;
}

bool CSplashWnd::ShowSplash(CXRFile* file, const std::string& bitmapName, QWidget* parent)
{
    if (!s_allowed || s_splash || !file || bitmapName.empty())
        return false;
    // The picture at the screen's pixels (the container's double-size
    // drawing on a high-density screen).
    const QScreen* screen = QGuiApplication::primaryScreen();
    std::unique_ptr<CKXDib> picture = LoadSkinBitmap(file, bitmapName, screen ? screen->devicePixelRatio() : 1.0);
    if (!picture)
        return false;
    // Owned by itself: it deletes itself when it closes.
    s_splash = new CSplashWnd(std::move(picture), parent);
    return true;
}

// Swaps the rows of a bottom-up picture in place: row 0 in memory becomes
// its top row.
static void TurnUpright(CKXDib& picture)
{
    const size_t bytes = size_t(picture.GetStride());
    std::vector<uint8_t> row(bytes);
    for (int top = 0, bottom = picture.GetHeight() - 1; top < bottom; ++top, --bottom) {
        std::memcpy(row.data(), picture.GetRow(top), bytes);
        std::memcpy(picture.GetRow(top), picture.GetRow(bottom), bytes);
        std::memcpy(picture.GetRow(bottom), row.data(), bytes);
    }
}

CSplashWnd::CSplashWnd(std::unique_ptr<CKXDib> picture, QWidget* mainWindow)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_picture(std::move(picture))
    , m_mainWindow(mainWindow)
{
    // Turned upright in its own memory and drawn from there: no copy of a
    // picture that lives only as long as the splash.
    TurnUpright(*m_picture);
    m_shown = CDibPainter::Wrap(*m_picture, true);
    m_shown.setDevicePixelRatio(m_picture->GetScale());
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QScreen* screen = QGuiApplication::primaryScreen();
    setGeometry(screen ? screen->geometry() : QRect(0, 0, 800, 600));
    setCursor(Qt::WaitCursor);
    m_timer.setInterval(kCheckMs);
    connect(&m_timer, &QTimer::timeout, this, &CSplashWnd::Check);
    m_timer.start();
    show();
}

CSplashWnd::~CSplashWnd() = default;

void CSplashWnd::Check()
{
    if (!s_mayClose)
        return;
    m_timer.stop();
    unsetCursor();
    if (m_mainWindow)
        m_mainWindow->update();
    close();
}

void CSplashWnd::Paint(QPainter& painter) const
{
    painter.fillRect(rect(), Qt::black);
    const QSizeF shown = m_shown.deviceIndependentSize();
    painter.drawImage(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), m_shown);
}

QImage CSplashWnd::Picture() const
{
    // Device pixels throughout; the picture is placed in logical ones.
    const qreal ratio = m_picture->GetScale();
    QImage image(size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    Paint(painter);
    return image;
}

void CSplashWnd::paintEvent(QPaintEvent* event)
{
    // Straight onto the window: the screen-sized picture is not made first.
    QPainter painter(this);
    painter.setClipRegion(event->region());
    Paint(painter);
}
