// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skinned window with a background bitmap (the first picture of its
// record) and the bitmap composed from it and its skinned children. Rooms
// and progress bars are background windows; the record only places them,
// their size is the background's.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skin/CTWnd.h"

class CTBackWnd : public CTWnd {
    Q_OBJECT
public:
    CTBackWnd();
    ~CTBackWnd() override;

    // Resizes the window to the composed bitmap, keeping its top-left corner.
    void FitToBitmap(bool redraw);
    // Blends the named picture into the background with its top-left corner
    // at the named position record; false (background unchanged) when
    // either is missing. Used while a room or dialog makes its controls.
    bool StampBitmap(const std::string& positionName, const std::string& bitmapName);

    CKXDib* Background() override { return m_background.get(); }
    // The background's size in logical pixels (empty without one).
    QSize BackgroundLogicalSize() const;
    CKXDib* Composed() override { return m_composed.get(); }

    // The background drawn again at the new scale (from the record's
    // picture and the stamps made since), the composed bitmap remade.
    void Rescale(double scale) override;

protected:
    bool OnCreate() override;
    // Makes an empty 32-bit composed bitmap of that logical size (at the
    // window's scale) as the current bitmap.
    bool MakeComposed(int width, int height);

    std::unique_ptr<CKXDib> m_background;
    std::unique_ptr<CKXDib> m_composed;
    // The stamps blended into the background: position and picture names.
    std::vector<std::pair<std::string, std::string>> m_stamps;
};
