// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/qt/CDSVideoPlayer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <string>

#include "media/qt/CSoundOutput.h"

// Pictures decoded ahead of the clock, and sound kept ahead of the output.
static constexpr size_t kMinQueue = 3;
// The decode loop stops at 48 queued pictures even while the sound is short of its 400 ms, so the
// memory held by pictures stays bounded.
static constexpr size_t kMaxQueue = 48;
static constexpr int kAudioAheadMs = 400;
// Samples are 16 bits, hence the 2; integer division, so at 44100 Hz stereo this is 176400 / 1000
// = 176 bytes, and 400 ms ahead is 70400 bytes.
static constexpr qsizetype kBytesPerMs = CClipDecoder::kSampleRate * CClipDecoder::kChannels * 2 / 1000;

CDSVideoPlayer::CDSVideoPlayer(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the whole rectangle black before drawing, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The timer is what moves pictures forward while running; a precise timer keeps ticks near 10
    // ms apart.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CDSVideoPlayer::Tick);
}

CDSVideoPlayer::~CDSVideoPlayer()
{
    Release();
}

bool CDSVideoPlayer::Create(uint32_t style, int x, int y, int width, int height, QWidget* parent)
{
    setParent(parent);
    setGeometry(x, y, width, height);
    setVisible(style & kVisible);
    return true;
}

// A clip that opens is left stopped with no picture shown until SeekTo or a tick supplies one.
bool CDSVideoPlayer::Open(const QString& path)
{
    if (m_state == kRunning || m_state == kPaused)
        Stop();
    Release();
    // On failure Release has already run, so the previous clip is gone and the state is kNoFile.
    if (!m_decoder.Open(path))
        return false;
    m_path = path;
    m_ready = true;
    m_state = kStopped;
    m_baseMs = 0;
    return true;
}

bool CDSVideoPlayer::OpenAndCue(const QString& path)
{
    if (!Open(path))
        return false;
    SeekTo(0);
    return true;
}

int64_t CDSVideoPlayer::Clock() const
{
    // While paused or stopped the clock is frozen at m_baseMs; Pause and SeekTo are what move the
    // base.
    if (m_state == kRunning && m_started.isValid())
        return m_baseMs + m_started.elapsed();
    return m_baseMs;
}

int64_t CDSVideoPlayer::Position() const
{
    const int64_t duration = Duration();
    const int64_t clock = Clock();
    // Tick keeps running one frame step past the last picture before ending, so the clock can pass
    // the duration: with a duration of 10000 and a clock of 10030 this reports 10000. An unknown
    // duration of 0 reports the raw clock.
    return duration > 0 ? std::min(clock, duration) : clock;
}

int64_t CDSVideoPlayer::Duration() const
{
    return m_ready ? m_decoder.DurationMs() : 0;
}

int CDSVideoPlayer::GetState() const
{
    return m_ready ? m_state : kNoFile;
}

void CDSVideoPlayer::FillQueue()
{
    // Decodes while under 48 pictures and either under 3 pictures or under 400 ms of sound: with 3
    // pictures but 100 ms of sound it keeps decoding. NextFrame appends each frame's sound to
    // m_audio.
    while (!m_inputEnded && m_queue.size() < kMaxQueue
           && (m_queue.size() < kMinQueue || m_audio.size() < kAudioAheadMs * kBytesPerMs)) {
        Frame frame;
        if (!m_decoder.NextFrame(frame.image, frame.timeMs, m_audio)) {
            m_inputEnded = true;
            break;
        }
        // Step is the gap to the previous timestamp, held to 1..1000 ms: times 920 then 960 give
        // 40. A timestamp that does not move forward keeps the old step.
        if (frame.timeMs > m_lastFrameMs)
            m_frameStepMs = std::clamp<int64_t>(frame.timeMs - m_lastFrameMs, 1, 1000);
        m_lastFrameMs = std::max(m_lastFrameMs, frame.timeMs);
        m_queue.push_back(std::move(frame));
    }
    // Without a sink the sound is dropped so m_audio cannot grow; the sound condition above then
    // always holds, and each call decodes up to 48 pictures.
    if (!m_sink)
        m_audio.clear();
}

void CDSVideoPlayer::Tick()
{
    if (m_state != kRunning)
        return;
    // Sound is topped up before pictures are chosen, so the output keeps being fed even on ticks
    // that show nothing new.
    FillQueue();
    FeedAudio();
    const int64_t clock = Clock();
    bool changed = false;
    // Every due picture is popped and only the latest is kept: with a clock of 120 and queued
    // times 40, 80, 120, 160, the 120 picture is shown and 160 waits.
    while (!m_queue.empty() && m_queue.front().timeMs <= clock) {
        m_current = std::move(m_queue.front().image);
        m_queue.pop_front();
        changed = true;
    }
    if (changed)
        update();
    // The end: every picture shown and the last one's time over.
    if (m_inputEnded && m_queue.empty() && clock >= m_lastFrameMs + m_frameStepMs)
        OnEnd();
}

void CDSVideoPlayer::OnEnd()
{
    const bool repeat = m_repeat;
    if (repeat) {
        // SeekTo leaves the player stopped at 0, so PlayFrom below starts the timer, sound and
        // clock afresh.
        SeekTo(0);
        PlayFrom(true);
    } else {
        Stop();
    }
    // Emitted after the rewind or stop, so a handler sees the player already back at the start.
    emit Completed();
}

bool CDSVideoPlayer::PlayFrom(bool repeat)
{
    if (!m_ready)
        return false;
    // The repeat mode changes even when already running; playback itself is not restarted then.
    m_repeat = repeat;
    if (m_state == kRunning)
        return true;
    m_state = kRunning;
    m_started.start();
    StartAudio();
    m_timer.start();
    // Ticking at once lets a clip cued at its end complete inside this call, which PlayToEnd
    // relies on.
    Tick();
    return true;
}

void CDSVideoPlayer::Pause()
{
    if (m_state != kRunning)
        return;
    // The elapsed time is folded into the base before leaving kRunning, since Clock adds it only
    // while running.
    m_baseMs = Clock();
    m_state = kPaused;
    m_timer.stop();
    if (m_sink)
        m_sink->Suspend();
}

void CDSVideoPlayer::Resume()
{
    if (m_state != kPaused)
        return;
    m_state = kRunning;
    // Restarting the elapsed timer keeps the paused time out of the clock.
    m_started.start();
    if (m_sink)
        m_sink->Resume();
    m_timer.start();
}

void CDSVideoPlayer::Stop()
{
    if (!m_ready)
        return;
    m_timer.stop();
    StopAudio();
    m_state = kStopped;
    // Stopping rewinds.
    SeekTo(0);
}

bool CDSVideoPlayer::SeekTo(int64_t ms)
{
    if (!m_ready)
        return false;
    m_timer.stop();
    StopAudio();
    m_state = kStopped;
    m_queue.clear();
    m_audio.clear();
    m_inputEnded = false;
    QImage frame;
    int64_t frameMs = 0;
    const int64_t duration = Duration();
    // Clamps the target: with a duration of 5000, 7000 becomes 5000 and -20 becomes 0; with no
    // known duration any non-negative target passes.
    const int64_t wanted = std::clamp<int64_t>(ms, 0, duration > 0 ? duration : std::max<int64_t>(ms, 0));
    const bool ok = m_decoder.SeekMs(wanted, frame, frameMs);
    if (ok) {
        m_current = frame;
        m_lastFrameMs = frameMs;
    }
    // The clock starts at the later of the target and the picture found: wanting 1000 and getting
    // a picture at 1040 gives 1040, a picture at 960 gives 1000. A failed seek keeps the old
    // picture and sets the clock to 0.
    m_baseMs = ok ? std::max(wanted, frameMs) : 0;
    update();
    return ok;
}

void CDSVideoPlayer::SetSoundOn(bool on)
{
    // Kept so a sink opened later by StartAudio gets the same volume.
    m_soundOn = on;
    if (m_sink)
        m_sink->SetVolume(on ? 1.0 : 0.0);
}

void CDSVideoPlayer::Release()
{
    m_timer.stop();
    StopAudio();
    m_decoder.Close();
    m_queue.clear();
    m_audio.clear();
    m_current = QImage();
    // m_repeat and m_soundOn survive, so the next clip keeps those settings.
    m_ready = false;
    m_state = kNoFile;
    m_inputEnded = false;
    m_lastFrameMs = 0;
    m_baseMs = 0;
}

void CDSVideoPlayer::StartAudio()
{
    if (m_sink || !m_decoder.HasAudio())
        return;
    // Without an output the clip plays silent.
    std::string error;
    // The exact decoder format is asked for, because the decoded bytes are written to the output
    // as they are.
    m_sink = CSoundOutput::Open({ CClipDecoder::kSampleRate, CClipDecoder::kChannels }, true, error);
    if (!m_sink)
        return;
    m_sink->SetVolume(m_soundOn ? 1.0 : 0.0);
    m_audioOut = m_sink->StartPushing();
    if (!m_audioOut) {
        // Dropping the sink makes FeedAudio skip and FillQueue discard the decoded sound.
        m_sink.reset();
        m_audioOut = nullptr;
    }
}

void CDSVideoPlayer::StopAudio()
{
    if (m_sink)
        m_sink->Stop();
    m_sink.reset();
    // The device belongs to the sink, so the pointer must not outlive it.
    m_audioOut = nullptr;
}

void CDSVideoPlayer::FeedAudio()
{
    if (!m_sink || !m_audioOut || m_audio.isEmpty())
        return;
    const qsizetype room = std::min<qsizetype>(qsizetype(m_sink->BytesFree()), m_audio.size());
    if (room <= 0)
        return;
    // Writes only whole 4-byte groups: room for 1023 bytes writes 1020. Whatever is not written
    // stays at the front of m_audio for the next tick.
    const qint64 written = m_audioOut->write(m_audio.constData(), room & ~qsizetype(3));
    if (written > 0)
        m_audio.remove(0, written);
}

bool CDSVideoPlayer::PlayToEnd(int limitMs)
{
    if (!m_ready)
        return false;
    m_endingClick.reset();
    QEventLoop loop;
    bool completed = false;
    // Connected first: a clip cued at its end completes at once.
    const auto done = connect(this, &CDSVideoPlayer::Completed, &loop, [&] {
        completed = true;
        loop.quit();
    });
    PlayFrom(false);
    if (completed) {
        disconnect(done);
        return true;
    }
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A negative limit counts as 0, ending the wait on the loop's first turn.
    limit.start(std::max(0, limitMs));
    m_waiting = &loop;
    // Filtering the whole application makes a key or click anywhere end the wait.
    QCoreApplication::instance()->installEventFilter(this);
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(this);
    m_waiting = nullptr;
    disconnect(done);
    // An early end by key, click or limit stops and rewinds the player; a completed clip has
    // already been stopped by OnEnd.
    if (!completed)
        Stop();
    return completed;
}

bool CDSVideoPlayer::eventFilter(QObject* watched, QEvent* event)
{
    // The press is swallowed so it reaches nothing else; a click's global position is kept for
    // EndingClick.
    if (m_waiting && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)) {
        if (event->type() == QEvent::MouseButtonPress)
            m_endingClick = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        m_waiting->quit();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CDSVideoPlayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_current.isNull())
        return;
    // Letterboxed and centred: a 320x240 picture in a 640x400 window scales to 533x400 and is
    // drawn at x 53, y 0. Smoothing is used only when the size changes.
    QSize size = m_current.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, size != m_current.size());
    painter.drawImage(target, m_current);
}
