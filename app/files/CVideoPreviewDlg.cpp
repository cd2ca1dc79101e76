// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/CVideoPreviewDlg.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include "app/settings/CAppSettings.h"
#include "app/look/CDialogLook.h"
#include "container/CXRFile.h"
#include "media/qt/CDSVideoPlayer.h"
#include "platform/CProfile.h"
#include "skin/CUiPrompts.h"

// Layout of the dialog's face.
static constexpr int kMargin = 2;
// Gap between the three transport buttons.
static constexpr int kButtonGap = 2;
// Space below the button row.
static constexpr int kBottomGap = 8;
static constexpr int kButtonSize = 28;
static constexpr int kLabelHeight = 18;
static constexpr int kSliderHeight = 24;
static constexpr int kExtraHeight = 22;
// Lower bound for the window. FitSize's result is raised to it as well, so a tiny or unopened
// video still gets a usable face.
static constexpr QSize kMinimumSize(160, 200);

// Looks up a text of the container and falls back to the key itself. A missing text therefore
// shows its key name instead of an empty tooltip.
static QString Text(CXRFile* file, const char* key)
{
    std::string text;
    if (file && file->LoadText(key, text) == CXRFile::Ok)
        return QString::fromStdString(text);
    return QString::fromLatin1(key);
}

CVideoPreviewDlg::CVideoPreviewDlg(QWidget* parent, CXRFile* file, const QString& fileName, CAppSettings* settings)
    : QDialog(parent)
    , m_file(file)
    , m_settings(settings)
    , m_fileName(fileName)
{
    setWindowTitle(fileName);
    setMinimumSize(kMinimumSize);
    // The dialogs' look, with the transport buttons at the face's own size.
    CDialogLook::Apply(this);
    // Appended after CDialogLook::Apply so the look's rules stay. The zero minimums let the fixed
    // 28-pixel button size hold.
    setStyleSheet(styleSheet() + QStringLiteral("QToolButton { min-width: 0; min-height: 0; padding: 0; }"));
    // Taken from the application settings when given, otherwise read from the profile's video
    // section. Only the value 1 turns repeat on.
    m_repeat = (m_settings ? m_settings->video.playRepetetive
                           : CVideoSectionSettings::Load(CProfile()).playRepetetive)
        == 1;

    // Each button carries its id as the "controlId" property and sends its clicks to OnCommand,
    // the same path a command id takes from outside.
    auto makeButton = [this](int id, QStyle::StandardPixmap icon) {
        auto* button = new QToolButton(this);
        button->setIcon(style()->standardIcon(icon));
        button->setProperty("controlId", id);
        button->setFixedSize(kButtonSize, kButtonSize);
        connect(button, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
        return button;
    };
    m_stop = makeButton(kStop, QStyle::SP_MediaStop);
    m_play = makeButton(kPlay, QStyle::SP_MediaPlay);
    m_pause = makeButton(kPause, QStyle::SP_MediaPause);
    // The repeat switch: a toggle beside the transport buttons, its text
    // as the tooltip.
    m_repeatButton = new QToolButton(this);
    m_repeatButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_repeatButton->setToolTip(Text(file, "IDS_VIDDLG_REPETITIVE"));
    m_repeatButton->setFixedSize(kButtonSize, kButtonSize);
    m_repeatButton->setCheckable(true);
    m_repeatButton->setChecked(m_repeat);
    m_repeatButton->setProperty("controlId", int(kRepeat));
    // A click toggles the checkable button itself. OnCommand then flips m_repeat through
    // SetRepeating, which sets the checked state to match.
    connect(m_repeatButton, &QToolButton::clicked, this, [this] { OnCommand(kRepeat); });

    m_position = new QLabel(this);
    m_total = new QLabel(this);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_name = new QLabel(QFileInfo(fileName).fileName(), this);
    m_name->setAlignment(Qt::AlignCenter);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setTracking(true);
    // actionTriggered arrives for clicks on the groove and for keys. OnSliderAction puts its own
    // step in place and seeks.
    connect(m_slider, &QSlider::actionTriggered, this, &CVideoPreviewDlg::OnSliderAction);
    // While the knob is held, the timer stops moving it, so the player position does not fight the
    // mouse.
    connect(m_slider, &QSlider::sliderPressed, this, [this] { m_follow = false; });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        // A drag seeks only once, on release: slider value × 500 ms.
        if (m_player)
            m_player->SeekTo(int64_t(m_slider->value()) * kSliderUnitMs);
        m_follow = true;
        UpdateDisplay();
    });

    m_player = std::make_unique<CDSVideoPlayer>();
    // The geometry given here is provisional. LayOut places the player on every resize.
    m_player->Create(CDSVideoPlayer::kChild | CDSVideoPlayer::kVisible, 2, 2, 98, 98, this);
    // 320 x 240 stays the sizing basis when the file cannot be opened. The player is hidden but
    // kept, so Duration and GetState are still asked.
    QSize video(320, 240);
    if (m_player->OpenAndCue(fileName)) {
        video = m_player->NaturalSize();
    } else {
        CPromptMessage message;
        message.titleKey = QStringLiteral("IDS_WARNING");
        message.textKey = QStringLiteral("IDS_VIDEO_COULD_NOT_BE_OPENED");
        message.detail = fileName;
        CUiPrompts::Current().Message(this, message);
        m_player->hide();
    }
    // The slider counts half seconds, its ends included.
    const int range = int(m_player->Duration() / kSliderUnitMs);
    m_slider->setRange(0, range);
    m_slider->setSingleStep(std::max(1, range / 100));
    m_slider->setPageStep(std::max(1, range / 100));

    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // The space around the video: the frame, the button row, the labels, the slider, a margin and
    // the title bar.
    const QSize extra(2 * frame + 4, kButtonSize + kLabelHeight + kSliderHeight + 2 * frame + kExtraHeight
                                          + style()->pixelMetric(QStyle::PM_TitleBarHeight));
    QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    // A 1920 x 1080 screen is assumed when none is found.
    const QSize screenSize = screen ? screen->size() : QSize(1920, 1080);
    resize(FitSize(video, extra, screenSize).expandedTo(kMinimumSize));

    // The display is filled once before the timer starts, so the times and buttons are right at
    // once and are then refreshed every 250 ms.
    m_follow = true;
    UpdateDisplay();
    connect(&m_timer, &QTimer::timeout, this, &CVideoPreviewDlg::UpdateDisplay);
    m_timer.start(kUpdateMs);
}

CVideoPreviewDlg::~CVideoPreviewDlg()
{
    // Routes destruction through done, so the player is stopped and the repeat value is stored
    // even when the dialog never closed through done. m_closed keeps that from running twice.
    done(result());
}

QString CVideoPreviewDlg::TimeText(int64_t ms)
{
    // Negative times show as zero. 3,725,000 ms gives hours 1, minutes 62 % 60 = 2 and seconds
    // 3725 % 60 = 5, which is " 1:02:05", the hours padded with a space.
    ms = std::max<int64_t>(0, ms);
    return QString::asprintf("%2d:%02d:%02d", int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60));
}

QSize CVideoPreviewDlg::FitSize(QSize video, QSize extra, QSize screen)
{
    int w = video.width() + extra.width();
    int h = video.height() + extra.height();
    // 1280 x 720 plus 10 x 130 of extra on a 1024 x 768 screen is 1290 x 850; one halving gives
    // 645 x 425, which fits. The "> 1" stops halving at 1 so a zero-sized screen cannot loop
    // forever.
    while (w > screen.width() && w > 1) {
        w /= 2;
        h /= 2;
    }
    while (h > screen.height() && h > 1) {
        w /= 2;
        h /= 2;
    }
    return QSize(w, h);
}

QToolButton* CVideoPreviewDlg::Button(int id) const
{
    switch (id) {
    case kPlay: return m_play;
    case kPause: return m_pause;
    case kStop: return m_stop;
    case kRepeat: return m_repeatButton;
    default: return nullptr;
    }
}

void CVideoPreviewDlg::SetRepeating(bool repeat)
{
    // Running playback is stopped because the repeat flag is only passed to the player by
    // PlayFrom. The new mode applies from the next Play.
    if (m_player && m_player->GetState() == CDSVideoPlayer::kRunning)
        m_player->Stop();
    m_repeat = repeat;
    m_repeatButton->setChecked(repeat);
    UpdateDisplay();
}

void CVideoPreviewDlg::OnCommand(int id)
{
    // After done has released the player, the buttons do nothing.
    if (!m_player)
        return;
    switch (id) {
    case kPlay: m_player->PlayFrom(m_repeat); break;
    case kPause:
        // Pause and resume on the one button.
        if (m_player->GetState() == CDSVideoPlayer::kPaused)
            m_player->Resume();
        else
            m_player->Pause();
        break;
    case kStop: m_player->Stop(); break;
    case kRepeat: SetRepeating(!m_repeat); break;
    default: break;
    }
    // Refreshed at once instead of waiting up to 250 ms for the timer.
    UpdateDisplay();
}

void CVideoPreviewDlg::UpdateDisplay()
{
    if (!m_player)
        return;
    const int state = m_player->GetState();
    const bool running = state == CDSVideoPlayer::kRunning;
    const bool paused = state == CDSVideoPlayer::kPaused;
    const bool stopped = state == CDSVideoPlayer::kStopped;
    // Play works from paused or stopped, Pause works while running or paused (to resume), and Stop
    // only while running.
    m_play->setEnabled(paused || stopped);
    m_pause->setEnabled(running || paused);
    m_stop->setEnabled(running);
    m_position->setText(TimeText(m_player->Position()));
    m_total->setText(TimeText(m_player->Duration()));
    // The knob follows playback unless it is held, or m_follow is off between press and release.
    if (m_follow && !m_slider->isSliderDown())
        m_slider->setValue(int(m_player->Position() / kSliderUnitMs));
}

void CVideoPreviewDlg::OnSliderAction(int action)
{
    const int range = m_slider->maximum();
    // Single and page steps are both 1% of the range, at least 1 unit. A range of 1000 steps by 10
    // units, that is 5 seconds, and is clamped to 0..range.
    const int step = std::max(1, range / 100);
    int value = m_slider->value();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd: value = std::min(range, value + step); break;
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub: value = std::max(0, value - step); break;
    // The ends are slider units too: the start, and the whole length.
    case QAbstractSlider::SliderToMinimum: value = 0; break;
    case QAbstractSlider::SliderToMaximum: value = range; break;
    default: return;  // dragging: the release seeks
    }
    // The slider tracks, so moving the knob also sets its value. The player then seeks to value ×
    // 500 ms.
    m_slider->setSliderPosition(value);
    if (m_player)
        m_player->SeekTo(int64_t(value) * kSliderUnitMs);
    UpdateDisplay();
}

void CVideoPreviewDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayOut();
}

void CVideoPreviewDlg::LayOut()
{
    const int w = width();
    const int h = height();
    // Laid out from the bottom up: the button row 8 pixels above the bottom, the labels above it,
    // then the slider, and the player fills what is left at the top.
    const int buttonsTop = h - kBottomGap - kButtonSize;
    const int rowWidth = 3 * kButtonSize + 2 * kButtonGap;
    // The three transport buttons are centred: the row is 3 × 28 + 2 × 2 = 88 wide, so on a
    // 320-pixel face it starts at x = 116.
    int x = (w - rowWidth) / 2;
    for (QToolButton* button : { m_stop, m_play, m_pause }) {
        button->move(x, buttonsTop);
        x += kButtonSize + kButtonGap;
    }
    m_repeatButton->move(w - kMargin - kButtonSize, buttonsTop);
    const int labelsTop = buttonsTop - kLabelHeight - 2;
    // Position, name and total time each take a third of the width between the margins.
    const int third = (w - 2 * kMargin) / 3;
    m_position->setGeometry(kMargin, labelsTop, third, kLabelHeight);
    m_name->setGeometry(kMargin + third, labelsTop, third, kLabelHeight);
    m_total->setGeometry(w - kMargin - third, labelsTop, third, kLabelHeight);
    const int sliderTop = labelsTop - kSliderHeight;
    m_slider->setGeometry(kMargin, sliderTop, w - 2 * kMargin, kSliderHeight);
    if (m_player)
        m_player->setGeometry(kMargin, kMargin, w - 2 * kMargin, std::max(1, sliderTop - 2 * kMargin));
}

void CVideoPreviewDlg::done(int result)
{
    // done can run twice, from closing and again from the destructor. The teardown runs only the
    // first time.
    if (!m_closed) {
        m_closed = true;
        m_timer.stop();
        if (m_player && m_player->GetState() == CDSVideoPlayer::kRunning)
            m_player->Stop();
        // Released here, so UpdateDisplay, OnCommand and a late timer tick return at their null
        // checks.
        m_player.reset();
        if (m_settings) {
            // Only this value: the rest of the section belongs to the
            // video export, which may have changed it meanwhile.
            m_settings->video.playRepetetive = m_repeat ? 1 : 0;
        }
        {
            // The profile is written as well, whether or not settings were given. The section is
            // loaded first, so every other value in it is written back unchanged.
            CProfile profile;
            CVideoSectionSettings video = CVideoSectionSettings::Load(profile);
            video.playRepetetive = m_repeat ? 1 : 0;
            video.Store(profile);
            profile.Sync();
        }
    }
    // When done runs from the destructor after the dialog was already closed and hidden, the base
    // done is skipped.
    if (isVisible())
        QDialog::done(result);
}
