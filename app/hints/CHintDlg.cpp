// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/hints/CHintDlg.h"
#include "app/look/CDialogTips.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/hints/CHintView.h"
#include "container/CXRFile.h"
#include "face/CAutoHints.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "skin/CAccessibleName.h"
#include "skin/CTButton.h"
#include "skin/CTRootWnd.h"
#include "skin/CTSlider.h"
#include "skin/CTStatic.h"
#include "skin/CTToggleButton.h"
#include "skin/SkinResources.h"

// Tag for controls shown on every page: ShowPage only matches pages 0 to 2, so these controls are
// never hidden by a page change.
static constexpr int kAllPages = -1;
// The front band sliders sit this width plus one pixel left of the front view; the side ones are
// placed by the view's right edge instead.
static constexpr int kSliderWidth = 15;
// Fallback view places, read as left, top, right and bottom by the viewRect lambda, used when the
// skin has no HintFrontView or HintSideView rectangle.
static const CRect kDefaultFrontView { 5, 5, 195, 195 };
static const CRect kDefaultSideView { 200, 5, 390, 195 };

// Where the tooltip texts of the controls live.
struct TipText {
    int id;
    const char* key;
};
// Pairs control ids with text keys; CreateControls skips ids whose control was not made, and both
// top and both bottom band sliders share one text.
static constexpr TipText kTips[] = {
    { CHintDlg::kPrev, "TIP_HINT_PREV" },          { CHintDlg::kNext, "TIP_HINT_NEXT" },
    { CHintDlg::kOK, "TIP_HINT_OK" },              { CHintDlg::kCancel, "TIP_HINT_CANCEL" },
    { CHintDlg::kFrontTop, "TIP_HINT_BAND_TOP" },  { CHintDlg::kFrontBottom, "TIP_HINT_BAND_BOTTOM" },
    { CHintDlg::kSideTop, "TIP_HINT_BAND_TOP" },   { CHintDlg::kSideBottom, "TIP_HINT_BAND_BOTTOM" },
    { CHintDlg::kHelpLine, "TIP_HINT_HELP_LINE" }, { CHintDlg::kThinCurve, "TIP_HINT_THIN" },
    { CHintDlg::kMediumCurve, "TIP_HINT_MEDIUM" }, { CHintDlg::kFatCurve, "TIP_HINT_FAT" },
    { CHintDlg::kNoseButton, "TIP_HINT_NOSE" },    { CHintDlg::kLeftEarButton, "TIP_HINT_LEFT_EAR" },
    { CHintDlg::kRightEarButton, "TIP_HINT_RIGHT_EAR" }, { CHintDlg::kPlaceHints, "TIP_HINT_PLACE" }, { CHintDlg::kClearFrontHair, "TIP_HINT_CLEAR_HAIR" },
    { CHintDlg::kClearSideHair, "TIP_HINT_CLEAR_HAIR" }, { CHintDlg::kMaskSize, "TIP_HINT_BRUSH" },
    { CHintDlg::kFrontView, "TIP_HINT_FRONT_VIEW" }, { CHintDlg::kSideView, "TIP_HINT_SIDE_VIEW" },
};

// A sunken frame around a view, drawn into the background: shade on the
// top and left, highlight on the bottom and right.
static void DrawBevel(CKXDib& background, const QRect& view)
{
    QImage image = CDibPainter::Wrap(background, true);
    QPainter painter(&image);
    // Flips the y axis so rows count down from the top, in the same coordinates as the view's
    // widget geometry.
    painter.translate(0, background.GetHeight());
    painter.scale(1, -1);
    // In logical pixels, whatever the background's scale.
    painter.scale(background.GetScale(), background.GetScale());
    // The frame lies just outside the view: a view from (5,5) to (194,194) gets lines from (3,3)
    // to (195,195).
    const QRect r = view.adjusted(-2, -2, 1, 1);
    painter.setPen(QColor(0x14, 0x1a, 0x24));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(QColor(0x3d, 0x4a, 0x60));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

CHintDlg::CHintDlg() = default;

CHintDlg::~CHintDlg()
{
    // The views point at the hints; they go first.
    m_frontView.reset();
    m_sideView.reset();
}

// Only the pointers are kept; CreateControls hands them to the views and SetUpSliders reads them,
// so they must be set before CreateFace and outlive the dialog.
void CHintDlg::SetPhotos(const CKXDib* front, const CKXDib* side)
{
    m_front = front;
    m_side = side;
}

// SetUpSliders passes these to StartBands and the sliders, so they take effect when set before
// CreateFace.
void CHintDlg::SetBands(int frontTop, int frontBottom, int sideTop, int sideBottom)
{
    m_edits.frontTop = frontTop;
    m_edits.frontBottom = frontBottom;
    m_edits.sideTop = sideTop;
    m_edits.sideBottom = sideBottom;
}

// Gives an empty string when there is no container yet or the key is missing, so titles and
// tooltips end up blank rather than failing.
QString CHintDlg::Text(const char* key) const
{
    std::string text;
    if (m_pFile && m_pFile->LoadText(key, text) == CXRFile::Ok)
        return QString::fromStdString(text);
    return {};
}

// The dialog's face without its picture: the panel of the design language
// with its title bar, drawn here so the dialog stays usable.
bool CHintDlg::MakeBackground(CXRFile* file, QWidget* parent)
{
    // A skinned face that was both made and composed is used as is; any error other than kMissing
    // fails, while kMissing or a face without its picture falls through to the plain panel.
    const int rc = Create(file, "HintDlg", 0, parent, 0);
    if (rc == kOk && m_composed)
        return true;
    if (rc != kOk && rc != kMissing)
        return false;
    m_created = false;
    // The plain panel is drawn by hand; a width other than the one asked means the picture could
    // not be made.
    auto background = std::make_unique<CKXDib>(kPlainWidth, kPlainHeight, 32);
    if (background->GetWidth() != kPlainWidth)
        return false;
    {
        QImage image = CDibPainter::Wrap(*background, true);
        QPainter painter(&image);
        // Same flip as DrawBevel, so the title bar strip lands along the top.
        painter.translate(0, kPlainHeight);
        painter.scale(1, -1);
        painter.fillRect(0, 0, kPlainWidth, kPlainHeight, QColor(0x27, 0x30, 0x3f, 0xff));
        painter.fillRect(0, 0, kPlainWidth, 28, QColor(0x1b, 0x22, 0x31, 0xff));
        painter.setPen(QColor(0x3d, 0x4a, 0x60));
        // One less than the size so the outline stays inside the picture.
        painter.drawRect(0, 0, kPlainWidth - 1, kPlainHeight - 1);
    }
    // The container is kept even on this path, so Text and the controls read their records from
    // it.
    m_pFile = file;
    m_pInfo = std::make_unique<CWndInfo>();
    m_pInfo->m_strTitle = "HintDlg";
    m_pInfo->m_nWidth = kPlainWidth;
    m_pInfo->m_nHeight = kPlainHeight;
    m_background = std::move(background);
    // The background alone is not enough: without the composed picture there is no face.
    if (!MakeComposed(kPlainWidth, kPlainHeight))
        return false;
    setParent(parent);
    setGeometry(0, 0, kPlainWidth, kPlainHeight);
    m_root = FindSkinRoot();
    m_created = true;
    return true;
}

bool CHintDlg::CreateFace(CXRFile* file, QWidget* parent)
{
    // The order matters: controls need the container and m_offsetY, sliders need the controls and
    // photos, and pages need both.
    if (!MakeBackground(file, parent))
        return false;
    CreateControls();
    SetUpSliders();
    // Hides every page first, which also turns the views' band display off, so only page 0 and the
    // kAllPages controls end up visible.
    for (int page = 0; page < 3; ++page)
        ShowPage(page, false);
    // Set directly because SetPage returns early when the page already equals m_page.
    m_page = 0;
    ShowPage(0, true);
    UpdateNavigation();
    show();
    Redraw();
    return true;
}

CTButton* CHintDlg::MakeButton(const char* record, int id, int page, bool toggle)
{
    // Only the mask size button asks for the toggle kind.
    std::unique_ptr<CTButton> button = toggle ? std::make_unique<CTToggleButton>() : std::make_unique<CTButton>();
    if (button->Create(m_pFile, record, kVisible, this, id) != CTButton::kOk)
        return nullptr;
    // The record's place is relative to the dialog top; everything is pushed below the help text
    // by m_offsetY.
    button->move(button->pos() + QPoint(0, m_offsetY));
    CTButton* raw = button.get();
    // m_pages tells ShowPage which page shows the control; m_controls owns it.
    m_pages.emplace_back(raw, page);
    m_controls.push_back(std::move(button));
    return raw;
}

CTStatic* CHintDlg::MakeSign(const char* record, int id, int page)
{
    auto sign = std::make_unique<CTStatic>();
    // Signs and sliders take the offset as a Create argument instead of a later move.
    if (sign->Create(m_pFile, record, kVisible, this, id, QPoint(0, m_offsetY)) != kOk)
        return nullptr;
    CTStatic* raw = sign.get();
    m_pages.emplace_back(raw, page);
    m_controls.push_back(std::move(sign));
    return raw;
}

CTSlider* CHintDlg::MakeSlider(const char* record, int id)
{
    auto slider = std::make_unique<CTSlider>();
    if (slider->Create(m_pFile, record, kVisible, this, id, QPoint(0, m_offsetY)) != kOk)
        return nullptr;
    CTSlider* raw = slider.get();
    // Every slider is tagged page 0, so the band and help line sliders show only on the first
    // page.
    m_pages.emplace_back(raw, 0);
    m_controls.push_back(std::move(slider));
    return raw;
}

// The views and help text are not in m_controls, so they are checked first; otherwise a linear
// search where, among duplicate ids, the first made wins.
QWidget* CHintDlg::Control(int id) const
{
    if (id == kFrontView)
        return m_frontView.get();
    if (id == kSideView)
        return m_sideView.get();
    if (id == kHelpText)
        return m_help.get();
    for (const auto& control : m_controls) {
        if (auto* button = qobject_cast<CTButton*>(control.get()); button && button->ControlId() == id)
            return button;
        if (auto* wnd = qobject_cast<CTWnd*>(control.get()); wnd && wnd->ControlId() == id)
            return wnd;
    }
    return nullptr;
}

void CHintDlg::CreateControls()
{
    // Help text and title; everything else sits below the help text.
    m_help = std::make_unique<CTStatic>();
    // The rest of the layout starts at the help text's height; when the help text is missing it is
    // dropped, so SetHelpText does nothing and the offset is left as it was.
    if (m_help->Create(m_pFile, "DlgHlpTextStatic", kVisible, this, kHelpText) == kOk)
        m_offsetY = m_help->height();
    else
        m_help.reset();
    m_title = std::make_unique<CTStatic>();
    // The title is optional too; without its record it is dropped.
    if (m_title->Create(m_pFile, "DlgTitleStatic", kVisible, this) == kOk)
        m_title->SetText(Text("FINE_TUNE_DIALOG_T").toStdString(), false);
    else
        m_title.reset();

    // Navigation and the OK and Cancel buttons carry kAllPages and stay visible on all three
    // pages.
    MakeButton("PrevButton", kPrev, kAllPages);
    MakeButton("NextButton", kNext, kAllPages);
    QRect place;
    // A HintOK rectangle in the skin overrides the button record's own place, still shifted by the
    // offset.
    if (CTButton* ok = MakeButton("OKButton", kOK, kAllPages); ok && GetSkinRect(m_pFile, "HintOK", place))
        ok->move(place.topLeft() + QPoint(0, m_offsetY));
    if (CTButton* cancel = MakeButton("CancelButton", kCancel, kAllPages);
        cancel && GetSkinRect(m_pFile, "HintCancel", place))
        cancel->move(place.topLeft() + QPoint(0, m_offsetY));

    // The two views, each in a bevel frame drawn into the background.
    const auto viewRect = [this](const char* name, const CRect& fallback) {
        QRect r;
        if (!GetSkinRect(m_pFile, name, r))
            r = QRect(fallback.left, fallback.top, fallback.Width(), fallback.Height());
        return r.translated(0, m_offsetY);
    };
    const QRect frontRect = viewRect("HintFrontView", kDefaultFrontView);
    const QRect sideRect = viewRect("HintSideView", kDefaultSideView);
    // Index 0 makes the front view, index 1 the side view; the moves below store each into its own
    // member.
    for (int side = 0; side < 2; ++side) {
        auto view = std::make_unique<CHintView>(this);
        view->setGeometry(side ? sideRect : frontRect);
        view->SetContainer(m_pFile);
        CAccessibleName::Set(view.get(), m_pFile, side ? "TIP_SIDE_VIEW" : "TIP_FRONT_VIEW");
        view->SetPhoto(side ? m_side : m_front, side != 0);
        // The views point into m_edits: both share the nose and ear outlines, each gets its own
        // hair. This is why the destructor drops the views first.
        view->SetHints(&m_edits.nose, &m_edits.leftEar, &m_edits.rightEar, side ? &m_edits.sideHair : &m_edits.frontHair);
        // The view calls this as an edit starts, so a paint stroke is undoable as one step taken
        // before it.
        view->SetEditStartHook([this] { PushUndo(); });
        // The bevel is drawn only when there is a background to draw into.
        if (m_background)
            DrawBevel(*m_background, view->geometry());
        view->show();
        (side ? m_sideView : m_frontView) = std::move(view);
    }

    // Page 0: band sliders beside the views, the help line, curve width.
    CTSlider* sliders[4] = { MakeSlider("HintSFTSlider", kFrontTop), MakeSlider("HintSFBSlider", kFrontBottom),
                             MakeSlider("HintSSTSlider", kSideTop), MakeSlider("HintSSBSlider", kSideBottom) };
    // Indices 0 and 1 are the front top and bottom, 2 and 3 the side ones; a slider that failed to
    // load is skipped.
    for (int i = 0; i < 4; ++i) {
        if (!sliders[i])
            continue;
        const bool side = i >= 2;
        const QRect& view = side ? sideRect : frontRect;
        const int x = side ? view.right() + 2 : view.left() - kSliderWidth - 1;
        // Top sliders start at the view's top, bottom ones at half its height: for a view at top
        // 40 with height 190, they go to rows 40 and 135.
        const int y = view.top() + ((i % 2) ? view.height() / 2 : 0);
        sliders[i]->move(x, y);
        sliders[i]->SetLayout(CTSlider::kVertical, QMargins(0, 0, 0, 0));
    }
    if (CTSlider* help = MakeSlider("HlpLineSlider", kHelpLine))
        help->SetLayout(CTSlider::kHorizontal, QMargins(0, 0, 0, 0));
    const char* signs[] = { "HintSFTSign", "HintSFBSign", "HintSSTSign", "HintSSBSign", "HintHLSign" };
    // The five signs get ids counting down from 986.
    for (int i = 0; i < 5; ++i)
        MakeSign(signs[i], 986 - i, 0);
    CTButton* thin = MakeButton("HintThinCurve", kThinCurve, 0);
    CTButton* medium = MakeButton("HintMediumCurve", kMediumCurve, 0);
    CTButton* fat = MakeButton("HintFatCurve", kFatCurve, 0);
    CTButton* curves[3] = { thin, medium, fat };
    // Joins each curve button to the other two, so the three act as one group; a button that
    // failed to load is left out.
    for (CTButton* a : curves)
        for (CTButton* b : curves)
            if (a && b && a != b)
                a->AddToGroup(b, true);
    MakeSign("HintThinCurveSign", 0, 0);
    MakeSign("HintMedCurveSign", 0, 0);
    MakeSign("HintFatCurveSign", 0, 0);

    // Page 1: the outline switches.
    MakeButton("NoseHintButton", kNoseButton, 1);
    MakeButton("LeftEarHint", kLeftEarButton, 1);
    MakeButton("RightEarHint", kRightEarButton, 1);
    MakeSign("NoseHintSign", 998, 1);
    MakeSign("LEarHintSign", 996, 1);
    MakeSign("REarHintSign", 997, 1);
    MakeButton("HintPlace", kPlaceHints, 1);

    // Page 2: clearing the hair and the brush size.
    MakeButton("HintClearHair", kClearFrontHair, 2);
    // The same record serves both clear buttons; the side one is moved to HintClearSideHPos, or
    // both would sit in the same place.
    if (CTButton* side = MakeButton("HintClearHair", kClearSideHair, 2); side && GetSkinRect(m_pFile, "HintClearSideHPos", place))
        side->move(place.topLeft() + QPoint(0, m_offsetY));
    // The brush size toggle starts on set 1; kMaskSize later hands its current set to both views.
    if (CTButton* size = MakeButton("HintMaskSize", kMaskSize, 2, true))
        size->SelectSet(1, false);

    // Tooltips are set only once every control exists; ids whose control is missing get none.
    for (const TipText& tip : kTips)
        if (QWidget* control = Control(tip.id))
            control->setToolTip(Text(tip.key));
    CDialogTips::Adopt(this, m_pFile);
    // Brings the outline switches and the curve width buttons in line with the edits as given.
    SyncToggles();
}

void CHintDlg::SetUpSliders()
{
    // StartBands comes first so the band values are ready before the sliders are placed.
    m_edits.StartBands(m_front, m_side);
    for (int side = 0; side < 2; ++side) {
        const CKXDib* photo = side ? m_side : m_front;
        auto* top = static_cast<CTSlider*>(Control(side ? kSideTop : kFrontTop));
        auto* bottom = static_cast<CTSlider*>(Control(side ? kSideBottom : kFrontBottom));
        // Without a usable photo both band sliders of that side are disabled and their values left
        // as they are.
        if (!CHintEdits::UsablePhoto(photo)) {
            if (top)
                top->setEnabled(false);
            if (bottom)
                bottom->setEnabled(false);
            continue;
        }
        // The limits come from that photo: the top slider runs from 0 to topMax, the bottom one
        // from bottomMin to bottomMax.
        const CHintEdits::BandLimits limits = CHintEdits::Limits(*photo, side != 0);
        if (top) {
            top->SetRange(0, limits.topMax);
            top->SetPos(side ? m_edits.sideTop : m_edits.frontTop, false);
        }
        if (bottom) {
            bottom->SetRange(limits.bottomMin, limits.bottomMax);
            bottom->SetPos(side ? m_edits.sideBottom : m_edits.frontBottom, false);
        }
    }
    if (auto* help = static_cast<CTSlider*>(Control(kHelpLine))) {
        // The help line is kept in thousandths of the photo height; UpdateHelpRows turns it into a
        // row.
        help->SetRange(0, 1000);
        help->SetPos(int(m_edits.helpLine), false);
    }
    SyncViews();
    UpdateHelpRows();
}

void CHintDlg::SyncViews()
{
    // Runs after every slider change, so the views' band marks follow the values.
    for (int side = 0; side < 2; ++side)
        if (CHintView* view = View(side != 0))
            view->SetBand(side ? m_edits.sideTop : m_edits.frontTop, side ? m_edits.sideBottom : m_edits.frontBottom);
}

void CHintDlg::UpdateHelpRows()
{
    for (int side = 0; side < 2; ++side) {
        const CKXDib* photo = side ? m_side : m_front;
        CHintView* view = View(side != 0);
        if (!view || !photo || photo->IsEmpty())
            continue;
        // Thousandths become a row of each photo: a help line of 500 on a 480-row photo gives
        // MulDiv(500, 480, 1000) = 240. The fraction is dropped and the line shows only on page 0.
        view->SetHelpLine(m_page == 0, MulDiv(int(m_edits.helpLine), photo->GetHeight(), 1000));
    }
}

// The front help line where the side one crosses the same place of the
// head: the side's share of its band carried over to the front band.
void CHintDlg::UpdateFrontHelpRow()
{
    CHintView* front = View(false);
    CHintView* side = View(true);
    // Equal side top and bottom would divide by zero, and a negative side row means there is no
    // line to carry over.
    if (!front || !side || side->HelpLineRow() < 0 || m_edits.sideBottom == m_edits.sideTop)
        return;
    // With side band 100 to 300 and side row 200 (half way), a front band of 50 to 250 gives 50 +
    // MulDiv(100, 200, 200) = 150.
    const int row = m_edits.frontTop
        + MulDiv(side->HelpLineRow() - m_edits.sideTop, m_edits.frontBottom - m_edits.frontTop, m_edits.sideBottom - m_edits.sideTop);
    front->SetHelpLine(m_page == 0, row);
}

void CHintDlg::SetHelpText(const char* key)
{
    // Wraps the text to the help control's width; without a help control nothing is shown.
    if (m_help)
        m_help->SetTextWrapped(Text(key).toStdString(), m_help->width(), true);
}

void CHintDlg::ShowPage(int page, bool show)
{
    for (auto& [control, p] : m_pages)
        if (p == page)
            control->setVisible(show);
    CHintView* views[2] = { m_frontView.get(), m_sideView.get() };
    // Besides the controls, each page switches a view mode: page 0 the band display and help line,
    // page 1 the outlines, page 2 the hair.
    if (page == 0) {
        for (int side = 0; side < 2; ++side) {
            if (!views[side])
                continue;
            views[side]->SetBandDisplay(show);
            if (!show)
                views[side]->SetHelpLine(false, views[side]->HelpLineRow());
        }
        if (show) {
            SetHelpText("FINE_TUNE_DIALOG_ALIGN");
            UpdateHelpRows();
        }
    } else if (page == 1) {
        for (CHintView* view : views)
            if (view)
                view->SetHintsMode(show);
        if (show)
            SetHelpText("FINE_TUNE_DIALOG_NOSEHINT");
    } else if (page == 2) {
        for (CHintView* view : views)
            if (view)
                view->SetHairMode(show);
        if (show)
            SetHelpText("FINE_TUNE_DIALOG_HAIRHINT");
    }
    // Sliders compose their pictures only while shown, so everything is redrawn after the
    // visibility changes.
    RedrawAll();
}

void CHintDlg::SetPage(int page)
{
    // Out-of-range requests clamp: Next on page 2 asks for 3, clamps to 2 and returns, as it
    // equals the current page.
    page = std::clamp(page, 0, 2);
    if (page == m_page)
        return;
    // The old page is hidden before the new one is shown, so the views leave one mode before
    // entering the next.
    ShowPage(m_page, false);
    m_page = page;
    ShowPage(m_page, true);
    UpdateNavigation();
}

void CHintDlg::UpdateNavigation()
{
    // Prev is off on the first page and Next on the last.
    if (QWidget* prev = Control(kPrev))
        prev->setEnabled(m_page > 0);
    if (QWidget* next = Control(kNext))
        next->setEnabled(m_page < 2);
}

void CHintDlg::SyncToggles()
{
    const struct {
        int id;
        const CHint& hint;
    } toggles[] = { { kNoseButton, m_edits.nose }, { kLeftEarButton, m_edits.leftEar }, { kRightEarButton, m_edits.rightEar } };
    for (const auto& t : toggles) {
        auto* button = static_cast<CTButton*>(Control(t.id));
        if (!button)
            continue;
        // A set outline shows its button locked pressed; an unset one unlocks it.
        if (t.hint.IsSet())
            button->Lock(button->Base() + CTButton::kPressed, true);
        else
            button->Unlock(true);
    }
    // Ordered so the index matches curveWidth: 0 medium, 1 thin, 2 fat, the same numbering
    // OnTCommand stores.
    const int curveIds[3] = { kMediumCurve, kThinCurve, kFatCurve };
    for (int width = 0; width < 3; ++width)
        if (auto* button = static_cast<CTButton*>(Control(curveIds[width]))) {
            if (width == m_edits.curveWidth)
                button->Lock(button->Base() + CTButton::kPressed, true);
            else
                button->Unlock(true);
        }
}

void CHintDlg::PlaceHints()
{
    // Placement needs both photos, non-empty.
    if (!m_front || !m_side || m_front->IsEmpty() || m_side->IsEmpty())
        return;
    CNoseHint nose;
    CEarHint left, right;
    // The placement's first ear is the one on the photo's left: the
    // person's right ear, where this dialog's default outline puts it.
    if (!CAutoHints().Place(*m_front, *m_side, nose, right, left)) {
        // On failure the outlines stay untouched and no undo step is pushed.
        SetHelpText("FINE_TUNE_DIALOG_PLACE_FAILED");
        return;
    }
    // The undo step is taken only once placement succeeded, holding the outlines from before it.
    PushUndo();
    m_edits.nose.Copy(nose);
    m_edits.leftEar.Copy(left);
    m_edits.rightEar.Copy(right);
    for (CHint* hint : { static_cast<CHint*>(&m_edits.nose), static_cast<CHint*>(&m_edits.leftEar), static_cast<CHint*>(&m_edits.rightEar) })
        hint->SetModified(1);
    SetHelpText("FINE_TUNE_DIALOG_NOSEHINT");
    SyncToggles();
    for (int side = 0; side < 2; ++side)
        if (CHintView* view = View(side != 0))
            view->Invalidate();
}

void CHintDlg::ToggleHint(int id)
{
    // Any id other than the nose and left ear maps to the right ear.
    const CHintEdits::Outline which = id == kNoseButton ? CHintEdits::Outline::kNose
        : id == kLeftEarButton                          ? CHintEdits::Outline::kLeftEar
                                                        : CHintEdits::Outline::kRightEar;
    // Switching on needs a front photo to place the outline in.
    if (!m_edits.Hint(which).IsSet() && !(m_front && !m_front->IsEmpty() && m_front->GetWidth() > 0)) {
        SyncToggles();
        return;
    }
    // The undo step holds the state before the toggle.
    PushUndo();
    m_edits.Toggle(which, *m_front, m_side);
    SyncToggles();
    for (int side = 0; side < 2; ++side)
        if (CHintView* view = View(side != 0))
            view->Invalidate();
}

void CHintDlg::SliderChanged(int id, int value)
{
    switch (id) {
    case kFrontTop:
        m_edits.frontTop = value;
        // A front or side top change moves the carried-over front help row.
        UpdateFrontHelpRow();
        break;
    case kFrontBottom: m_edits.frontBottom = value; break;
    case kSideTop:
        m_edits.sideTop = value;
        UpdateFrontHelpRow();
        break;
    case kSideBottom:
        // SetSideBottom can change helpLine, so the help slider is moved to match and the rows are
        // recomputed.
        m_edits.SetSideBottom(value);
        if (auto* help = static_cast<CTSlider*>(Control(kHelpLine)))
            help->SetPos(int(m_edits.helpLine), true);
        UpdateHelpRows();
        break;
    case kHelpLine:
        // Keeps the fractional part: a help line of 412.37 with the slider moved to 450 becomes
        // 450.37.
        m_edits.helpLine = value + (m_edits.helpLine - std::floor(m_edits.helpLine));
        UpdateHelpRows();
        break;
    // Unknown ids return without touching the views.
    default: return;
    }
    SyncViews();
}

int CHintDlg::OnTSliderChanged(int, QWidget* control)
{
    auto* slider = qobject_cast<CTSlider*>(control);
    if (!slider)
        return 0;
    // Pushed before the value is applied, so the step holds the state before the move.
    PushUndo(slider->ControlId());
    SliderChanged(slider->ControlId(), slider->GetPos());
    return 0;
}

void CHintDlg::OnTCommand(int id, int, QWidget*)
{
    switch (id) {
    case kPrev: SetPage(m_page - 1); break;
    case kNext: SetPage(m_page + 1); break;
    case kOK:
        // On OK from page 2 the views leave hair mode before the result is reported.
        if (m_page == 2)
            ShowPage(2, false);
        // 1 for OK and 2 for Cancel, the results Run and the hints dialog caller expect.
        Finish(1);
        break;
    case kCancel: Finish(2); break;
    case kThinCurve:
    case kMediumCurve:
    case kFatCurve:
        PushUndo();
        // Stores the same numbering SyncToggles uses: thin 1, medium 0, fat 2.
        m_edits.curveWidth = id == kThinCurve ? 1 : id == kMediumCurve ? 0 : 2;
        SyncToggles();
        break;
    case kNoseButton:
    case kLeftEarButton:
    case kRightEarButton: ToggleHint(id); break;
    case kPlaceHints: PlaceHints(); break;
    case kClearFrontHair:
    case kClearSideHair:
        // Each clear button empties only its own view's hair.
        if (CHintView* view = View(id == kClearSideHair))
            view->ClearHair();
        break;
    case kMaskSize:
        // Both views take the brush of the toggle's current set.
        if (auto* size = static_cast<CTButton*>(Control(kMaskSize)))
            for (int side = 0; side < 2; ++side)
                if (CHintView* view = View(side != 0))
                    view->SelectBrush(size->GetSet());
        break;
    default: break;
    }
}

void CHintDlg::Finish(int result)
{
    m_result = result;
    // m_result is what Run returns; Finished is what makes Run close its frame.
    emit Finished(result);
}

void CHintDlg::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Z undoes and Ctrl+Shift+Z redoes when the key reaches this widget; other keys go to the
    // base class.
    if (event->key() == Qt::Key_Z && (event->modifiers() & Qt::ControlModifier)) {
        if (event->modifiers() & Qt::ShiftModifier)
            Redo();
        else
            Undo();
        return;
    }
    CTBackWnd::keyPressEvent(event);
}

void CHintDlg::showEvent(QShowEvent* event)
{
    CTBackWnd::showEvent(event);
    // Redrawn after the base class has shown the widget, as sliders need to be shown to compose.
    RedrawAll();
}

// Sliders compose their own pictures, which they can do only while shown.
void CHintDlg::RedrawAll()
{
    for (const auto& control : m_controls)
        if (auto* wnd = qobject_cast<CTWnd*>(control.get()); wnd && wnd->isVisible())
            wnd->Redraw();
    Redraw();
}

CHintEdits::Masks CHintDlg::TakeMasks() const
{
    // A missing view leaves its entry in the masks default.
    CHintEdits::Masks masks;
    if (m_frontView) {
        masks.front = m_frontView->CopyMask();
        masks.frontPainted = m_frontView->IsMaskPainted();
    }
    if (m_sideView) {
        masks.side = m_sideView->CopyMask();
        masks.sidePainted = m_sideView->IsMaskPainted();
    }
    return masks;
}

// Puts values already restored in m_edits back on screen: view masks, all five sliders, toggles,
// bands and help rows.
void CHintDlg::ShowRestored(CHintEdits::Masks& masks)
{
    if (m_frontView)
        m_frontView->RestoreMask(masks.front.get(), masks.frontPainted);
    if (m_sideView)
        m_sideView->RestoreMask(masks.side.get(), masks.sidePainted);
    const struct {
        int id;
        int value;
    } sliders[] = { { kFrontTop, m_edits.frontTop }, { kFrontBottom, m_edits.frontBottom }, { kSideTop, m_edits.sideTop },
                    { kSideBottom, m_edits.sideBottom }, { kHelpLine, int(m_edits.helpLine) } };
    for (const auto& s : sliders)
        if (auto* slider = static_cast<CTSlider*>(Control(s.id)))
            slider->SetPos(s.value, true);
    SyncToggles();
    SyncViews();
    UpdateHelpRows();
}

void CHintDlg::PushUndo(int coalesce)
{
    // A callback instead of the masks themselves, so the view masks are copied only when Push
    // calls it.
    m_edits.Push([this] { return TakeMasks(); }, coalesce);
}

bool CHintDlg::Undo()
{
    // Starts with the current masks; m_edits.Undo gets them by reference and, on success, they
    // hold what ShowRestored puts back.
    CHintEdits::Masks masks = TakeMasks();
    // When m_edits.Undo reports failure nothing on screen changes.
    if (!m_edits.Undo(masks))
        return false;
    ShowRestored(masks);
    return true;
}

bool CHintDlg::Redo()
{
    CHintEdits::Masks masks = TakeMasks();
    // Same exchange as Undo, in the other direction.
    if (!m_edits.Redo(masks))
        return false;
    ShowRestored(masks);
    return true;
}

int CHintDlg::Run(CXRFile* file, QWidget* parent)
{
    QDialog frame(parent, Qt::Dialog | Qt::FramelessWindowHint);
    // Set before CreateFace, when the container may not be known yet and the text may be blank; it
    // is set again after.
    frame.setWindowTitle(Text("FINE_TUNE_DIALOG_T"));
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* root = new CTRootWnd(&frame);
    layout->addWidget(root);
    // The face is built inside a root window within a frameless dialog.
    if (!CreateFace(file, root)) {
        // The face is the caller's: it must not go with the frame.
        setParent(nullptr);
        // Reports 2, the same as Cancel, when the face cannot be made.
        return 2;
    }
    frame.setWindowTitle(Text("FINE_TUNE_DIALOG_T"));
    root->SetContent(this);
    // Both the root and the frame take the face's size and cannot be resized.
    root->setFixedSize(size());
    frame.setFixedSize(size());
    // Finished closes the frame with the same result.
    connect(this, &CHintDlg::Finished, &frame, [&frame](int result) { frame.done(result); });
    // Undo and redo wherever the keyboard focus is inside the dialog.
    auto* undo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), &frame);
    connect(undo, &QShortcut::activated, this, [this] { Undo(); });
    auto* redo = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &frame);
    connect(redo, &QShortcut::activated, this, [this] { Redo(); });
    frame.exec();
    // Detached before the frame is destroyed, so the frame does not delete this dialog.
    setParent(nullptr);
    return m_result;
}
