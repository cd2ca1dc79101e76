// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A child window that plays one video clip with its sound: open, cue, play
// (once, to the end, or repeating), pause, resume, stop, seek, position and
// duration. Pictures come from CClipDecoder and are drawn inside the window
// (scaled to fit, keeping their shape); the sound goes to the default
// output when there is one. The clock is monotonic: a clip plays in step
// with real time whether or not there is sound.
//
// States: kStopped (a file is open), kPaused, kRunning, kNoFile. Stop
// rewinds to the start. At the end of the clip a repeating player starts
// again from the start, any other stops.

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "media/qt/CClipDecoder.h"

class CSoundOutput;
class QEventLoop;
class QIODevice;

class CDSVideoPlayer : public QWidget {
    Q_OBJECT
public:
    enum State : int { kStopped = 0, kPaused = 1, kRunning = 2, kUnreadable = 3, kNoFile = 4 };
    // Style bits of Create.
    static constexpr uint32_t kChild = 0x40000000;
    static constexpr uint32_t kVisible = 0x10000000;
    static constexpr int kTickMs = 10;

    explicit CDSVideoPlayer(QWidget* parent = nullptr);
    ~CDSVideoPlayer() override;

    // Places the window in parent; visible when the style says so.
    bool Create(uint32_t style, int x, int y, int width, int height, QWidget* parent);
    // Opens the clip (stopping what played); false when it cannot be read.
    bool Open(const QString& path);
    // Open, then show the first picture, stopped at the start.
    bool OpenAndCue(const QString& path);
    // Plays from the present place to the end, waiting (the window keeps
    // painting). A key press or mouse click, or limitMs, ends it early.
    // True when the clip reached its end.
    bool PlayToEnd(int limitMs);
    // Where (global) the mouse click that ended the last PlayToEnd was;
    // null when none did. What lies there may want the click.
    std::optional<QPoint> EndingClick() const { return m_endingClick; }
    // Plays without waiting; repeat starts again at the end.
    bool PlayFrom(bool repeat);
    void Pause();
    void Resume();
    void Stop();
    // Goes to the picture at ms and shows it; the player is stopped there.
    bool SeekTo(int64_t ms);
    int64_t Position() const;
    int64_t Duration() const;
    int GetState() const;
    // Sound at full volume or silent.
    void SetSoundOn(bool on);
    // Closes the clip.
    void Release();

    bool IsReady() const { return m_ready; }
    bool IsRepeating() const { return m_repeat; }
    QSize NaturalSize() const { return m_decoder.NaturalSize(); }
    // Whether the sound reaches an output now.
    bool HasAudioOutput() const { return m_sink != nullptr; }
    // The picture shown now.
    const QImage& CurrentFrame() const { return m_current; }
    // Advances playback to the clock (the timer calls it; tests may too).
    void Tick();

signals:
    // The clip reached its end (before it repeats or stops).
    void Completed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Frame {
        int64_t timeMs;
        QImage image;
    };
    int64_t Clock() const;
    void FillQueue();
    void StartAudio();
    void StopAudio();
    void FeedAudio();
    void OnEnd();

    CClipDecoder m_decoder;
    QString m_path;
    bool m_ready = false;
    bool m_repeat = false;
    bool m_soundOn = true;
    State m_state = kNoFile;
    QImage m_current;
    std::deque<Frame> m_queue;
    bool m_inputEnded = false;
    int64_t m_lastFrameMs = 0;
    int64_t m_frameStepMs = 40;
    // The clock: m_baseMs plus the time since m_started while running.
    QElapsedTimer m_started;
    int64_t m_baseMs = 0;
    QTimer m_timer;
    std::unique_ptr<CSoundOutput> m_sink;
    QIODevice* m_audioOut = nullptr;  // owned by the sink
    QByteArray m_audio;               // decoded, not yet handed to the sink
    QEventLoop* m_waiting = nullptr;  // PlayToEnd's loop
    std::optional<QPoint> m_endingClick;
};
