// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/journey/JourneyControls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cstdlib>

#include "skin/CKXMenu.h"
#include "skin/CTSlider.h"

namespace journey {

// The move event is built by hand so that it reports the left button as held, which makes the
// slider treat it as part of a drag; sendEvent delivers it at once, without waiting for the event
// loop.
static void MoveTo(CTSlider* slider, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
}

int DragSlider(CTSlider* slider, int value)
{
    if (!slider || !slider->isEnabled())
        return -1;
    const QPoint start = slider->KnobRect().center();
    // A slider taller than it is wide moves along y; any other shape moves along x.
    const QPoint axis = slider->height() > slider->width() ? QPoint(0, 1) : QPoint(1, 0);
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    // Which way the value grows, from a short probe.
    const int before = slider->GetPos();
    int offset = 4;
    MoveTo(slider, start + axis * offset);
    int direction = slider->GetPos() == before ? 1 : (slider->GetPos() > before ? 1 : -1);
    if (slider->GetPos() == before) {
        offset = -4;
        MoveTo(slider, start + axis * offset);
        direction = slider->GetPos() < before ? 1 : -1;
    }
    // The offset never goes more than the slider's longer side plus 8 pixels from the start, and
    // the loop takes at most twice that many 1-pixel steps. This ends the drag when the knob stops
    // moving before it reaches value.
    const int span = std::max(slider->width(), slider->height()) + 8;
    for (int step = 0; step < 2 * span && slider->GetPos() != value; ++step) {
        const int wanted = slider->GetPos() < value ? direction : -direction;
        offset += wanted;
        if (std::abs(offset) > span)
            break;
        MoveTo(slider, start + axis * offset);
    }
    // The button is released where the knob was last moved, so the value it shows stays.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, start + axis * offset);
    return slider->GetPos();
}

bool ChooseEntry(CKXMenu* menu, int id)
{
    if (!menu)
        return false;
    const auto& entries = menu->Entries();
    // Up to size + 1 looks, so each entry can be highlighted once, even when nothing is
    // highlighted at first (-1).
    for (size_t tries = 0; tries <= entries.size(); ++tries) {
        const int at = menu->Highlighted();
        if (at >= 0 && size_t(at) < entries.size() && entries[size_t(at)].id == id) {
            QTest::keyClick(menu, Qt::Key_Return);
            return true;
        }
        QTest::keyClick(menu, Qt::Key_Down);
    }
    // Escape closes the menu when the id was never highlighted.
    QTest::keyClick(menu, Qt::Key_Escape);
    return false;
}

} // namespace journey
