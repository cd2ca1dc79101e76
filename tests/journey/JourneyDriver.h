// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drives the running program from inside its process as a user would: a
// click on a control found by its id, keys into a menu, and answers to the
// windows that open modally (a dialog runs its own loop, so what happens in
// it is armed beforehand and carried out from that loop).

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace journey {

class Driver : public QObject {
public:
    static Driver& Get();

    // Runs act on the first widget find returns, looked for from every event
    // loop (a dialog's own too) until timeoutMs have passed. A window that
    // never came is a failure; one still open then is rejected, so the road
    // goes on and the failure is reported.
    void When(const std::string& what, std::function<QWidget*()> find, std::function<void(QWidget*)> act,
              int timeoutMs = 30000);
    // Waits until everything armed has happened (or timed out).
    bool Settle(int timeoutMs = 30000);
    // The failures so far ("timed out: what"), and forgets them.
    std::vector<std::string> TakeFailures();

private:
    struct Expectation {
        std::string what;
        std::function<QWidget*()> find;
        std::function<void(QWidget*)> act;
        qint64 deadline = 0;
    };
    void Poll();

    std::vector<Expectation> m_pending;
    std::vector<std::string> m_failures;
    bool m_polling = false;
};

// The visible control with that id inside root (a skinned button or window).
QWidget* FindControl(QWidget* root, int id);
// A mouse click in the middle of the control with that id; false when it
// is missing, hidden or disabled.
bool Click(QWidget* root, int id);
// A click at a point of a widget (press, release), as QTest does.
void ClickAt(QWidget* widget, QPoint at);
// A drag with the left button from one point of a widget to another.
void Drag(QWidget* widget, QPoint from, QPoint to);
// The application's top-level windows.
std::vector<QWidget*> QApplicationTopLevels();
// The visible top-level window of type T, or null.
template <class T>
T* TopLevel()
{
    for (QWidget* top : QApplicationTopLevels())
        if (auto* found = dynamic_cast<T*>(top); found && found->isVisible())
            return found;
    return nullptr;
}
// The visible widget of type T anywhere (a top level or a child of one).
template <class T>
T* Visible()
{
    for (QWidget* top : QApplicationTopLevels()) {
        if (!top->isVisible())
            continue;
        if (auto* found = dynamic_cast<T*>(top))
            return found;
        for (T* child : top->findChildren<T*>())
            if (child->isVisible())
                return child;
    }
    return nullptr;
}
// Lets the event loop run for ms.
void Wait(int ms);
// Waits until the condition holds (tests/WaitFor.h); false after timeoutMs.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000);
// The whole screen into dir/name.png, or only the part area of it; false
// when nothing was written.
bool Shoot(const QString& dir, const QString& name, const QRect& area = {});
// Ends a program run made by a test: the window hidden, the program's end
// run as on quitting, the program gone.
template <class App>
void EndRun(std::unique_ptr<App>& app)
{
    if (!app)
        return;
    if (auto* wnd = app->MainWnd())
        wnd->hide();
    app->Finish();
    app.reset();
}

} // namespace journey
