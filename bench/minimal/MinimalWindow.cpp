// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest Qt program with a window: an empty 800 x 600 QWidget that
// ends once it has been painted, printing the moment of that paint on the
// monotonic clock ("painted at monotonic N us"). bench_App starts it beside
// the program to compare the time from process start to a painted window;
// with --stay it stays open (for its resident memory).

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

long long MonotonicMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class Window : public QWidget {
public:
    explicit Window(bool stay) : m_stay(stay) {}

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // After this round of painting has reached the screen.
            QTimer::singleShot(0, this, [this] {
                std::fprintf(stderr, "painted at monotonic %lld us\n", MonotonicMicroseconds());
                if (!m_stay)
                    QCoreApplication::exit(0);
            });
        }
        return handled;
    }

private:
    bool m_stay;
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Window window(argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--stay"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
