// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The project's hints as the hints dialog edits them (nose and ear outlines,
// hairlines, the photos' bands, the help line and the curve width): handed
// to the dialog, taken back where the user changed them, and fitted to a
// photo that replaces one of the two.

class CFaceProject;
class CHintDlg;
class CKXDib;

class CProjectHints {
public:
    // True when any outline or hairline is set.
    static bool AnySet(CFaceProject& project);
    // The dialog starts from the project's photos and hints; its copies
    // start unchanged, so only what the user edits goes back.
    static void Fill(CFaceProject& project, CHintDlg& dialog);
    // Takes back what the user changed in the dialog.
    static void TakeBack(CHintDlg& dialog, CFaceProject& project);
    // A new photo of one side: its band starts again from the head's top,
    // the outlines are moved into it, and a hairline drawn on the other
    // picture goes.
    static void FitToPhoto(CFaceProject& project, const CKXDib& photo, bool side);
};
