// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hints dialog: three pages over the two photos. Page 0 sets the band
// of rows of each photo the head is built from and the help line that
// lines the photos up; page 1 places the nose and ear outlines; page 2
// paints the hairlines. It works on its own copies of the hints and band
// values; the caller reads them back after OK. Every edit can be undone
// (Ctrl+Z) and redone (Ctrl+Shift+Z) while the dialog is open.
//
// The dialog's face is a skinned background window ("HintDlg"); Run shows
// it in a modal frame. Tests make the face with CreateFace and drive it by
// control id.

#include <QString>

#include <memory>
#include <vector>

#include "app/hints/CHintEdits.h"
#include "skin/CTBackWnd.h"

class CHintView;
class CKXDib;
class CTButton;
class CTSlider;
class CTStatic;
class CTToggleButton;

class CHintDlg : public CTBackWnd {
    Q_OBJECT
public:
    enum Id : int {
        kOK = 1, kCancel = 2,
        kFrontView = 987, kSideView = 988,
        kPrev = 1020, kNext = 1019,
        kFrontTop = 1022, kFrontBottom = 1023, kSideTop = 1024, kSideBottom = 1025, kHelpLine = 1026,
        kThinCurve = 980, kMediumCurve = 979, kFatCurve = 978,
        kNoseButton = 1001, kLeftEarButton = 1003, kRightEarButton = 1002,
        kClearFrontHair = 1000, kClearSideHair = 999, kMaskSize = 977,
        kHelpText = 981, kPlaceHints = 976,
    };
    // The face's size when the skin has no "HintDlg" picture.
    static constexpr int kPlainWidth = 660;
    static constexpr int kPlainHeight = 470;

    CHintDlg();
    ~CHintDlg() override;

    // The inputs, before the face is made. The photos stay the caller's.
    void SetPhotos(const CKXDib* front, const CKXDib* side);
    void SetBands(int frontTop, int frontBottom, int sideTop, int sideBottom);
    void SetHelpLine(double position) { m_edits.helpLine = position; }
    void SetCurveWidth(int width) { m_edits.curveWidth = width; }
    CNoseHint& Nose() { return m_edits.nose; }
    CEarHint& LeftEar() { return m_edits.leftEar; }
    CEarHint& RightEar() { return m_edits.rightEar; }
    CHairHint& FrontHair() { return m_edits.frontHair; }
    CHairHint& SideHair() { return m_edits.sideHair; }

    // Makes the face and its controls as a child of parent; false when it
    // cannot be made.
    bool CreateFace(CXRFile* file, QWidget* parent);
    // Modal: 1 for OK, 2 for cancel.
    int Run(CXRFile* file, QWidget* parent);

    int FrontTop() const { return m_edits.frontTop; }
    int FrontBottom() const { return m_edits.frontBottom; }
    int SideTop() const { return m_edits.sideTop; }
    int SideBottom() const { return m_edits.sideBottom; }
    double HelpLine() const { return m_edits.helpLine; }
    int CurveWidth() const { return m_edits.curveWidth; }
    int Page() const { return m_page; }
    int Result() const { return m_result; }

    void SetPage(int page);
    bool Undo();
    bool Redo();
    bool CanUndo() const { return m_edits.CanUndo(); }

    CHintView* View(bool side) const { return side ? m_sideView.get() : m_frontView.get(); }
    // The control of that id (a button, slider or label), or null.
    QWidget* Control(int id) const;

    void OnTCommand(int id, int code, QWidget* control) override;
    int OnTSliderChanged(int wParam, QWidget* control) override;

signals:
    void Finished(int result);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Made while its frame was hidden, the face composes once it shows.
    void showEvent(QShowEvent* event) override;

private:
    bool MakeBackground(CXRFile* file, QWidget* parent);
    void CreateControls();
    void SetUpSliders();
    void ShowPage(int page, bool show);
    void UpdateNavigation();
    void ToggleHint(int id);
    // The nose and both ears placed from the photos' outlines (one undo step).
    void PlaceHints();
    void SliderChanged(int id, int value);
    void UpdateHelpRows();
    void UpdateFrontHelpRow();
    void SetHelpText(const char* key);
    void RedrawAll();
    void Finish(int result);
    void SyncToggles();
    void SyncViews();
    // Undo steps: coalesce names the source so a slider's drag is one step.
    void PushUndo(int coalesce = 0);
    // The views' hair masks, as an undo step keeps them.
    CHintEdits::Masks TakeMasks() const;
    // After an undo or redo: the views, sliders and switches show the edits.
    void ShowRestored(CHintEdits::Masks& masks);
    CTButton* MakeButton(const char* record, int id, int page, bool toggle = false);
    CTStatic* MakeSign(const char* record, int id, int page);
    CTSlider* MakeSlider(const char* record, int id);
    QString Text(const char* key) const;

    const CKXDib* m_front = nullptr;
    const CKXDib* m_side = nullptr;
    CHintEdits m_edits;
    int m_page = 0;
    int m_result = 2;

    std::unique_ptr<CHintView> m_frontView, m_sideView;
    std::unique_ptr<CTStatic> m_title, m_help;
    std::vector<std::unique_ptr<QWidget>> m_controls;
    // Which page each control belongs to (-1: all pages).
    std::vector<std::pair<QWidget*, int>> m_pages;
    int m_offsetY = 0;
};
