// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one route by which rooms and dialogs ask the user something: message
// boxes, file choices and the printer. The installed form opens the skinned
// dialogs; tests and scripts install a form that answers from a script, so
// nothing ever waits in a modal loop it cannot see.
//
// Results of Message() are the message box's: 1 OK, 2 Cancel, 6 Yes, 7 No,
// 20 Save, 21 Don't save.
// Callers proceed only on an explicit answer and treat anything else
// (Escape, the window closed) as Cancel.

#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;
class QWidget;

// Button bits of the message box.
enum : int {
    DLG_CANCEL = 1,
    DLG_NO = 2,
    DLG_YES = 4,
    DLG_OK = 8,
    DLG_DONTSHOW = 16,
    DLG_SAVE = 32,
    DLG_DONTSAVE = 64,
    // The question before unsaved work would be lost.
    DLG_SAVE_CHANGES = DLG_SAVE | DLG_DONTSAVE | DLG_CANCEL,
};

enum : int {
    IDOK_RESULT = 1,
    IDCANCEL_RESULT = 2,
    IDYES_RESULT = 6,
    IDNO_RESULT = 7,
    IDSAVE_RESULT = 20,
    IDDONTSAVE_RESULT = 21,
};

struct CPromptMessage {
    QString dialog = QStringLiteral("ErrorDlg"); // skin record of the dialog
    int style = DLG_OK;                          // DLG_* bits
    QString titleKey;                            // container text keys
    QString textKey;
    QString detail; // plain text shown after the looked-up text (a file, a reason)
    QString argument; // put in place of "%1" in the looked-up text (a file's name)
    // Cancel (else No) is the default button: Enter must not lose work.
    bool cautiousDefault = false;
};

struct CPromptAnswer {
    int result = IDCANCEL_RESULT;
    bool dontShowAgain = false;
};

struct CFileChoice {
    QString purpose;     // what the file is for: "OpenProject", "SavePicture", ...
    QString caption;     // window title (already looked up)
    QString directory;   // where the dialog starts
    QString fileName;    // proposed name
    QStringList filters; // "Pictures (*.png *.jpg)", ...
    int filterIndex = 0;

    // Where the dialog opens: directory when it names a folder or file
    // that exists (or a folder that does), else the desktop's folder for the kind of file (pictures,
    // videos, documents), else the home folder; never the folder the
    // program happened to be started from.
    QString StartFolder() const;
};

struct CFileAnswer {
    QString path; // empty: cancelled
    int filterIndex = 0;
};

class CUiPrompts {
public:
    virtual ~CUiPrompts() = default;

    virtual CPromptAnswer Message(QWidget* parent, const CPromptMessage& message) = 0;
    virtual CFileAnswer OpenFile(QWidget* parent, const CFileChoice& choice) = 0;
    virtual CFileAnswer SaveFile(QWidget* parent, const CFileChoice& choice) = 0;
    // Sets up the printer (the system print dialog); false when cancelled.
    virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer) = 0;

    // The prompts in force for the process; the plain Qt form until another
    // is installed. Install returns the one it replaces.
    static CUiPrompts& Current();
    static std::unique_ptr<CUiPrompts> Install(std::unique_ptr<CUiPrompts> prompts);

    // Shorthand for the common one-button error box.
    static void Error(QWidget* parent, const QString& textKey, const QString& detail = {},
                      const QString& titleKey = QStringLiteral("IDS_VT_ERROR"));
};
