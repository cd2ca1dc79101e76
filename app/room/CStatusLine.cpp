// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/room/CStatusLine.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

#include "skin/SkinResources.h"

// The design's secondary and main text colours, and its status text size.
static const QColor kQuiet(0x9a, 0xa7, 0xb8);
// kText is used when the line names a folder and can be clicked, and kQuiet is used otherwise; see
// paintEvent.
static const QColor kText(0xe8, 0xed, 0xf4);
static constexpr int kTextPx = 11;

CStatusLine::CStatusLine(QWidget* parent, CXRFile* file)
    : QWidget(parent)
    , m_file(file)
{
    setObjectName(QStringLiteral("StatusLine"));
    setGeometry(Place());
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setFocusPolicy(Qt::NoFocus);
    // Single-shot: each Show() restarts the kShowMs countdown, and Clear() runs once when it ends.
    m_timer.setSingleShot(true);
    m_timer.setInterval(kShowMs);
    connect(&m_timer, &QTimer::timeout, this, &CStatusLine::Clear);
    // The default hook hands the folder's URL to the desktop; SetOpenHook replaces it.
    m_open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    hide();
}

// Cleaned paths are compared, so trailing separators and dots do not matter. "/home/user/Videos/"
// gives "Videos". A path with no last part, such as the root "/", is given back whole.
QString CStatusLine::FolderWords(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (clean == QDir::cleanPath(QDir::homePath()))
        return QStringLiteral("your home folder");
    const QString name = QFileInfo(clean).fileName();
    return name.isEmpty() ? clean : name;
}

void CStatusLine::Show(const QString& text, const QString& folder)
{
    m_text = text;
    m_folder = folder;
    setAccessibleName(text);
    // The tooltip and the hand cursor appear only when there is a folder to open.
    setToolTip(folder.isEmpty() ? QString() : LoadSkinText(m_file, "TIP_STATUS_OPEN_FOLDER", "Open the folder"));
    setCursor(folder.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    show();
    // raise() puts the line above its sibling widgets each time it is shown.
    raise();
    update();
    m_timer.start();
}

void CStatusLine::ShowSaved(const QString& path)
{
    const QFileInfo info(path);
    QString words = LoadSkinText(m_file, "IDS_STATUS_SAVED", "Saved %1 in %2");
    // Plain text replacement, so a skin text may place %1 and %2 in any order.
    // "/home/user/Videos/a.avi" becomes "Saved a.avi in Videos".
    words.replace(QStringLiteral("%1"), info.fileName()).replace(QStringLiteral("%2"), FolderWords(info.absolutePath()));
    Show(words, info.absolutePath());
}

void CStatusLine::Clear()
{
    m_timer.stop();
    m_text.clear();
    m_folder.clear();
    // Resets hover so the next text shown starts without an underline.
    m_hover = false;
    hide();
}

void CStatusLine::paintEvent(QPaintEvent*)
{
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(kTextPx);
    // Underlined only while the pointer is over a line that opens a folder.
    font.setUnderline(m_hover && !m_folder.isEmpty());
    painter.setFont(font);
    painter.setPen(m_folder.isEmpty() ? kQuiet : kText);
    // Long text is cut in the middle to the widget's width, so its start and its end stay
    // readable.
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, painter.fontMetrics().elidedText(m_text, Qt::ElideMiddle, width()));
}

void CStatusLine::mousePressEvent(QMouseEvent* event)
{
    // Acts only on a left click, only when a folder is set and only when a hook exists.
    if (event->button() == Qt::LeftButton && !m_folder.isEmpty() && m_open)
        m_open(QUrl::fromLocalFile(m_folder));
}

void CStatusLine::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void CStatusLine::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}
