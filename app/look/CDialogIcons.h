// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line icons of the dialogs built on plain Qt widgets, from the SVGs
// compiled into the program (resources/icons): drawn by Qt at the screen's
// pixel ratio, with a drawing of their own for the disabled state. A file
// dialog gets them on its toolbar and in its lists instead of the desktop
// style's coloured pictures (CFileIcons dresses it).

#include <QIcon>

class CDialogIcons {
public:
    // The toolbar's icons are drawn this size, as the rooms' icons are
    // drawn with a 2-px stroke.
    static constexpr int kIconSize = 20;

    // The icon of that name ("back", "folder", ...); a null icon for a
    // name the program does not have.
    static QIcon Icon(const char* name);
    // The resource path of an icon's drawing, for style sheets.
    static QString Path(const char* name, bool disabled = false);
};
