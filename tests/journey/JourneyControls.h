// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own controls as a user handles them: a slider's knob
// dragged until it shows a value, an entry chosen in a skinned menu with
// the keyboard.

class CKXMenu;
class CTSlider;

namespace journey {

// Drags the slider's knob with the mouse until the slider reads value (or
// the knob can go no further); the slider's position afterwards.
int DragSlider(CTSlider* slider, int value);
// Walks the open menu's highlight down to the entry with that command id
// and presses Return; false when the entry cannot be reached.
bool ChooseEntry(CKXMenu* menu, int id);

} // namespace journey
