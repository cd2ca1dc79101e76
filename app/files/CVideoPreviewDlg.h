// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialog that shows a freshly written video: the player, a position
// slider in steps of 500 ms, play, pause and stop buttons, the position and
// total time, and a repeat switch kept in the settings ("PlayRepetetive").
// It opens at the video's size, halved until it fits the screen.

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <memory>

class CAppSettings;
class CDSVideoPlayer;
class CXRFile;
class QLabel;
class QSlider;
class QToolButton;

class CVideoPreviewDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids of the buttons and the repeat command.
    enum : int { kPlay = 1037, kPause = 1038, kStop = 1039, kRepeat = 32 };
    static constexpr int kSliderUnitMs = 500;
    static constexpr int kUpdateMs = 250;

    // settings: where "PlayRepetetive" is kept (null: the profile directly).
    CVideoPreviewDlg(QWidget* parent, CXRFile* file, const QString& fileName, CAppSettings* settings = nullptr);
    ~CVideoPreviewDlg() override;

    // "%2d:%02d:%02d" of a time in milliseconds.
    static QString TimeText(int64_t ms);
    // The dialog's size for a video: the video plus the frame around it,
    // halved (both sides) while wider than the screen, then while higher.
    static QSize FitSize(QSize video, QSize extra, QSize screen);

    CDSVideoPlayer* Player() const { return m_player.get(); }
    QSlider* Slider() const { return m_slider; }
    QToolButton* Button(int id) const;
    QLabel* PositionLabel() const { return m_position; }
    QLabel* TotalLabel() const { return m_total; }
    bool IsRepeating() const { return m_repeat; }
    void SetRepeating(bool repeat);
    // The buttons, times and slider from the player's state.
    void UpdateDisplay();
    // The commands of the buttons.
    void OnCommand(int id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void OnSliderAction(int action);
    void LayOut();

    CXRFile* m_file;
    CAppSettings* m_settings;
    QString m_fileName;
    std::unique_ptr<CDSVideoPlayer> m_player;
    QSlider* m_slider = nullptr;
    QToolButton* m_play = nullptr;
    QToolButton* m_pause = nullptr;
    QToolButton* m_stop = nullptr;
    QToolButton* m_repeatButton = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_name = nullptr;
    QTimer m_timer;
    bool m_repeat = false;
    bool m_follow = true;
    bool m_closed = false;
};
