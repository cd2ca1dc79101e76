// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design language for the dialogs built on plain Qt widgets: the
// skinned dialogs' frame (CDialogFrame), panel colours, control faces, the
// accent and DejaVu Sans at the sizes the design gives.

#include <QColor>

class QWidget;

class CDialogLook {
public:
    static constexpr QRgb kPanel = 0xff27303f;
    static constexpr QRgb kHighlight = 0xff3d4a60;
    static constexpr QRgb kShade = 0xff141a24;
    static constexpr QRgb kAccent = 0xff4cc2a8;
    static constexpr QRgb kText = 0xffe8edf4;
    static constexpr QRgb kSecondaryText = 0xff9aa7b8;
    // The background of an empty preview panel.
    static constexpr QRgb kPreviewBackground = 0xffbfbfbf;

    // Frame, style sheet and font for a dialog and everything in it; its
    // buttons without pictures and, in a file dialog, room for the places'
    // names and the files' sizes, kinds and dates. A file dialog gets it
    // once its own widgets exist (after DontUseNativeDialog is set).
    static void Apply(QWidget* dialog);
};
