// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/service/CServiceRoom.h"

#include <QAccessible>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QStandardPaths>

#include "app/settings/CAppSettings.h"
#include "app/mail/CMailPrefDlg.h"
#include "container/CXRFile.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "mail/qt/CMailAccount.h"
#include "media/qt/CKXWavePlayer.h"
#include "platform/CProfile.h"
#include "render/CDisplayDevice.h"
#include "skin/CTAbout.h"
#include "skin/CTButton.h"
#include "skin/CTMessageTarget.h"
#include "skin/CSkinScale.h"
#include "skin/CTStatic.h"
#include "skin/CToolTipWnd.h"
#include "skin/SkinResources.h"

// One clickable label: its record, how many values it steps through (2 or
// 3), and the text shown for a value ("%d" takes the value).
struct CServiceRoom::Setting {
    // The control id of the label, one of the Id values, which Find, Ref and Label all key on.
    int id;
    const char* record;
    int values;
    const char* onText;   // two values: the text for any non-zero value
    const char* offText;  // two values: the text for 0; three: the pattern
};

// Eight settings, searched linearly by Find; each entry's values count decides how StepBack, Step
// and ShowValue treat it.
static constexpr CServiceRoom::Setting kSettings[] = {
    { CServiceRoom::kTrans, "SRTrans", 2, "SRTransON", "SRTransOFF" },
    { CServiceRoom::kTQuality, "SRTQuality", 3, nullptr, "SRTQ_%d" },
    { CServiceRoom::kPlaySound, "SRPlaySound", 2, "SRSoundON", "SRSoundOFF" },
    { CServiceRoom::kTipLevel, "SRTipLevel", 3, nullptr, "SRTipLevel_%d" },
    { CServiceRoom::kHWAcc, "SRHWAcc", 2, "SRHWAccON", "SRHWAccOFF" },
    { CServiceRoom::kAdjustI, "SRAdjustI", 2, "SRAdjustION", "SRAdjustIOFF" },
    { CServiceRoom::kAutoMask, "SRAutoMask", 2, "SRAutoMaskON", "SRAutoMaskOFF" },
    { CServiceRoom::kUseMAPI, "SRUseMAPI", 2, "SRUseMAPION", "SRUseMAPIOFF" },
};

// The labels of each page, by page index.
static const std::vector<int>& PageLabels(int page)
{
    // Indexed by Page, kSound 0 to kConvert 4; each of the eight settings appears on exactly one
    // page.
    static const std::vector<int> pages[] = {
        { CServiceRoom::kPlaySound },
        { CServiceRoom::kTrans, CServiceRoom::kTQuality },
        { CServiceRoom::kHWAcc },
        { CServiceRoom::kTipLevel, CServiceRoom::kUseMAPI },
        { CServiceRoom::kAdjustI, CServiceRoom::kAutoMask },
    };
    static const std::vector<int> none;
    // Any index outside 0..4 yields the empty list, so callers loop over nothing.
    return page >= 0 && page < 5 ? pages[page] : none;
}

// The width the 3D page's warning wraps at.
static constexpr int kWarningWidth = 440;
// The card behind a page's switches: left edge and width in the room,
// the room above and below the switches.
static constexpr int kCardLeft = 256, kCardWidth = 480, kCardPadding = 10;

// Maps a page button's id to its Page index; -1 tells OnTCommand that the id is not a page button.
static int PageOfCommand(int id)
{
    switch (id) {
    case CServiceRoom::kPageSound: return CServiceRoom::kSound;
    case CServiceRoom::kPageVideo: return CServiceRoom::kVideo;
    case CServiceRoom::kPage3D: return CServiceRoom::k3D;
    case CServiceRoom::kPageGeneral: return CServiceRoom::kGeneral;
    case CServiceRoom::kPageConvert: return CServiceRoom::kConvert;
    default: return -1;
    }
}

CServiceRoom::CServiceRoom(const CRoomContext& context)
    : CVTRoom(context)
{
    // A starting value only: Exchange(false) in CreateControls replaces it with the stored one,
    // still forced to 0 without usable hardware.
    m_hwAcceleration = HardwareUsable() ? 1 : 0;
}

CServiceRoom::~CServiceRoom()
{
    // The controls send their last events (a leave for the one under the
    // mouse) while they go; nothing may reach the tooltips by then.
    m_toolTipsActive = false;
    // Filters come off before the owning vectors release the controls, so eventFilter no longer
    // runs for them.
    for (const auto& button : m_buttons)
        button->removeEventFilter(this);
    for (const auto& label : m_labels)
        label->removeEventFilter(this);
    // Released while the controls still exist; they are destroyed afterwards as members.
    m_toolTips.reset();
}

const CServiceRoom::Setting* CServiceRoom::Find(int id) const
{
    // Linear search; page, frame and mail button ids find nothing and give nullptr.
    for (const Setting& s : kSettings)
        if (s.id == id)
            return &s;
    return nullptr;
}

int& CServiceRoom::Ref(int id)
{
    // Any id not listed below, setting or not, falls through to m_useMAPI.
    switch (id) {
    case kTrans: return m_playVideo;
    case kTQuality: return m_videoQuality;
    case kPlaySound: return m_playSound;
    case kTipLevel: return m_toolTipLevel;
    case kHWAcc: return m_hwAcceleration;
    case kAdjustI: return m_adjustIllumination;
    case kAutoMask: return m_autoMask;
    default: return m_useMAPI;
    }
}

int CServiceRoom::Value(int id) const
{
    // Reads through the non-const Ref so the mapping from id to member stays in one place; the
    // member is only read.
    return const_cast<CServiceRoom*>(this)->Ref(id);
}

CTStatic* CServiceRoom::Label(int id) const
{
    // Linear search by control id; the warning and the title both carry id 0.
    for (const auto& label : m_labels)
        if (label->ControlId() == id)
            return label.get();
    return nullptr;
}

CTButton* CServiceRoom::Button(int id) const
{
    for (const auto& button : m_buttons)
        if (button->ControlId() == id)
            return button.get();
    return nullptr;
}

CTButton* CServiceRoom::MakeButton(const char* record, int id)
{
    auto button = std::make_unique<CTButton>();
    // On failure the button is discarded and nullptr returned; callers that use the result check
    // it, and later lookups by id find nothing.
    if (button->Create(m_context.file, record, CTWnd::kVisible, this, id) != CTButton::kOk)
        return nullptr;
    // The room filters the button's events so that eventFilter can relay them to the tooltips.
    button->installEventFilter(this);
    m_buttons.push_back(std::move(button));
    // m_buttons owns the button; the raw pointer stays valid as long as the vector keeps it.
    return m_buttons.back().get();
}

CTStatic* CServiceRoom::MakeLabel(const char* record, int id)
{
    auto label = std::make_unique<CTStatic>();
    // Only labels with an id report clicks; id 0 labels are plain text.
    const uint32_t style = id ? uint32_t(CTWnd::kNotify) : 0u;
    if (label->Create(m_context.file, record, style, this, id) != CTWnd::kOk)
        return nullptr;
    // Every label starts hidden; ShowLabels reveals those of the page being shown.
    label->hide();
    if (id)
        label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    m_labels.push_back(std::move(label));
    return m_labels.back().get();
}

bool CServiceRoom::CreateControls()
{
    // The room's own panel; the Head room's decorations are not part of it.
    StampBitmap("SRSelectButton", "01SSRSelectButton");
    StampBitmap("LRSysMenuPos", "LRSysMenuBack");
    StampBitmap("SRPanelPos", "SRPanel");

    // About and help sit in the title bar, where the Ziruruz room has them.
    MakeButton("LRHRAbout", kAbout);
    MakeButton("LRHelpButton", kHelp);
    MakeButton("MinimizeButton", kMinimize);
    MakeButton("CloseButton", kClose);
    MakeButton("HRSelectButton", kToHead);
    MakeButton("LRSelectButton", kToZiruruz);
    // The page ids in on-screen order; pageRecords pairs with them by index.
    const int pages[] = { kPageGeneral, kPageConvert, kPage3D, kPageVideo, kPageSound };
    const char* pageRecords[] = { "SRGeneral", "SRConvert", "SR3D", "SRVideo", "SRSound" };
    std::vector<CTButton*> group;
    for (int i = 0; i < 5; ++i)
        if (CTButton* button = MakeButton(pageRecords[i], pages[i]))
            group.push_back(button);
    // Every page button that was created is added to the group of each of the others; those whose
    // record failed are left out.
    for (CTButton* a : group)
        for (CTButton* b : group)
            if (a != b)
                a->AddToGroup(b, true);
    // General starts locked, matching m_page = kGeneral set below.
    if (CTButton* general = Button(kPageGeneral))
        general->Lock(general->Base() + 1, true);

    // Read first: the tooltips take their level from the stored setting.
    Exchange(false);
    // A stored level outside 0..2 counts as 0, as its label will show.
    const int tipLevel = m_toolTipLevel >= 0 && m_toolTipLevel <= 2 ? m_toolTipLevel : 0;
    // If Create fails, m_toolTipsActive stays false, and every later tooltip call in the room is
    // skipped.
    m_toolTips = std::make_unique<CToolTipWnd>();
    if (m_toolTips->Create(this, m_context.file, "ToolTipFont")) {
        m_toolTipsActive = true;
        // Eleven frame and page buttons get tips, all with the same timing and level; ids whose
        // button failed are skipped.
        for (int id : { int(kAbout), int(kMinimize), int(kClose), int(kToHead), int(kToZiruruz), int(kPageGeneral),
                        int(kPageConvert), int(kPage3D), int(kPageVideo), int(kPageSound), int(kHelp) })
            if (CTButton* button = Button(id))
                m_toolTips->AddTool(button, {}, 3500, 2000, tipLevel);
    }

    // The card first: the switches are composed over it.
    if (auto card = std::make_unique<CTStatic>(); card->Create(m_context.file, "SRSwitchCard", 0, this, 0) == CTWnd::kOk) {
        // Hidden until PlaceCard draws an image for a page.
        card->hide();
        // Marks the card as a group for accessibility; ShowLabels names it after the page's title.
        card->setProperty("accessibleRole", int(QAccessible::Grouping));
        m_card = std::move(card);
    }
    MakeLabel("SRTipLevel", kTipLevel);
    MakeLabel("SRUseMAPI", kUseMAPI);
    MakeLabel("SRPlaySound", kPlaySound);
    MakeLabel("SRHWAcc", kHWAcc);
    {
        auto warning = std::make_unique<CTStatic>();
        if (warning->Create(m_context.file, "SRHWAccWarn", 0, this, 0) == CTWnd::kOk) {
            warning->hide();
            // The record's own text, wrapped to the page's width.
            warning->SetTextWrapped(warning->Text(), kWarningWidth, true);
            // A non-owning pointer: m_labels owns the warning, and ShowLabels shows it only with
            // the 3D page.
            m_warning = warning.get();
            m_labels.push_back(std::move(warning));
        }
    }
    // The page's name above its switches.
    {
        auto title = std::make_unique<CTStatic>();
        // Unlike the switches, the title is visible from the start.
        if (title->Create(m_context.file, "SRPageTitle", CTWnd::kVisible, this, 0) == CTWnd::kOk) {
            m_pageTitle = title.get();
            m_labels.push_back(std::move(title));
        }
    }
    CTStatic* trans = MakeLabel("SRTrans", kTrans);
    CTStatic* quality = MakeLabel("SRTQuality", kTQuality);
    // One pixel past the bottom edge (QRect::bottom is inclusive), plus kQualityGap.
    if (trans && quality)
        quality->move(trans->x(), trans->geometry().bottom() + 1 + kQualityGap);
    MakeLabel("SRAdjustI", kAdjustI);
    MakeLabel("SRAutoMask", kAutoMask);
    // The mail settings, under the switch that chooses how mail is sent.
    if (CTButton* mail = MakeButton("SRMailSettings", kMailSettings)) {
        // A first place under the e-mail switch; PlaceCard moves the button again, below the card,
        // once the card is drawn.
        if (CTStatic* useMAPI = Label(kUseMAPI))
            mail->move(useMAPI->x(), useMAPI->geometry().bottom() + 1 + kMailButtonGap);
        // Only ShowLabels for the General page shows it.
        mail->hide();
        if (m_toolTipsActive)
            m_toolTips->AddTool(mail, {}, 3500, 2000, tipLevel);
    }
    // Every setting label that exists gets a tip with the same level as the buttons.
    if (m_toolTipsActive)
        for (const Setting& s : kSettings)
            if (CTStatic* label = Label(s.id))
                m_toolTips->AddTool(label, {}, 3500, 2000, tipLevel);

    // Hardware that cannot render keeps the setting off whatever is stored.
    if (!HardwareUsable())
        m_hwAcceleration = 0;
    // StepBack then Step shows each value's text and applies its effects while keeping the value
    // read, except that out-of-range values end at 0. Two values: 5 → 0 → 1. Three values: 1 → 0 →
    // 1 and 2 → 1 → 2, but 5 → 4 → 0 and -1 → -2 → 0. The card is still hidden, so Step draws no
    // card here.
    for (const Setting& s : kSettings) {
        StepBack(s.id);
        Step(s.id);
    }
    // Set before showing, so that a later ShowPage hides this page's labels.
    m_page = kGeneral;
    ShowLabels(m_page, true);
    // Tab: the pages, the switches of the page shown (hidden ones are
    // passed over), then the frame.
    std::vector<QWidget*> order;
    for (int id : { int(kPageGeneral), int(kPageConvert), int(kPage3D), int(kPageVideo), int(kPageSound) })
        order.push_back(Button(id));
    for (int id : { int(kTipLevel), int(kUseMAPI) })
        order.push_back(Label(id));
    // The mail button follows General's two switches, under which it stands.
    order.push_back(Button(kMailSettings));
    for (int id : { int(kPlaySound), int(kHWAcc), int(kTrans), int(kTQuality), int(kAdjustI), int(kAutoMask) })
        order.push_back(Label(id));
    for (int id : { int(kAbout), int(kHelp), int(kToHead), int(kToZiruruz), int(kMinimize), int(kClose) })
        order.push_back(Button(id));
    SetTabOrder(order);
    // True even when some controls could not be made.
    return true;
}

void CServiceRoom::Exchange(bool write)
{
    CAppSettings* settings = m_context.settings;
    // Without settings, neither direction does anything, and the working values keep their
    // defaults.
    if (!settings)
        return;
    if (!write) {
        m_playVideo = settings->gui.playVideo;
        m_videoQuality = settings->gui.videoQuality;
        m_playSound = settings->gui.playSound;
        m_toolTipLevel = settings->current.toolTipLevel;
        m_useMAPI = settings->mail.useMAPI;
        // The stored value is ignored when the hardware is not usable.
        m_hwAcceleration = HardwareUsable() ? settings->d3d.renderer.hwAcceleration : 0;
        m_adjustIllumination = settings->current.adjustIllumination;
        m_autoMask = settings->current.autoMask;
        return;
    }
    // All eight values are written back, then the four sections that hold them are saved together.
    settings->gui.playVideo = m_playVideo;
    settings->gui.videoQuality = m_videoQuality;
    settings->gui.playSound = m_playSound;
    settings->current.toolTipLevel = m_toolTipLevel;
    settings->mail.useMAPI = m_useMAPI;
    settings->d3d.renderer.hwAcceleration = m_hwAcceleration;
    settings->current.adjustIllumination = m_adjustIllumination;
    settings->current.autoMask = m_autoMask;
    // Only these four sections are saved, so the Video section is left as stored.
    settings->Save(CAppSettings::Gui | CAppSettings::Current | CAppSettings::Mail | CAppSettings::D3D);
}

void CServiceRoom::StepBack(int id)
{
    const Setting* s = Find(id);
    int& v = Ref(id);
    // Three values wrap downward, 0 → 2 → 1 → 0; ids missing from the table count as two-valued.
    if (s && s->values == 3)
        v = v == 0 ? 2 : v - 1;
    else
        v = v ? 0 : 1;
}

void CServiceRoom::Step(int id)
{
    const Setting* s = Find(id);
    // Ids outside the table are ignored, so a click on one changes nothing.
    if (!s)
        return;
    int& v = Ref(id);
    // Three values cycle 0 → 1 → 2 → 0, and anything out of range restarts at 0; two values turn
    // any non-zero to 0 and zero to 1.
    if (s->values == 3)
        v = (v >= 0 && v < 2) ? v + 1 : 0;
    else
        v = v ? 0 : 1;
    ShowValue(id);
    // The effects run before the card refresh below, so a label they grey out, such as quality
    // when transitions go off, loses its arrow.
    ApplyEffects(id);
    // A switch that turned another on or off changes the card's arrows.
    if (m_card && m_card->isVisible())
        PlaceCard(m_page, true);
}

void CServiceRoom::ShowValue(int id)
{
    const Setting* s = Find(id);
    CTStatic* label = Label(id);
    if (!s || !label || !m_context.file)
        return;
    // For three values the pattern takes the value (tip level 1 gives SRTipLevel_1); the key names
    // a text in the skin file.
    std::string key;
    if (s->values == 3)
        key = QString::asprintf(s->offText, Ref(id)).toStdString();
    else
        key = Ref(id) ? s->onText : s->offText;
    std::string text;
    // When the text cannot be loaded, the label keeps its previous text.
    if (m_context.file->LoadText(key, text) == CXRFile::Ok)
        label->SetText(text, true);
}

void CServiceRoom::ApplyEffects(int id)
{
    // The quality label can only be used while transitions are on.
    if (id == kTrans) {
        if (CTStatic* quality = Label(kTQuality))
            quality->setEnabled(m_playVideo != 0);
    } else if (id == kPlaySound) {
        // Every button and label of the room follows the sound switch at once.
        for (const auto& button : m_buttons)
            button->SetSoundOn(m_playSound != 0);
        for (const auto& label : m_labels)
            label->SetSoundOn(m_playSound != 0);
    }
}

// Runs whenever a page is shown or hidden, greying the switches the machine cannot honour; only
// the Video page's quality label can be enabled again here.
void CServiceRoom::RunPageRule(int page)
{
    switch (page) {
    case kSound:
        // SoundReady may start the sound output, and it is asked only when the Sound page's label
        // exists.
        if (CTStatic* label = Label(kPlaySound); label && !SoundReady()) {
            label->setEnabled(false);
            // A greyed switch says why.
            if (m_toolTipsActive && m_toolTips)
                m_toolTips->SetToolText(label, LoadSkinText(m_context.file, "TIP_NO_SOUND_DEVICE",
                                                            "No sound device was found, so Vultora is silent.")
                                                   .toStdString());
        }
        break;
    case kVideo:
        // Only a *.vta file next to the executable counts; with none, both video switches are
        // greyed.
        if (ClipsPresent()) {
            if (CTStatic* quality = Label(kTQuality))
                quality->setEnabled(m_playVideo != 0);
        } else {
            for (int id : { int(kTrans), int(kTQuality) })
                if (CTStatic* label = Label(id))
                    label->setEnabled(false);
        }
        break;
    case k3D:
        if (CTStatic* label = Label(kHWAcc); label && !HardwareUsable())
            label->setEnabled(false);
        break;
    case kGeneral:
        // Without xdg-email, the e-mail switch is forced off, its text updated and the switch
        // greyed; Exchange later writes that 0.
        if (!MailProgramPresent()) {
            m_useMAPI = 0;
            ShowValue(kUseMAPI);
            if (CTStatic* label = Label(kUseMAPI))
                label->setEnabled(false);
        }
        break;
    default: break;
    }
}

void CServiceRoom::ShowLabels(int page, bool show)
{
    // The page's switches follow show; the warning belongs only to 3D, and the mail button only to
    // General.
    for (int id : PageLabels(page))
        if (CTStatic* label = Label(id))
            label->setVisible(show);
    if (page == k3D && m_warning)
        m_warning->setVisible(show);
    if (CTButton* mail = Button(kMailSettings); mail && page == kGeneral)
        mail->setVisible(show);
    // Indexed by Page, so the order must match the enum.
    static const char* const titles[] = { "IDS_SR_SOUND", "IDS_SR_VIDEO", "IDS_SR_3D", "IDS_SR_GENERAL", "IDS_SR_CONVERT" };
    std::string title;
    // Only done when showing; on hide, the title keeps its text until the next page replaces it.
    if (show && m_pageTitle && m_context.file && page >= 0 && page < 5
        && m_context.file->LoadText(titles[page], title) == CXRFile::Ok) {
        m_pageTitle->SetText(title, true);
        // The card groups the page's switches under the page's name.
        if (m_card)
            m_card->setAccessibleName(QString::fromStdString(title));
    }
    // The rule runs before the card is placed, so switches it greys get no arrow.
    RunPageRule(page);
    PlaceCard(page, show);
}

void CServiceRoom::PlaceCard(int page, bool show)
{
    if (!m_card)
        return;
    // Hiding needs no geometry and draws nothing.
    if (!show) {
        m_card->hide();
        return;
    }
    QRect around;
    // The union of the page's switch rectangles; hidden labels still have a geometry and count.
    for (int id : PageLabels(page))
        if (CTStatic* label = Label(id))
            around |= label->geometry();
    // A page with no created labels gets no card, and the card stays hidden from the earlier hide.
    if (around.isEmpty())
        return;
    // The card spans the page's width inside its panel, with room round
    // the switches; the rounding and edges match the panel's own.
    const QRect place(kCardLeft, around.top() - kCardPadding, kCardWidth, around.height() + 2 * kCardPadding);
    // Drawn at the room's device pixels.
    const double scale = SkinScale();
    // The buffer has device pixels; the pixel ratio lets the painter below work in room units.
    QImage picture(CSkinScale::ToDevice(place.size(), scale), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0x3d, 0x4a, 0x60));
        painter.setBrush(QColor(0x30, 0x3a, 0x4c));
        // The half-pixel inset keeps the one-unit outline inside the image.
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(place.size())).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // A turning arrow at the right end of each switch: a click steps it.
        painter.setPen(QPen(QColor(0x9a, 0xa7, 0xb8), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        for (int id : PageLabels(page)) {
            CTStatic* label = Label(id);
            if (!label || !label->isEnabled())
                continue;
            // The arrow's centre is 22 units from the card's right edge, at the label's vertical
            // middle in card coordinates.
            const QPointF centre(place.width() - 22, label->geometry().center().y() - place.top() + 0.5);
            // Qt angles are in sixteenths of a degree: the arc starts at 30° and sweeps 280°
            // counter-clockwise, leaving a gap.
            painter.drawArc(QRectF(centre.x() - 6, centre.y() - 6, 12, 12), 30 * 16, 280 * 16);
            // The arc's starting end, 6·cos 30° right and 6·sin 30° = 3 up from the centre, is
            // where the arrowhead is drawn.
            const QPointF tip(centre.x() + 6 * 0.866, centre.y() - 3);
            painter.drawPolyline(QPolygonF({ tip + QPointF(-3.5, -1.5), tip, tip + QPointF(0.5, -3.8) }));
        }
    }
    auto image = std::make_unique<CKXDib>();
    // If conversion fails, the card is neither moved nor shown again.
    if (!CDibPainter::FromQImage(picture.convertToFormat(QImage::Format_ARGB32), *image))
        return;
    image->SetBlendMode(1);
    image->SetScale(scale);
    // The mail settings button stands under the General page's card.
    if (CTButton* mail = Button(kMailSettings); mail && page == kGeneral) {
        // The old and new rectangles are redrawn together, so nothing of the button remains where
        // it stood.
        const QRect before = mail->geometry();
        mail->move(mail->x(), place.bottom() + 1 + kMailButtonGap);
        const QRect both = before | mail->geometry();
        CTMessageTarget::SendRedraw(this, &both);
    }
    m_card->move(place.topLeft());
    m_card->SetImage(std::move(image), false, false);
    m_card->show();
    const QRect shown = m_card->geometry();
    // The card's whole area is redrawn after its image changes.
    CTMessageTarget::SendRedraw(this, &shown);
}

void CServiceRoom::ShowPage(int page)
{
    // The old page is hidden while m_page still holds it, so its labels, rule and card are handled
    // under its own index.
    ShowLabels(m_page, false);
    m_page = page;
    ShowLabels(m_page, true);
}

void CServiceRoom::OnTCommand(int id, int code, QWidget* control)
{
    // A code of -2 on a setting's id steps that setting; with any other id the command ends here,
    // without reaching the base room.
    if (code == -2) {
        if (Find(id))
            Step(id);
        return;
    }
    // Page buttons only switch the page; the base room never sees them.
    if (int page = PageOfCommand(id); page >= 0) {
        ShowPage(page);
        return;
    }
    switch (id) {
    case kAbout: {
        // The about box runs modally, and the command goes no further.
        CTAbout about(this, m_context.file);
        about.exec();
        return;
    }
    case kHelp:
        ShowHelp();
        return;
    case kMailSettings:
        OpenMailSettings();
        return;
    case kClose:
    case kToHead:
    case kToZiruruz:
        // The working values are written only here, then the base room handles the command as
        // usual.
        Exchange(true);
        break;
    default: break;
    }
    // Minimize and unlisted ids go straight to the base room.
    CVTRoom::OnTCommand(id, code, control);
}

bool CServiceRoom::eventFilter(QObject* watched, QEvent* event)
{
    // Every filtered event goes to the tooltips first, then is handled as usual; the destructor
    // clears m_toolTipsActive so that nothing is relayed while the controls go.
    if (m_toolTipsActive && m_toolTips)
        m_toolTips->RelayEvent(watched, event);
    return CVTRoom::eventFilter(watched, event);
}

void CServiceRoom::OpenMailSettings()
{
    CProfile profile;
    CMailAccount account = CMailAccount::Load(profile);
    // Runs on every opening, before the defaults below are filled in.
    account.MigrateOldPassword(profile);
    if (account.fullName.isEmpty())
        account.fullName = CMailAccount::AccountFullName();
    // A port of zero or less falls back to 25, the usual SMTP port.
    if (account.port <= 0)
        account.port = 25;
    // The dialog keeps what it was given on OK.
    CMailPrefDlg dialog(this, m_context.file, account);
    RunMailSettings(dialog);
}

int CServiceRoom::RunMailSettings(CMailPrefDlg& dialog)
{
    return dialog.exec();
}

bool CServiceRoom::SoundReady() const
{
    // Asking starts the output when no sound has started it yet.
    return CKXWavePlayer::Instance().EnsureStarted();
}

bool CServiceRoom::ClipsPresent() const
{
    // Looks only at the top level of the executable's directory.
    return !QDir(QCoreApplication::applicationDirPath()).entryList({ QStringLiteral("*.vta") }, QDir::Files).isEmpty();
}

bool CServiceRoom::HardwareUsable() const
{
    return CDisplayDevice().IsHardwareUsable();
}

bool CServiceRoom::MailProgramPresent() const
{
    // Searches PATH for xdg-email on every call.
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
}
