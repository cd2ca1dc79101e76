// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/journey/JourneyDriver.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "skin/CTButton.h"
#include "skin/CTWnd.h"
#include "tests/WaitFor.h"

namespace journey {

static constexpr int kPollMs = 25;

Driver& Driver::Get()
{
    // A single Driver for the whole process, made on the first call.
    static Driver driver;
    return driver;
}

void Driver::When(const std::string& what, std::function<QWidget*()> find, std::function<void(QWidget*)> act,
                  int timeoutMs)
{
    // The deadline is an absolute time in milliseconds since the epoch, checked against the clock
    // in Poll.
    m_pending.push_back({ what, std::move(find), std::move(act), QDateTime::currentMSecsSinceEpoch() + timeoutMs });
    // m_polling keeps only one chain of timers running; further calls to When only add to
    // m_pending.
    if (!m_polling) {
        m_polling = true;
        QTimer::singleShot(kPollMs, this, &Driver::Poll);
    }
}

// Each Poll settles at most one expectation (acted on or timed out) and leaves the rest for the
// following ticks.
void Driver::Poll()
{
    // The next look is arranged first: an action may open a window of its
    // own, whose loop must go on looking.
    if (m_pending.empty()) {
        // The chain stops when nothing is pending, and the next call to When starts it again.
        m_polling = false;
        return;
    }
    QTimer::singleShot(kPollMs, this, &Driver::Poll);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (size_t i = 0; i < m_pending.size(); ++i) {
        if (QWidget* found = m_pending[i].find()) {
            // The expectation is taken out before act runs. A Poll run from a dialog that act
            // opens cannot run it a second time, and act can safely call When.
            Expectation done = std::move(m_pending[i]);
            m_pending.erase(m_pending.begin() + long(i));
            done.act(found);
            return;
        }
        if (now > m_pending[i].deadline) {
            m_failures.push_back("timed out: " + m_pending[i].what);
            m_pending.erase(m_pending.begin() + long(i));
            // Rejecting the active modal dialog ends that dialog's loop, so the code that opened
            // it returns and the test carries on.
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->reject();
            return;
        }
    }
}

bool Driver::Settle(int timeoutMs)
{
    return WaitFor([this] { return m_pending.empty(); }, timeoutMs);
}

std::vector<std::string> Driver::TakeFailures()
{
    std::vector<std::string> failures;
    // The swap leaves m_failures empty for the next batch.
    failures.swap(m_failures);
    return failures;
}

std::vector<QWidget*> QApplicationTopLevels()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    return { tops.begin(), tops.end() };
}

// Returns 0 for widgets that are neither skinned buttons nor skinned windows, so FindControl with
// id 0 matches the first visible widget of any other type.
static int IdOf(QWidget* widget)
{
    if (auto* button = dynamic_cast<CTButton*>(widget))
        return button->ControlId();
    if (auto* window = dynamic_cast<CTWnd*>(widget))
        return window->ControlId();
    return 0;
}

QWidget* FindControl(QWidget* root, int id)
{
    if (!root)
        return nullptr;
    // findChildren searches the whole tree below root, and the first visible match wins.
    for (QWidget* child : root->findChildren<QWidget*>())
        if (IdOf(child) == id && child->isVisible())
            return child;
    return nullptr;
}

bool Click(QWidget* root, int id)
{
    QWidget* control = FindControl(root, id);
    if (!control || !control->isEnabled())
        return false;
    ClickAt(control, control->rect().center());
    return true;
}

void ClickAt(QWidget* widget, QPoint at)
{
    // The pointer is moved onto the point first, so hover state is in place before the press.
    QTest::mouseMove(widget, at);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

void Drag(QWidget* widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        // QPoint division rounds, and the last step lands exactly on to: from (0,0) to (20,0), the
        // moves go to x = 3, 5, 8, 10, 13, 15, 18, 20.
        const QPoint at = from + (to - from) * i / kSteps;
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        // Waiting 10 ms between moves lets the widget repaint and handle each move.
        QTest::qWait(10);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

void Wait(int ms)
{
    QTest::qWait(ms);
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return vttest::WaitFor(condition, timeoutMs);
}

bool Shoot(const QString& dir, const QString& name, const QRect& area)
{
    // What was just asked for is painted first.
    QTest::qWait(200);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    QDir().mkpath(dir);
    // An empty area grabs the whole screen; window 0 stands for the screen's root.
    const QPixmap shot = area.isEmpty() ? screen->grabWindow(0)
                                        : screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    // Gives false when the file cannot be written.
    return shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace journey
