// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about box: a skinned dialog with its title (the record's), the
// program's words, its version and the credits, one under the other and
// wrapped to the words' width, and a Close button at the bottom right. It
// grows to fit its texts and closes on any key or mouse button press.

#include <memory>

#include "skin/CTDialog.h"

class CTButton;
class CTStatic;

class CTAbout : public CTDialog {
    Q_OBJECT
public:
    static constexpr int kCloseId = 1;

    // The labels come from the records skinName + "Text", + "Version" (its
    // "%1" becomes the application's version) and + "Credits"; the button
    // from "DlgCloseButton".
    CTAbout(QWidget* parent, CXRFile* file, const std::string& skinName = "AboutDlg");
    ~CTAbout() override;

    CTStatic* Label() const { return m_label.get(); }
    CTStatic* VersionLabel() const { return m_version.get(); }
    CTStatic* CreditsLabel() const { return m_credits.get(); }
    CTButton* CloseButton() const { return m_close.get(); }

protected:
    void OnInitDialog() override;

private:
    std::unique_ptr<CTStatic> MakeLabel(const std::string& record, const std::string& text, int wrapWidth, int top);

    std::string m_name;
    std::unique_ptr<CTStatic> m_label;
    std::unique_ptr<CTStatic> m_version;
    std::unique_ptr<CTStatic> m_credits;
    std::unique_ptr<CTStatic> m_title;
    std::unique_ptr<CTButton> m_close;
};
