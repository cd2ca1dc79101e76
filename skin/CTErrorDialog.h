// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's message box: a title and a text looked up by name in the
// resource container, the buttons chosen by the style (CUiPrompts.h's
// DLG_* bits) and an optional "don't show again" check box. The text is
// wrapped at the wrap width and the dialog grows to fit it, with its
// background rebuilt at the final size.
//
// Results: OK 1, Cancel 2, Yes 6, No 7, Save 20, Don't save 21; Escape and
// closing the window give Cancel. The default button (Save, else OK, else
// Yes) has the focus when the box opens and Enter presses it. Callers proceed only on an explicit Yes, No or OK and treat any
// other result as Cancel, so neither ever discards work.

#include <memory>
#include <string>

#include "skin/CTDialog.h"

class CTButton;
class CTStatic;
class CTToggleButton;

class CTErrorDialog : public CTDialog {
    Q_OBJECT
public:
    enum ControlId : int {
        kOkId = 1, kCancelId = 2, kYesId = 6, kNoId = 7, kSaveId = 20, kDontSaveId = 21, kCheckId = 1210
    };
    static constexpr int kTextMargin = 18;
    static constexpr int kButtonGap = 8;
    static constexpr const char* kMissingPrefix = "Resource missing: ";
    // The least room left between a box and its window's edges.
    static constexpr int kWindowMargin = 40;
    // The width the text wraps at when nobody set one: it keeps the box
    // inside the window of parent.
    static int DefaultWrapWidth(const QWidget* parent);

    CTErrorDialog(QWidget* parent, CXRFile* file, const std::string& skinName, int style);
    ~CTErrorDialog() override;

    // Sets both texts (a name not found in the container is shown as it
    // is) and runs the dialog; returns its result.
    virtual int ShowMessage(const std::string& textName, const std::string& titleName);
    // The texts without running the dialog.
    void SetMessage(const std::string& textName, const std::string& titleName);
    // The message named by a program (positive) or image library
    // (negative) error code; a code outside the tables leaves no message.
    void SetErrorCode(int code);
    void SetImageLibraryError(int code);
    // Text shown after the looked-up message (a file name, a reason).
    void SetDetail(const std::string& detail) { m_detail = detail; }
    // Text put in place of "%1" in the message (a file's name).
    void SetArgument(const std::string& argument) { m_argument = argument; }
    // Cancel (else No) as the default button, for questions that risk work.
    void SetCautiousDefault(bool on) { m_cautious = on; }
    void SetWrapWidth(int width) { m_wrapWidth = width; }
    bool IsChecked() const;

    // The message names of the two tables; empty for codes outside them.
    static std::string ErrorCodeName(int code);
    static std::string ImageLibraryErrorName(int code);

    int Style() const { return m_style; }
    const std::string& MessageText() const { return m_message; }
    const std::string& TitleText() const { return m_title; }
    // The control of an id (kOkId ...), null when the style has none.
    QWidget* Control(int id) const;
    CTStatic* MessageLabel() const { return m_messageLabel.get(); }
    CTStatic* TitleLabel() const { return m_titleLabel.get(); }

    void OnTCommand(int id, int code, QWidget* control) override;

protected:
    void OnInitDialog() override;

private:
    std::string LookUp(const std::string& name, bool missingPrefix) const;
    void MakeLabel(std::unique_ptr<CTStatic>& label, const char* record, const std::string& text, int wrap);
    void MakeButtons();

    int m_style;
    int m_wrapWidth = 0;
    std::string m_message;
    std::string m_title;
    std::string m_detail;
    std::string m_argument;
    bool m_cautious = false;
    std::string m_checkText;
    std::unique_ptr<CTButton> m_ok, m_yes, m_no, m_cancel, m_save, m_dontSave;
    std::unique_ptr<CTToggleButton> m_check;
    std::unique_ptr<CTStatic> m_messageLabel, m_titleLabel, m_checkLabel;
};
