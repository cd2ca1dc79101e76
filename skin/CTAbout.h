// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about box: a skinned dialog with its title (the record's) and one
// label wrapped and centred in its record's rectangle, closed by any key or
// mouse button press.

#include <memory>

#include "skin/CTDialog.h"

class CTStatic;

class CTAbout : public CTDialog {
    Q_OBJECT
public:
    // The label comes from the record skinName + "Text".
    CTAbout(QWidget* parent, CXRFile* file, const std::string& skinName = "AboutDlg");
    ~CTAbout() override;

    CTStatic* Label() const { return m_label.get(); }

protected:
    void OnInitDialog() override;

private:
    std::string m_name;
    std::unique_ptr<CTStatic> m_label;
    std::unique_ptr<CTStatic> m_title;
};
