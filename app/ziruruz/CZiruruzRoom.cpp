// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ziruruz/CZiruruzRoom.h"

#include <QAccessible>
#include <QCursor>
#include <QKeyEvent>

#include "app/settings/CAppSettings.h"
#include "app/room/CCameraControls.h"
#include "app/room/CKeyframePictures.h"
#include "app/room/CZiruruzValues.h"
#include "app/mail/CMailDispatch.h"
#include "app/ziruruz/CZiruruzExports.h"
#include "container/CXRFile.h"
#include "image/CKXDib.h"
#include "project/C3DEffectArray.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "project/CPoseReader.h"
#include "render/qt/C3DWindow.h"
#include "skin/CAccessibleName.h"
#include "skin/CKXMenu.h"
#include "skin/CTButton.h"
#include "skin/CTSlider.h"
#include "skin/CTStatic.h"
#include "skin/CTToggleButton.h"
#include "skin/CTVTProgress.h"
#include "skin/CTXYSlider.h"
#include "container/CWndInfo.h"
#include "skin/SkinResources.h"

// Ten effect buttons, each showing the pictures of one of three sets, so a button stands for three
// effects.
static constexpr int kButtons = 10;
static constexpr int kFpsDefault = 50;
// The points the fps slider's curved track follows, given to SetControlPoints in CreateControls;
// kEffectCurve below does the same for the strength slider.
static const std::vector<QPoint> kFpsCurve = { { 561, 425 }, { 562, 454 }, { 563, 472 }, { 541, 507 } };
static const std::vector<QPoint> kEffectCurve = { { 147, 456 }, { 208, 471 }, { 250, 447 }, { 258, 443 } };

CZiruruzRoom::CZiruruzRoom(const CRoomContext& context)
    : CVTRoom(context)
    , m_camera(std::make_unique<CCameraControls>())
{
}

CZiruruzRoom::~CZiruruzRoom() = default;

// Turns a command id back into a 1-based button and set. Each button owns five consecutive ids
// past kEffectBase, and only the first three of them are valid. For example, kEffectBase + 12
// gives offset 12, so button 12/5+1 = 3 and set 12%5+1 = 3. kEffectBase + 8 has 8%5 = 3 and is
// refused, as is any offset of 50 or more.
bool CZiruruzRoom::DecodeEffectId(int id, int& button, int& set)
{
    const int offset = id - kEffectBase;
    if (offset < 0 || offset >= 5 * kButtons || offset % 5 > 2)
        return false;
    button = offset / 5 + 1;
    set = offset % 5 + 1;
    return true;
}

// False when the room has no 3D view at all, not only when the view is empty.
bool CZiruruzRoom::HasGeometry() const
{
    return m_context.view3D && m_context.view3D->HasGeometry();
}

// Without a button given, a plain CTButton is made; passing one lets a subclass such as the play
// toggle go through the same path. On a missing record the button is destroyed and null returned.
// The returned pointer stays valid as m_buttons grows, because the vector holds unique_ptrs.
CTButton* CZiruruzRoom::AddButton(const char* record, int id, std::unique_ptr<CTButton> button)
{
    if (!button)
        button = std::make_unique<CTButton>();
    if (button->Create(m_pFile, record, CTWnd::kVisible, this, id) != CTButton::kOk) {
        qWarning("Resource missing: %s", record);
        return nullptr;
    }
    m_buttons.push_back(std::move(button));
    return m_buttons.back().get();
}

// Returns true with no controls in a plain frame or when LREffect1 is absent, and false on any
// later missing record. In every early return m_exports and the sliders may be absent, which is
// why other methods test them before use.
bool CZiruruzRoom::CreateControls()
{
    CZiruruzValues& values = CZiruruzValues::Shared();
    values.InitialiseOnce();
    if (IsPlainFrame())
        return true;  // no skin: the plain frame says so, nothing to press
    StampBitmap("LRMScreenPos", "LRMainScreen");
    StampBitmap("LRSelectButton", "01SLRSelectButton");
    StampBitmap("LRSysMenuPos", "LRSysMenuBack");
    if (!LoadSkinRecord(m_pFile, "LREffect1")) {
        // A container without this room's controls: the bare room, usable
        // for switching on.
        qWarning("Resource missing: LREffect1 (the Ziruruz room is shown without its controls)");
        return true;
    }

    // The effect buttons: one radio group, the pictures of the current set.
    for (int k = 1; k <= kButtons; ++k) {
        auto button = std::make_unique<CTButton>();
        const std::string record = "LREffect" + std::to_string(k);
        if (button->Create(m_pFile, record, CTWnd::kVisible, this, EffectButtonId(k, 1), true) != CTButton::kOk) {
            qWarning("Resource missing: %s", record.c_str());
            return false;
        }
        m_effects.push_back(std::move(button));
    }
    // Each button is added to the group of every other one: 10 × 9 = 90 calls, making the ten a
    // radio group.
    for (auto& a : m_effects)
        for (auto& b : m_effects)
            if (a != b)
                a->AddToGroup(b.get(), false);
    // SelectSet counts sets from 0 while values.effectSet counts from 1.
    for (auto& button : m_effects)
        button->SelectSet(values.effectSet - 1, false);

    static const char* const kSetRecords[3] = { "Set1Button", "Set2button", "Set3Button" };
    for (int s = 0; s < 3; ++s) {
        auto button = std::make_unique<CTButton>();
        if (button->Create(m_pFile, kSetRecords[s], CTWnd::kVisible, this, kSet1 + s) != CTButton::kOk) {
            qWarning("Resource missing: %s", kSetRecords[s]);
            return false;
        }
        m_sets.push_back(std::move(button));
    }
    for (auto& a : m_sets)
        for (auto& b : m_sets)
            if (a != b)
                a->AddToGroup(b.get(), false);
    // Indexes m_sets directly, so values.effectSet must lie in 1..3 here.
    CTButton* setButton = m_sets[size_t(values.effectSet - 1)].get();
    setButton->Lock(setButton->Base() + CTButton::kPressed, false);
    // A button is held down only when the current effect belongs to the set on show.
    // (effect-1)%10+1 maps an effect number to its button, for example effect 14 to button 4.
    if (CZiruruzValues::SetOfEffect(values.effect) == values.effectSet) {
        CTButton* held = EffectButton((values.effect - 1) % 10 + 1);
        held->Lock(held->Base() + CTButton::kPressed, false);
    }

    AddButton("MinimizeButton", kMinimize);
    AddButton("CloseButton", kClose);
    m_fpsSlider = std::make_unique<CTSlider>();
    m_effectSlider = std::make_unique<CTSlider>();
    // With ||, the effect slider is not created once the fps slider has failed; either failure
    // ends creation.
    if (m_fpsSlider->Create(m_pFile, "FPSSlider", CTWnd::kVisible, this, kFpsSlider) != CTWnd::kOk
        || m_effectSlider->Create(m_pFile, "EffectSlider", CTWnd::kVisible, this, kEffectSlider) != CTWnd::kOk) {
        qWarning("Resource missing: FPSSlider or EffectSlider");
        return false;
    }
    m_fpsSlider->SetControlPoints(kFpsCurve);
    m_fpsSlider->SetLayout(CTSlider::kVerticalCurve, QMargins());
    // Playback speed from 5 to 100, starting at kFpsDefault.
    m_fpsSlider->SetRange(5, 100);
    m_fpsSlider->SetPos(kFpsDefault, true);
    m_effectSlider->SetControlPoints(kEffectCurve);
    m_effectSlider->SetLayout(CTSlider::kHorizontalCurve, QMargins());
    m_effectSlider->SetRange(0, 100);
    if (!m_camera->Create(m_pFile, this, "LR")) {
        qWarning("Resource missing: camera controls");
        return false;
    }
    AddButton("HRSelectButton", kToHead);
    AddButton("SRSelectButton", kToService);
    AddButton("LRFileButton", kFile);
    AddButton("PrintButton", kPrint);
    AddButton("LReMail", kMail);
    // With cycling off, the toggle changes picture only through SelectSet in StartPlay and
    // StopPlay.
    auto play = std::make_unique<CTToggleButton>();
    play->m_bCycleOnClick = false;
    // Kept before ownership moves into m_buttons, and cleared if AddButton fails, because the
    // button is then destroyed.
    m_play = play.get();
    if (!AddButton("PlayButton", kPlay, std::move(play))) {
        m_play = nullptr;
        return false;
    }
    if (!CreateFilmStrip())
        return false;
    if (m_context.view3D)
        m_context.view3D->show();

    // The controls show what the head shows (a project just opened, a
    // head built anew): read back from the head, not remembered.
    ShowPose(values.AllAmountsZero());
    ShowStripSlot(values.slot);

    AddButton("LRHRReset", kReset);
    // Optional: when VTProgress is missing, the progress hook returns null.
    m_progress = std::make_unique<CTVTProgress>();
    if (m_progress->Create(m_pFile, "VTProgress", 0, this, kProgress) != CTWnd::kOk)
        m_progress.reset();  // exports then run without the display
    else
        m_progress->hide();
    AddButton("LRHRAbout", kAbout);
    AddButton("LRHelpButton", kHelp);
    EnableControls(HasGeometry());
    SetTips();
    CAccessibleName::Set(m_progress.get(), m_pFile, "ACC_PROGRESS");
    // Tab goes as the eye does: the effect sets and effects, their strength,
    // the camera, the film strip and playback, the exports, then the frame.
    std::vector<QWidget*> order;
    for (const auto& button : m_sets)
        order.push_back(button.get());
    for (const auto& button : m_effects)
        order.push_back(button.get());
    order.push_back(m_effectSlider.get());
    for (int id : { int(CCameraControls::kRotateId), int(CCameraControls::kDistanceId), int(CCameraControls::kMoveId),
                    int(kReset), int(kPreviewMiddle), int(kFilmIn), int(kFilmOut), int(kFilmDelete), int(kScrollLeft),
                    int(kScrollRight), int(kFpsSlider), int(kPlay), int(kFile), int(kPrint), int(kMail), int(kAbout),
                    int(kHelp), int(kToHead), int(kToService), int(kMinimize), int(kClose) })
        order.push_back(Control(id));
    SetTabOrder(order);
    UpdateScrollLimits();
    UpdatePlayEnable();
    CCameraControls::ApplyToView(m_context.view3D);
    // The lambdas capture this. They stay valid because m_exports is a member and is destroyed
    // with the room. framesPerSecond gives 0 when there is no fps slider.
    CZiruruzExports::RoomHooks hooks;
    hooks.progress = [this] { return m_progress.get(); };
    hooks.storeStrength = [this] { StoreSliderAsObjectAmount(); };
    hooks.enableControls = [this](bool on) { EnableControls(on); };
    hooks.framesPerSecond = [this] { return m_fpsSlider ? m_fpsSlider->GetPos() : 0; };
    hooks.showLastKeyframe = [this] { ShowLastKeyframe(); };
    m_exports = std::make_unique<CZiruruzExports>(m_context, *this, std::move(hooks));
    return true;
}

// A missing film button is only warned about inside AddButton; the result depends on
// m_strip.Create alone.
bool CZiruruzRoom::CreateFilmStrip()
{
    AddButton("FilmImageIn", kFilmIn);
    AddButton("FilmImageOut", kFilmOut);
    AddButton("FilmImageDelete", kFilmDelete);
    AddButton("FilmScrollLeft", kScrollLeft);
    AddButton("FilmScrollRight", kScrollRight);
    return m_strip.Create(m_pFile, this, this);
}

// Tooltips: the text of the key at the chosen level (1 the name, 2 a
// sentence, 3 the explanation); level 0 shows none.
void CZiruruzRoom::SetTip(QWidget* control, const char* key)
{
    // Nothing is set before the skin file is loaded.
    if (!control || !m_pFile)
        return;
    // Screen readers say the key's few words whatever the tip level; the
    // strip's middle picture is named for the whole strip.
    if (control != m_strip.Middle())
        CAccessibleName::Set(control, m_pFile, key);
    // Level 1 when there are no settings.
    const int level = m_context.settings ? m_context.settings->current.toolTipLevel : 1;
    if (level <= 0)
        return;
    // The tooltip window is made on first use. If creation fails, m_toolTipMade stays false and
    // the next call tries again.
    if (!m_toolTipMade && !(m_toolTipMade = m_toolTip.Create(this, m_pFile)))
        return;
    const QString text = CToolTipWnd::LevelText(m_pFile, key, level);
    if (text.isEmpty())
        return;
    // SetToolText fails for a control not yet registered, which is then added. Calling SetTip
    // again after a set change therefore replaces the text instead of adding a second tool.
    if (!m_toolTip.SetToolText(control, text.toStdString()))
        m_toolTip.AddTool(control, text.toStdString(), 3500, 1000, level);
}

void CZiruruzRoom::SetTips()
{
    // The effect tip keys depend on the shown set. For set 2, button 4 reads
    // TIP_EFFECT_4_BUTTON_B. ChooseSet calls SetTips so the tips follow the pictures.
    static const char* const kSetSuffix[3] = { "", "_B", "_C" };
    const int set = CZiruruzValues::Shared().effectSet;
    for (int k = 1; k <= kButtons; ++k) {
        const std::string key = "TIP_EFFECT_" + std::to_string(k) + "_BUTTON" + kSetSuffix[set - 1];
        SetTip(EffectButton(k), key.c_str());
    }
    for (int s = 0; s < int(m_sets.size()); ++s)
        SetTip(m_sets[size_t(s)].get(), ("TIP_EFFECTSET_" + std::to_string(s + 1)).c_str());
    static const std::pair<int, const char*> kTips[] = {
        { kFile, "TIP_LRFILE_BUTTON" }, { kPrint, "TIP_PRINT_BUTTON" }, { kMail, "TIP_EMAIL_BUTTON" },
        { kEffectSlider, "TIP_EFFECT_SLIDER" }, { kFpsSlider, "TIP_FPS_SLIDER" }, { kPlay, "TIP_PLAY_BUTTON" },
        { kFilmIn, "TIP_GET_FILMSTRIP" }, { kFilmOut, "TIP_SET_FILMSTRIP" }, { kFilmDelete, "TIP_CLEAR_FILMSTRIP" },
        { kScrollLeft, "TIP_SCROLL_LEFT" }, { kScrollRight, "TIP_SCROLL_RIGHT" },
        { CCameraControls::kRotateId, "TIP_CAMERA_ROTATE" }, { CCameraControls::kDistanceId, "TIP_CAMERA_DISTANCE" },
        { CCameraControls::kMoveId, "TIP_CAMERA_MOVE" }, { kReset, "TIP_HR_RESET" },
        { kToHead, "TIP_HEAD_ROOM" }, { kToService, "TIP_SERVICE_ROOM" }, { kAbout, "TIP_ABOUT" },
        { kHelp, "TIP_KX_HELP" }, { kMinimize, "TIP_MINIMIZE_BUTTON" }, { kClose, "TIP_CLOSE_BUTTON" },
    };
    for (const auto& [id, key] : kTips)
        SetTip(Control(id), key);
    for (int i = 0; i < 4; ++i)
        SetTip(m_strip.Picture(i), CFilmStripView::TipKey(i));
}

// Linear search through effects, sets, other buttons, the strip, the sliders, the progress display
// and the camera parts. The first match wins, and an unknown or uncreated id gives null.
QWidget* CZiruruzRoom::Control(int id) const
{
    for (const auto& b : m_effects)
        if (b->ControlId() == id)
            return b.get();
    for (const auto& b : m_sets)
        if (b->ControlId() == id)
            return b.get();
    for (const auto& b : m_buttons)
        if (b->ControlId() == id)
            return b.get();
    if (QWidget* picture = m_strip.Control(id))
        return picture;
    if (m_effectSlider && id == kEffectSlider)
        return m_effectSlider.get();
    if (m_fpsSlider && id == kFpsSlider)
        return m_fpsSlider.get();
    if (m_progress && id == kProgress)
        return m_progress.get();
    switch (id) {
    case CCameraControls::kRotateId: return m_camera->Rotate();
    case CCameraControls::kDistanceId: return m_camera->Distance();
    case CCameraControls::kMoveId: return m_camera->Move();
    default: return nullptr;
    }
}

// 1-based; null outside 1..size, which includes every button before creation.
CTButton* CZiruruzRoom::EffectButton(int button) const
{
    if (button < 1 || button > int(m_effects.size()))
        return nullptr;
    return m_effects[size_t(button - 1)].get();
}

// Null-tolerant, because Control returns null for controls whose records were missing.
static void Enable(QWidget* control, bool on)
{
    if (control)
        control->setEnabled(on);
}

// Play, About, Help, the room switches, Minimize and Close are left alone here; StartPlay and
// StopPlay handle them.
void CZiruruzRoom::EnableControls(bool on)
{
    for (auto& b : m_effects)
        b->setEnabled(on);
    for (auto& b : m_sets)
        b->setEnabled(on);
    Enable(m_effectSlider.get(), on);
    Enable(m_fpsSlider.get(), on);
    m_camera->SetEnabled(on);
    for (int id : { int(kFilmIn), int(kFilmOut), int(kFilmDelete), int(kScrollLeft), int(kScrollRight),
                    int(kFile), int(kPrint), int(kReset) })
        Enable(Control(id), on);
    // The mail button is on only when mail dispatch is also available.
    Enable(Control(kMail), on && CMailDispatch::Available());
    // The blanket enable above also turned on both scroll buttons, so the limits of the current
    // slot are applied again.
    if (on)
        UpdateScrollLimits();
}

void CZiruruzRoom::UpdateScrollLimits()
{
    // While playing, or with no head, the scroll buttons keep whatever state they have.
    if (!HasGeometry() || m_playing)
        return;
    const int slot = CZiruruzValues::Shared().slot;
    // For example, at slot 1 left is off; at kSlots right is off.
    Enable(Control(kScrollLeft), slot > 1);
    Enable(Control(kScrollRight), slot < CZiruruzValues::kSlots);
}

void CZiruruzRoom::UpdatePlayEnable()
{
    // Playing needs at least two keyframes. While playing, the button is left on so it can stop
    // playback.
    if (m_play && !m_playing)
        m_play->setEnabled(m_context.project && m_context.project->GetEffectArray().CountKeyframes() > 1);
}

void CZiruruzRoom::Rescale(double scale)
{
    CVTRoom::Rescale(scale);
    // The root recomposes the room afterwards.
    const int slot = CZiruruzValues::Shared().slot;
    // Redraws the strip at the new skin scale for the current slot, if the strip exists.
    if (m_strip.IsMade() && slot >= 1 && slot <= CZiruruzValues::kSlots)
        m_strip.ShowPictures(slot, false, m_context.view3D, m_context.project, SkinScale());
}

void CZiruruzRoom::ShowStripSlot(int slot)
{
    if (slot < 1 || slot > CZiruruzValues::kSlots || !m_strip.IsMade())
        return;
    m_strip.ShowSlot(slot, m_context.view3D, m_context.project, SkinScale());
    Redraw();
}

// The film strip from the keyboard, on its middle picture: Left and Right
// move the cursor, Enter recalls the slot's keyframe, Insert stores the
// view into it, Delete clears it.
bool CZiruruzRoom::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || watched != m_strip.Middle())
        return CVTRoom::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // A key with any modifier besides the keypad one is not handled here.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    int command = 0;
    switch (key->key()) {
    case Qt::Key_Left: command = kScrollLeft; break;
    case Qt::Key_Right: command = kScrollRight; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: command = kFilmIn; break;
    case Qt::Key_Insert: command = kFilmOut; break;
    case Qt::Key_Delete: command = kFilmDelete; break;
    default: return false;
    }
    // As its button would: not while the button is off (no head, an end
    // of the strip, playing).
    QWidget* button = Control(command);
    // Held arrow keys keep scrolling. Enter, Insert and Delete act only on the first press, so
    // holding Insert does not store into slot after slot.
    const bool repeats = command == kScrollLeft || command == kScrollRight;
    if (button && button->isEnabled() && (repeats || !key->isAutoRepeat()))
        OnTCommand(command, kClicked, button);
    // Handled keys are consumed even when their button is off.
    return true;
}

void CZiruruzRoom::ChooseEffect(int button)
{
    CZiruruzValues& values = CZiruruzValues::Shared();
    // The effect number comes from the button together with the set on show.
    values.effect = EffectNumber(button, values.effectSet);
    const int amount = values.CurrentAmount();
    // The slider follows the effect's stored amount, held to 0..100, even without a view.
    m_effectSlider->SetPos(std::clamp(amount, 0, 100), true);
    C3DWindow* view = m_context.view3D;
    if (!view)
        return;
    if (view->Object())
        view->Object()->SetEffectAmountValue(amount);
    // Effects 1 to 20 change the head's shape, with a 0-based index. Higher numbers are light
    // types counted from 21, so effect 23 becomes light type 2.
    if (values.effect <= 20)
        view->ComputeEffect(values.effect - 1);
    else
        view->SetLightType(values.effect - 21, amount);
}

void CZiruruzRoom::ChooseSet(int set)
{
    CZiruruzValues& values = CZiruruzValues::Shared();
    // Painting is paused so the many lock and unlock changes below appear as one.
    setUpdatesEnabled(false);
    // The held button of the old set is released before the pictures change.
    if (CTButton* held = EffectButton((values.effect - 1) % 10 + 1))
        held->Unlock(true);
    values.effectSet = set;
    for (auto& b : m_effects)
        b->SelectSet(set - 1, true);
    if (CZiruruzValues::SetOfEffect(values.effect) == set) {
        CTButton* held = EffectButton((values.effect - 1) % 10 + 1);
        held->Lock(held->Base() + CTButton::kPressed, true);
    }
    // Indexes m_sets, so set must be 1..3.
    CTButton* setButton = m_sets[size_t(set - 1)].get();
    for (auto& b : m_sets)
        if (b.get() != setButton)
            b->Unlock(true);
    setButton->Lock(setButton->Base() + CTButton::kPressed, true);
    SetTips();
    setUpdatesEnabled(true);
}

void CZiruruzRoom::OnEffectStrength()
{
    CZiruruzValues& values = CZiruruzValues::Shared();
    // CurrentAmount returns a reference, so this stores the slider's value as the amount of the
    // current effect.
    values.CurrentAmount() = m_effectSlider->GetPos();
    if (C3DWindow* view = m_context.view3D) {
        if (values.effect > 20)
            view->SetLightType(values.effect - 21, values.CurrentAmount());
        else
            view->ApplyEffectAmount(values.CurrentAmount());
    }
    if (m_context.project)
        m_context.project->SetModified(1);
}

int CZiruruzRoom::OnTSliderChanged(int /*wParam*/, QWidget* control)
{
    // The strength slider is ignored while playing, and the fps slider is ignored entirely here.
    if (control == m_effectSlider.get() && !m_playing)
        OnEffectStrength();
    return 0;
}

int CZiruruzRoom::OnTXYChanged(int /*wParam*/, QWidget* control)
{
    if (!m_playing)
        m_camera->OnXYChanged(control, m_context.view3D);
    return 0;
}

void CZiruruzRoom::ScrollLeft()
{
    CZiruruzValues& values = CZiruruzValues::Shared();
    // At slot 1 nothing moves, but the strip is still redrawn. From slot 2 the cursor goes to 1,
    // Right is turned on and Left off.
    if (values.slot > 1) {
        --values.slot;
        Enable(Control(kScrollRight), true);
    }
    ShowStripSlot(values.slot);
    if (values.slot == 1)
        Enable(Control(kScrollLeft), false);
}

void CZiruruzRoom::ScrollRight()
{
    CZiruruzValues& values = CZiruruzValues::Shared();
    if (values.slot < CZiruruzValues::kSlots) {
        ++values.slot;
        Enable(Control(kScrollLeft), true);
    }
    ShowStripSlot(values.slot);
    if (values.slot == CZiruruzValues::kSlots)
        Enable(Control(kScrollRight), false);
}

void CZiruruzRoom::StoreKeyframe()
{
    C3DWindow* view = m_context.view3D;
    CFaceProject* project = m_context.project;
    if (!view || !project)
        return;
    CZiruruzValues& values = CZiruruzValues::Shared();
    C3DEffectArray& strip = project->GetEffectArray();
    // The head, camera and lights are stored into the cursor's slot, then its pictures are drawn.
    strip.Capture(values.slot, view->Object(), &view->Camera(), &view->Lights());
    CKeyframePictures::DrawCurrent(*view, strip, values.slot);
    m_strip.Pictures().TakeCurrent(*view, strip, values.slot);
    project->SetModified(1);
    // The cursor advances so the next store fills the next slot. A second keyframe can turn Play
    // on.
    ScrollRight();
    UpdatePlayEnable();
}

void CZiruruzRoom::ShowPose(bool chooseEffect)
{
    C3DWindow* view = m_context.view3D;
    CZiruruzValues& values = CZiruruzValues::Shared();
    if (!view || !view->Object())
        return;
    // The head as shown is the truth: the amounts are read back from it.
    CPose pose;
    // Amounts are read back from the head and lights rather than kept from earlier, so they match
    // whatever a keyframe or project put there.
    CPoseReader::ReadShape(*view->Object(), pose);
    CPoseReader::ReadLights(view->Lights().Lights(), pose);
    values.TakePose(pose, chooseEffect);
    // Without controls the values are updated but nothing is shown.
    if (!m_effectSlider)
        return;
    // Re-syncs the set and effect buttons with the values TakePose set.
    ChooseSet(values.effectSet);
    m_effectSlider->SetPos(std::clamp(int(values.CurrentAmount()), 0, 100), true);
    // The slider moves the current effect from its amount on.
    view->Object()->SetEffectAmountValue(values.CurrentAmount());
    // Only shape effects, numbers 1 to 20, are recomputed; lights already carry their amount.
    if (values.effect <= 20)
        view->Object()->ComputeEffect(values.effect - 1);
}

void CZiruruzRoom::StoreSliderAsObjectAmount()
{
    // The exports call this through storeStrength so a drawn head carries the slider's strength.
    if (C3DWindow* view = m_context.view3D; view && view->Object() && m_effectSlider)
        view->Object()->SetEffectAmountValue(m_effectSlider->GetPos());
}

void CZiruruzRoom::TakeKeyframe()
{
    C3DWindow* view = m_context.view3D;
    if (!view || !m_context.project)
        return;
    const int slot = CZiruruzValues::Shared().slot;
    // The slot's keyframe is put onto the head, camera and lights. The controls then read it back
    // and the camera controls follow the view.
    m_context.project->GetEffectArray().ApplyKeyframe(slot, view->Object(), &view->Camera(), &view->Lights());
    ShowPose(true);
    m_camera->TakeFromView(view);
    view->update();
}

void CZiruruzRoom::DeleteKeyframe()
{
    CFaceProject* project = m_context.project;
    if (!project)
        return;
    const int slot = CZiruruzValues::Shared().slot;
    C3DEffectArray& strip = project->GetEffectArray();
    strip.ClearSlot(slot);
    // A stored thumbnail is blanked by filling it with 0 rather than removed; an absent or empty
    // one is left.
    if (CKXDib* thumb = strip.GetThumbnail(slot); thumb && !thumb->IsEmpty())
        thumb->FillValue(0);
    ShowStripSlot(slot);
    project->SetModified(1);
    UpdatePlayEnable();
}

void CZiruruzRoom::ShowLastKeyframe()
{
    C3DWindow* view = m_context.view3D;
    if (!view || !m_context.project)
        return;
    // If LastKeyframe gives 0, the pose is not read back and only the slider's amount is pushed
    // into the head.
    const int last = m_context.project->GetEffectArray().LastKeyframe();
    m_context.project->GetEffectArray().ApplyKeyframe(last, view->Object(), &view->Camera(), &view->Lights());
    if (last > 0)
        ShowPose(true);
    else
        StoreSliderAsObjectAmount();
    view->update();
}

void CZiruruzRoom::StartPlay()
{
    C3DWindow* view = m_context.view3D;
    if (!view || m_playing)
        return;
    // Besides the controls EnableControls covers, About, Help and the room switches go off. Only
    // Play, Minimize and Close remain.
    setUpdatesEnabled(false);
    EnableControls(false);
    for (int id : { int(kAbout), int(kHelp), int(kToHead), int(kToService) })
        Enable(Control(id), false);
    // Needs the fps slider, which CreateControls made before creating the play button.
    view->Play(m_fpsSlider->GetPos());
    CZiruruzValues::Shared().idle = false;
    m_playing = true;
    // Set 1 of the toggle shows the playing state; StopPlay returns it to set 0.
    m_play->SelectSet(1, true);
    setUpdatesEnabled(true);
}

void CZiruruzRoom::StopPlay()
{
    C3DWindow* view = m_context.view3D;
    // Does nothing when not playing, so closing and project commands call it unconditionally.
    if (!m_playing)
        return;
    setUpdatesEnabled(false);
    if (view)
        view->Stop();
    CZiruruzValues::Shared().idle = true;
    // Cleared before re-enabling, because UpdateScrollLimits and UpdatePlayEnable skip their work
    // while m_playing is true.
    m_playing = false;
    EnableControls(HasGeometry());
    for (int id : { int(kAbout), int(kHelp) })
        Enable(Control(id), true);
    ShowLastKeyframe();
    Enable(Control(kToHead), true);
    Enable(Control(kToService), true);
    m_play->SelectSet(0, true);
    UpdatePlayEnable();
    setUpdatesEnabled(true);
}

void CZiruruzRoom::Reset()
{
    CZiruruzValues& values = CZiruruzValues::Shared();
    C3DWindow* view = m_context.view3D;
    m_camera->Reset(view);
    // Set 1 is shown before ResetEffects; the lines below then hold button 1.
    ChooseSet(1);
    // Amounts, copies, effect and set start again; the film-strip cursor stays.
    const int slot = values.slot;
    values.ResetEffects();
    values.slot = slot;
    for (auto& b : m_effects)
        b->Unlock(true);
    EffectButton(1)->Lock(EffectButton(1)->Base() + CTButton::kPressed, true);
    m_effectSlider->SetPos(0, true);
    ShowStripSlot(values.slot);
    UpdateScrollLimits();
    if (view) {
        view->ResetObject();
        view->ComputeEffect(0);
        // The head returns to effect 0 with light type 0 at amount 0.
        view->SetLightType(0, 0);
        view->update();
    }
}

// Under the button that opened the menu, else at the cursor.
QPoint CZiruruzRoom::MenuPlace(int buttonId) const
{
    // The bottom-left corner of the button in screen coordinates.
    if (QWidget* button = Control(buttonId))
        return button->mapToGlobal(QPoint(0, button->height()));
    return QCursor::pos();
}

int CZiruruzRoom::ChooseFromMenu(CKXMenu& menu, QPoint at)
{
    // Returns the chosen command id; the callers treat 0 as no choice.
    return menu.TrackPopup(CKXMenu::kReturnCommand, at.x(), at.y(), this);
}

void CZiruruzRoom::ShowFileMenu()
{
    if (!m_exports)
        return;
    CKXMenu menu(m_pFile);
    m_exports->FillFileMenu(menu);
    // The chosen id goes back through OnTCommand and reaches m_exports->OnCommand through its
    // default branch.
    if (const int id = ChooseFromMenu(menu, MenuPlace(kFile)))
        OnTCommand(id, kClicked, nullptr);
}

void CZiruruzRoom::ShowMailMenu()
{
    if (!m_exports)
        return;
    CKXMenu menu(m_pFile);
    m_exports->FillMailMenu(menu);
    if (const int id = ChooseFromMenu(menu, MenuPlace(kMail)))
        OnTCommand(id, kClicked, nullptr);
}

void CZiruruzRoom::OnTCommand(int id, int code, QWidget* control)
{
    if (m_playing && id != kPlay && id != kMinimize && id != kClose)
        return;  // while playing only play, minimise and close react
    // Effect ids are decoded before the switch, since their 30 values are not named cases.
    int button = 0, set = 0;
    if (DecodeEffectId(id, button, set)) {
        ChooseEffect(button);
        return;
    }
    switch (id) {
    case kSet1: case kSet2: case kSet3: ChooseSet(id - kSet1 + 1); return;
    case kPlay:
        if (m_playing)
            StopPlay();
        else
            StartPlay();
        return;
    case kScrollLeft: ScrollLeft(); return;
    case kScrollRight: ScrollRight(); return;
    case kPreviewLeft:
        // The preview pictures scroll only on a click notification and only with a head shown.
        if (code == kNotifyClick && HasGeometry())
            ScrollLeft();
        return;
    case kPreviewRight:
        if (code == kNotifyClick && HasGeometry())
            ScrollRight();
        return;
    case kFilmOut: StoreKeyframe(); return;
    case kFilmIn: TakeKeyframe(); return;
    case kFilmDelete: DeleteKeyframe(); return;
    case kReset: Reset(); return;
    case kFile: ShowFileMenu(); return;
    case kMail: ShowMailMenu(); return;
    case kHelp: ShowHelp(); return;
    case kAbout: ShowAbout(); return;
    // Playback stops, then the base room minimises or closes.
    case kMinimize: case kClose: StopPlay(); break;
    default:
        // Ids the room does not know go to the exports first, and only then to the base room.
        if (m_exports && m_exports->OnCommand(id))
            return;
        break;
    }
    CVTRoom::OnTCommand(id, code, control);
}

void CZiruruzRoom::keyPressEvent(QKeyEvent* event)
{
    // Escape asks a running video export to stop, then still reaches the base room.
    if (event->key() == Qt::Key_Escape && m_exports)
        m_exports->Cancel();
    CVTRoom::keyPressEvent(event);
}

void CZiruruzRoom::showEvent(QShowEvent* event)
{
    CVTRoom::showEvent(event);
    // A slider composes itself only while visible: once the room shows,
    // both have their track and knob.
    for (CTSlider* slider : { m_fpsSlider.get(), m_effectSlider.get() })
        if (slider)
            slider->Redraw();
}

void CZiruruzRoom::OnRoomClose()
{
    StopPlay();
}

void CZiruruzRoom::PrepareForProjectCommand()
{
    StopPlay();
}

void CZiruruzRoom::OnViewCameraMoved()
{
    // The camera controls follow a camera moved in the view itself.
    m_camera->TakeFromView(m_context.view3D);
}

void CZiruruzRoom::OnViewResetAsked()
{
    m_camera->Reset(m_context.view3D);
    if (C3DWindow* view = m_context.view3D)
        view->update();
}
