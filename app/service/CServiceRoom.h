// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Service room: the program's settings on five pages. Each clickable
// label shows one stored setting and a click moves it to its next value;
// the values are written when the user leaves through a room selector or
// the close button, and nothing is applied here: every setting takes effect
// where it is next read. It shows no 3D window.

#include <array>
#include <memory>
#include <vector>

#include "app/room/CVTRoom.h"

class CMailPrefDlg;
class CTButton;
class CTStatic;
class CToolTipWnd;

class CServiceRoom : public CVTRoom {
    Q_OBJECT
public:
    enum Id : int {
        kTrans = 4000, kPlaySound = 4001, kTipLevel = 4002,
        kPageGeneral = 4003, kPageConvert = 4004, kPage3D = 4005, kPageVideo = 4006, kPageSound = 4007,
        kTQuality = 4008, kHWAcc = 4009, kAdjustI = 4011, kUseMAPI = 4012, kMailSettings = 4013, kAutoMask = 4014,
        kAbout = 1054, kHelp = 1046,
    };
    enum Page : int { kSound = 0, kVideo = 1, k3D = 2, kGeneral = 3, kConvert = 4 };
    // Gap between the transitions label and the quality label below it.
    static constexpr int kQualityGap = 8;
    // Gap between the General page's card (round the e-mail switch) and the
    // mail settings button below it.
    static constexpr int kMailButtonGap = 12;

    explicit CServiceRoom(const CRoomContext& context);
    ~CServiceRoom() override;

    const char* RoomName() const override { return "ServiceRoom"; }
    char Code() const override { return 'p'; }
    bool Shows3DWindow() const override { return false; }

    // The working value of a label's setting (by control id).
    int Value(int id) const;
    int Page() const { return m_page; }
    CTStatic* Label(int id) const;
    CTButton* Button(int id) const;
    // Reads the seven values from the settings, or writes them back and
    // saves their sections.
    void Exchange(bool write);
    // A click on a clickable label: next value, its text, its effects.
    void Step(int id);
    void ShowPage(int page);

    void OnTCommand(int id, int code, QWidget* control) override;

protected:
    bool CreateControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // What the machine offers; tests replace them.
    virtual bool SoundReady() const;
    virtual bool ClipsPresent() const;
    virtual bool HardwareUsable() const;
    virtual bool MailProgramPresent() const;
    // Runs the mail settings dialog; tests answer it without a modal loop.
    virtual int RunMailSettings(CMailPrefDlg& dialog);

public:
    struct Setting;

private:
    const Setting* Find(int id) const;
    int& Ref(int id);
    void ShowValue(int id);
    void StepBack(int id);
    void ApplyEffects(int id);
    void OpenMailSettings();
    void RunPageRule(int page);
    void ShowLabels(int page, bool show);
    CTButton* MakeButton(const char* record, int id);
    CTStatic* MakeLabel(const char* record, int id);
    // The rounded card behind the page's switches, fitted to them.
    void PlaceCard(int page, bool show);

    // Working values: PlayVideo, VideoQuality, PlaySound, ToolTipLevel,
    // UseMAPI, HWAcceleration, AdjustIllumination, AutoMask.
    int m_playVideo = 1;
    int m_videoQuality = 1;
    int m_playSound = 1;
    int m_toolTipLevel = 2;
    int m_useMAPI = 0;
    int m_hwAcceleration = 0;
    int m_adjustIllumination = 1;
    int m_autoMask = 1;
    int m_page = kGeneral;

    std::vector<std::unique_ptr<CTButton>> m_buttons;
    std::vector<std::unique_ptr<CTStatic>> m_labels;
    CTStatic* m_warning = nullptr;
    CTStatic* m_pageTitle = nullptr;
    std::unique_ptr<CTStatic> m_card;
    std::unique_ptr<CToolTipWnd> m_toolTips;
    bool m_toolTipsActive = false;
};
