// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Ziruruz room: the head is deformed by twenty shape effects and lit by
// ten light presets (ten buttons in three sets), posed with the camera
// controls, stored as keyframes in the sixteen slots of the film strip,
// played, and exported (picture, video, VRML world, print) by the room's
// commands (CZiruruzExports).
//
// Effect button k (1..10) of set s (1..3) has the command id
// 40100 + 5 (k - 1) + (s - 1) and stands for effect (s - 1) * 10 + k:
// shape effect type k - 1 in set 1, 10 + k - 1 in set 2, light preset
// k - 1 in set 3.

#include <memory>
#include <vector>

#include "app/ziruruz/CFilmStripView.h"
#include "app/room/CVTRoom.h"
#include "app/ziruruz/CZiruruzExports.h"
#include "skin/CToolTipWnd.h"

class CCameraControls;
class CKXMenu;
class CTButton;
class CTSlider;
class CTStatic;
class CTToggleButton;
class CTVTProgress;

class CZiruruzRoom : public CVTRoom {
    Q_OBJECT
public:
    enum Id : int {
        kEffectBase = 40100,
        kSet1 = 40020, kSet2 = 40021, kSet3 = 40022,
        kPrint = CZiruruzExports::kPrint, kMail = 40004, kFile = 40005,
        kPlay = 40050, kFilmIn = 40052, kFilmOut = 40053, kFilmDelete = 40054,
        kScrollLeft = 40055, kScrollRight = 40056,
        kFpsSlider = 40057, kEffectSlider = 40058,
        kPreviewLeft = CFilmStripView::kLeft, kPreviewRight = CFilmStripView::kRight,
        kPreviewMiddle = CFilmStripView::kMiddle, kSlotNumber = CFilmStripView::kNumber,
        kReset = 989, kProgress = 2500, kAbout = 1054, kHelp = 1046,
        // Menu commands.
        kSaveVrml = CZiruruzExports::kSaveVrml, kSaveImage = CZiruruzExports::kSaveImage,
        kWriteVideo = CZiruruzExports::kWriteVideo, kSaveProject = CZiruruzExports::kSaveProject,
        kSaveProjectAs = CZiruruzExports::kSaveProjectAs, kMailImage = CZiruruzExports::kMailImage,
        kMailVrml = CZiruruzExports::kMailVrml,
    };

    explicit CZiruruzRoom(const CRoomContext& context);
    ~CZiruruzRoom() override;

    const char* RoomName() const override { return "ZiruruzRoom"; }
    char Code() const override { return 'l'; }
    bool Shows3DWindow() const override { return true; }

    // The command id of effect button k (1..10) in set (1..3).
    static int EffectButtonId(int button, int set) { return kEffectBase + 5 * (button - 1) + (set - 1); }
    // The button and set of an effect button's id; false for other ids.
    static bool DecodeEffectId(int id, int& button, int& set);
    // The effect number of button k in set s.
    static int EffectNumber(int button, int set) { return (set - 1) * 10 + button; }

    void OnTCommand(int id, int code, QWidget* control) override;
    int OnTXYChanged(int wParam, QWidget* control) override;
    int OnTSliderChanged(int wParam, QWidget* control) override;
    void OnRoomClose() override;

    // The control with that id (effect buttons by their current id), or null.
    QWidget* Control(int id) const;
    CTButton* EffectButton(int button) const;
    CTSlider* EffectSlider() const { return m_effectSlider.get(); }
    CTSlider* FpsSlider() const { return m_fpsSlider.get(); }
    CTVTProgress* Progress() const { return m_progress.get(); }
    CTVTProgress* LoadingDisplay() const override { return m_progress.get(); }
    // Playback stops before a project key saves or closes.
    void PrepareForProjectCommand() override;
    CCameraControls& Camera() const { return *m_camera; }
    bool IsPlaying() const { return m_playing; }

    // The room's tools on or off (the "object" rule of every control, the
    // film-strip limits, the play and e-mail rules).
    void EnableControls(bool on);
    // Shows slot n in the film strip's previews and counter.
    void ShowStripSlot(int slot);
    // The strip's pictures are drawn again for the screen's new ratio.
    void Rescale(double scale) override;
    // Puts the highest filled keyframe into the view with its amounts.
    void ShowLastKeyframe();
    // The effect slider's value stored as the object's effect amount.
    void StoreSliderAsObjectAmount();

protected:
    void OnViewCameraMoved() override;
    void OnViewResetAsked() override;
    const char* View3DRecord() const override { return "LR3DWnd"; }
    bool CreateControls() override;
    // Shows a menu at (global) and returns the chosen id (0: none).
    virtual int ChooseFromMenu(CKXMenu& menu, QPoint at);
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CTButton* AddButton(const char* record, int id, std::unique_ptr<CTButton> button = nullptr);
    bool CreateFilmStrip();
    void SetTips();
    void SetTip(QWidget* control, const char* key);

    void ChooseEffect(int button);
    void ChooseSet(int set);
    void OnEffectStrength();
    void ScrollLeft();
    void ScrollRight();
    void StoreKeyframe();
    void TakeKeyframe();
    void DeleteKeyframe();
    void StartPlay();
    void StopPlay();
    void Reset();
    // Sets the effect buttons and the slider to what the head in the view
    // shows; with chooseEffect the strongest effect becomes the current one.
    void ShowPose(bool chooseEffect);
    void UpdatePlayEnable();
    void UpdateScrollLimits();
    QPoint MenuPlace(int buttonId) const;
    void ShowFileMenu();
    void ShowMailMenu();
    bool HasGeometry() const;

    std::vector<std::unique_ptr<CTButton>> m_effects;  // buttons 1..10
    std::vector<std::unique_ptr<CTButton>> m_sets;     // sets 1..3
    std::vector<std::unique_ptr<CTButton>> m_buttons;  // the rest
    std::unique_ptr<CTSlider> m_effectSlider;
    std::unique_ptr<CTSlider> m_fpsSlider;
    std::unique_ptr<CCameraControls> m_camera;
    CFilmStripView m_strip;
    std::unique_ptr<CTVTProgress> m_progress;
    std::unique_ptr<CZiruruzExports> m_exports;
    CTToggleButton* m_play = nullptr;
    CToolTipWnd m_toolTip;
    bool m_toolTipMade = false;
    bool m_playing = false;
};
