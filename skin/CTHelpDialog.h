// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help overlay: the current room's picture darkened, with numbered
// markers pointing at its controls and a label for each. It covers the
// room exactly and closes on any key or mouse button press.

#include <memory>
#include <string>
#include <vector>

#include "skin/CTDialog.h"

class CTStatic;

class CTHelpDialog : public CTDialog {
    Q_OBJECT
public:
    static constexpr int kDarken = 80;

    // backgroundName names the picture laid over the darkened room (a
    // closing hint); without it the overlay still works (Status 2).
    CTHelpDialog(QWidget* room, CXRFile* file, const std::string& backgroundName = "HelpDialog");
    ~CTHelpDialog() override;

    // 0, 2 when the background picture is missing, 3 without a container.
    int Status() const { return m_status; }
    // 3 at once when there is no room or it is not shown; 1 when closed.
    int exec() override;

    // The room code of the room's class ("HR", "LR", "SR"; empty: unknown).
    static std::string RoomCode(const QWidget* room);
    int MarkerCount() const { return m_markers; }
    const std::vector<std::unique_ptr<CTStatic>>& Labels() const { return m_labels; }

protected:
    void OnInitDialog() override;
    // Over the room's client area.
    void PlaceDialog() override;

private:
    void BuildPicture();

    QPointer<QWidget> m_room;
    std::string m_backgroundName;
    int m_status = 0;
    int m_markers = 0;
    bool m_built = false;
    std::vector<std::unique_ptr<CTStatic>> m_labels;
};
