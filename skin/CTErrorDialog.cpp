// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTErrorDialog.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "container/CXRFile.h"
#include "skin/CTButton.h"
#include "skin/CTStatic.h"
#include "skin/CTToggleButton.h"
#include "skin/CUiPrompts.h"

namespace {

// Label records of the message box and the check box's default text.
constexpr const char* kTitleRecord = "DlgTitle";
constexpr const char* kMessageRecord = "DlgMessage";
constexpr const char* kCheckRecord = "DlgCheckText";
constexpr const char* kDefaultCheckText = "Don't show this message again.";
// Pixel heights of the title strip at the top and the button strip at the bottom; OnInitDialog
// centres the message between them.
constexpr int kTitleBar = 28;
constexpr int kButtonArea = 44;
constexpr int kCheckGap = 6;

// Indexed by program code minus one: code 1 is the first name and code 20 the last, and
// ErrorCodeName gives empty outside 1 to 20.
constexpr const char* kProgramNames[] = {
    "ERROR_FUNCTION_MISSING",    "ERROR_RESOURCE_MISSING",         "ERROR_WRONG_ARGUMENT",
    "ERROR_CREATE_FIRST",        "ERROR_NO_TIMER",                 "ERROR_LEADTOOLS",
    "ERROR_CREATEWND_FAILED",    "ERROR_UNKNOWN",                  "ERROR_INSUFFICIENT_MEMORY",
    "ERROR_INSUFFICIENT_DISKSPACE", "ERROR_FILE_SEEK",             "ERROR_FILE_WRITE",
    "ERROR_FILE_READ",           "ERROR_FILE_NOTFOUND",            "IDS_OPEN_FILE_ERROR",
    "ERROR_FILE_CLOSE",          "ERROR_FILE_FORMAT",              "ERROR_FILE_NAME",
    "ERROR_WRITE_PROTECT",       "ERROR_INSUFFICIENT_FREE_MEMORY",
};

// Image library codes that name a message of their own or borrow a
// program code's (a positive entry).
struct LibraryCode {
    int code;
    // Used only when name is null: the program code whose name is borrowed, so -1 borrows 9,
    // ERROR_INSUFFICIENT_MEMORY.
    int programCode;
    const char* name;
};
constexpr LibraryCode kLibraryCodes[] = {
    { -1, 9, nullptr },   { -2, 0, "ERROR_INVALID_BITMAP_HANDLE" }, { -3, 9, nullptr },
    { -4, 11, nullptr },  { -5, 12, nullptr },  { -6, 0, "ERROR_NO_FILE_ABORT" },
    { -7, 13, nullptr },  { -8, 18, nullptr },  { -9, 17, nullptr },  { -10, 14, nullptr },
    { -11, 0, "ERROR_INVALID_SIZE" },  { -12, 0, "ERROR_INVALID_SUBTYPE" },
    { -13, 0, "ERROR_INVALID_PARAMETER" }, { -14, 15, nullptr },
    { -15, 0, "ERROR_INVALID_COMPRESSION" }, { -16, 0, "ERROR_NOT_SUPPORTED" },
    { -17, 0, "ERROR_VGA_256" },  { -18, 0, "ERROR_PRINTER" },  { -19, 0, "ERROR_CRC_DATA" },
    { -21, 0, "ERROR_INVALID_QFACTOR" },  { -22, 0, "ERROR_NO_TARGA" },
    { -23, 0, "ERROR_INVALID_COMPRESSION" },  { -24, 0, "ERROR_X_ORIGIN" },
    { -25, 0, "ERROR_Y_ORIGIN" },  { -26, 0, "ERROR_INVALID_VMODE" },
    { -27, 0, "ERROR_INVALID_BPS" },  { -28, 0, "ERROR_INVALID_WNDSIZE" },
};

} // namespace

// With a skin record, its text and title are the defaults; without one, the title is
// IDS_TERROR_TITLE when the container loads it (LoadText returns 0), else "Error:".
CTErrorDialog::CTErrorDialog(QWidget* parent, CXRFile* file, const std::string& skinName, int style)
    : CTDialog(parent, file, skinName)
    , m_style(style)
{
    // Defaults until a message is set: the record's texts, else the
    // container's error title.
    if (Info()) {
        m_message = Info()->m_strText;
        m_title = Info()->m_strTitle;
    }
    else {
        std::string title;
        m_title = file && file->LoadText("IDS_TERROR_TITLE", title) == 0 ? title : "Error:";
    }
}

CTErrorDialog::~CTErrorDialog() = default;

std::string CTErrorDialog::ErrorCodeName(int code)
{
    if (code >= 1 && code <= int(std::size(kProgramNames)))
        return kProgramNames[code - 1];
    return {};
}

std::string CTErrorDialog::ImageLibraryErrorName(int code)
{
    // Table entries come before the bands below: -7 borrows code 13 and gives ERROR_FILE_NOTFOUND,
    // while -20 matches neither and gives empty.
    for (const LibraryCode& entry : kLibraryCodes) {
        if (entry.code == code)
            return entry.name ? entry.name : ErrorCodeName(entry.programCode);
    }
    // Band bounds are inclusive, so -30 and -62 both give ERROR_LEADTOOLS.
    if (code <= -30 && code >= -62)
        return "ERROR_LEADTOOLS";
    if (code <= -79 && code >= -90)
        return "ERROR_TWAIN";
    if (code <= -101 && code >= -130)
        return "ERROR_FLASHPIX";
    return {};
}

std::string CTErrorDialog::LookUp(const std::string& name, bool missingPrefix) const
{
    std::string text;
    // A missing container, an empty name or a failed load falls back to the name itself, prefixed
    // when asked, e.g. "Resource missing: ERROR_FILE_READ".
    if (File() && !name.empty() && File()->LoadText(name, text) == 0)
        return text;
    return missingPrefix ? kMissingPrefix + name : name;
}

void CTErrorDialog::SetMessage(const std::string& textName, const std::string& titleName)
{
    // Without the prefix, a name not in the container is shown unchanged, so literal text passed
    // as a name appears as is.
    m_message = LookUp(textName, false);
    m_title = LookUp(titleName, false);
}

int CTErrorDialog::ShowMessage(const std::string& textName, const std::string& titleName)
{
    SetMessage(textName, titleName);
    return exec();
}

void CTErrorDialog::SetErrorCode(int code)
{
    const std::string name = ErrorCodeName(code);
    // An unknown code clears the message instead of keeping the previous one; a known name missing
    // from the container shows with kMissingPrefix.
    m_message = name.empty() ? std::string() : LookUp(name, true);
}

void CTErrorDialog::SetImageLibraryError(int code)
{
    const std::string name = ImageLibraryErrorName(code);
    m_message = name.empty() ? std::string() : LookUp(name, true);
}

bool CTErrorDialog::IsChecked() const
{
    // False when the style had no DLG_DONTSHOW or the toggle's record failed; only a state of
    // exactly 1 counts.
    return m_check && m_check->GetSet() == 1;
}

QWidget* CTErrorDialog::Control(int id) const
{
    // Null for unlisted ids and for controls the style did not ask for or whose creation failed.
    switch (id) {
    case kOkId: return m_ok.get();
    case kCancelId: return m_cancel.get();
    case kYesId: return m_yes.get();
    case kNoId: return m_no.get();
    case kSaveId: return m_save.get();
    case kDontSaveId: return m_dontSave.get();
    case kCheckId: return m_check.get();
    default: return nullptr;
    }
}

// A label whose record cannot be created is dropped, leaving the pointer null, which every later
// use checks.
void CTErrorDialog::MakeLabel(std::unique_ptr<CTStatic>& label, const char* record, const std::string& text, int wrap)
{
    label = std::make_unique<CTStatic>();
    if (label->Create(File(), record, CTWnd::kVisible, this) != CTWnd::kOk) {
        label.reset();
        return;
    }
    label->SetTextWrapped(text, wrap, false);
    label->FitToText(false);
}

void CTErrorDialog::OnInitDialog()
{
    // Without a container or record nothing is built: no labels, buttons or check box.
    if (!File() || !Info())
        return;
    // A width from SetWrapWidth wins; zero or less means one is computed from the parent's window.
    if (m_wrapWidth <= 0)
        m_wrapWidth = DefaultWrapWidth(parentWidget());
    std::string text = m_message;
    if (!m_argument.empty()) {
        // The search resumes after the inserted text, so an argument that itself holds "%1" is not
        // replaced again: "Cannot open %1." with "a.kx" gives "Cannot open a.kx.".
        for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + m_argument.size()))
            text.replace(at, 2, m_argument);
    }
    if (!m_detail.empty())
        text += (text.empty() ? "" : "\n\n") + m_detail;
    // The message wraps kTextMargin narrower than the title; the width below adds that margin
    // back.
    MakeLabel(m_messageLabel, kMessageRecord, text, m_wrapWidth - kTextMargin);
    MakeLabel(m_titleLabel, kTitleRecord, m_title, m_wrapWidth);
    if (m_style & DLG_DONTSHOW) {
        m_checkText = LookUp("DontShowAgainText", false);
        // LookUp without the prefix returns the name itself on a miss, so equality with the name
        // detects a missing text and picks the built-in default.
        if (m_checkText == "DontShowAgainText")
            m_checkText = kDefaultCheckText;
        MakeLabel(m_checkLabel, kCheckRecord, m_checkText, m_wrapWidth);
        m_check = std::make_unique<CTToggleButton>();
        if (m_check->Create(File(), "DontShowAgainCheck", CTWnd::kVisible, this, kCheckId) != CTButton::kOk)
            m_check.reset();
        else {
            m_check->setAccessibleName(QString::fromStdString(m_checkText));
            m_check->setProperty("accessibleRole", int(QAccessible::CheckBox));
        }
    }

    // The size that fits the text, never smaller than the record's.
    const QMargins m = Margins();
    const QSize message = m_messageLabel ? m_messageLabel->size() : QSize();
    const int titleHeight = m_titleLabel ? m_titleLabel->height() : 0;
    int checkHeight = 0;
    if (m_check)
        checkHeight = std::max(m_check->GetHeight(), m_checkLabel ? m_checkLabel->height() : 0);
    // Example: record width 300, message 400 wide, margins 10 a side: max(300, 400 + 18 + 20) =
    // 438.
    const int width = std::max(Info()->m_nWidth, message.width() + kTextMargin + m.left() + m.right());
    int height = std::max(Info()->m_nHeight, message.height() + 2 * titleHeight + m.top() + m.bottom() + kButtonArea);
    // The check row takes twice its height: the message moves up by one row height below, and the
    // check row starts half a row under the message.
    height += 2 * checkHeight;
    ResizeDialog(QSize(width, height));

    if (m_messageLabel) {
        // Centred between the title bar and the button area.
        const int top = kTitleBar, bottom = height - kButtonArea;
        // Example: height 200 gives a band from 28 to 156; a 60-high message starts at 28 + (128 -
        // 60) / 2 = 62, less checkHeight.
        m_messageLabel->move((width - message.width()) / 2,
                             top + (bottom - top - message.height()) / 2 - checkHeight);
    }
    // Buttons come after ResizeDialog, so PlaceInWindow is given the dialog at its final size.
    MakeButtons();
    if (m_check && m_messageLabel) {
        const int labelWidth = m_checkLabel ? m_checkLabel->width() : 0;
        // The toggle and its label are centred as one unit; without a label the gap is left out
        // too.
        const int total = m_check->GetWidth() + (labelWidth ? kCheckGap + labelWidth : 0);
        const int y = m_messageLabel->geometry().bottom() + 1 + checkHeight / 2;
        m_check->move((width - total) / 2, y + (checkHeight - m_check->GetHeight()) / 2);
        if (m_checkLabel)
            m_checkLabel->move(m_check->x() + m_check->GetWidth() + kCheckGap,
                               y + (checkHeight - m_checkLabel->height()) / 2);
    }
    if (m_titleLabel)
        m_titleLabel->move(m.left() + 4, (kTitleBar - m_titleLabel->height()) / 2);
}

void CTErrorDialog::MakeButtons()
{
    auto make = [this](std::unique_ptr<CTButton>& button, const char* record, int id) {
        button = std::make_unique<CTButton>();
        if (button->Create(File(), record, CTWnd::kVisible, this, id) != CTButton::kOk)
            button.reset();
    };
    QMargins margins = Margins();
    // OK uses placement 0 with the unchanged margins; the row below uses placement 1.
    if (m_style & DLG_OK) {
        make(m_ok, "OKButton", kOkId);
        if (m_ok)
            m_ok->PlaceInWindow(0, margins, this);
    }
    // From the right edge leftwards, on one line (the pictures are one height).
    const struct {
        int bit;
        std::unique_ptr<CTButton>* button;
        const char* record;
        int id;
    } row[] = {
        { DLG_CANCEL, &m_cancel, "CancelButton", kCancelId }, { DLG_NO, &m_no, "NoButton", kNoId },
        { DLG_DONTSAVE, &m_dontSave, "DontSaveButton", kDontSaveId }, { DLG_SAVE, &m_save, "SaveButton", kSaveId },
        { DLG_YES, &m_yes, "YesButton", kYesId },
    };
    // Cancel is placed first; each placed button moves the right margin in by its width plus
    // kButtonGap, so the next sits to its left, and a missing button takes no room.
    for (const auto& b : row) {
        if (!(m_style & b.bit))
            continue;
        make(*b.button, b.record, b.id);
        if (*b.button) {
            (*b.button)->PlaceInWindow(1, margins, this);
            margins.setRight(margins.right() + (*b.button)->GetWidth() + kButtonGap);
        }
    }
    // Tab goes left to right along the buttons, then to the check box.
    QWidget* previous = nullptr;
    // Tab stops are chained in this list's order, skipping null controls, so setTabOrder only ever
    // links existing widgets.
    for (QWidget* w : { static_cast<QWidget*>(m_save.get()), static_cast<QWidget*>(m_dontSave.get()),
                        static_cast<QWidget*>(m_yes.get()), static_cast<QWidget*>(m_no.get()),
                        static_cast<QWidget*>(m_ok.get()), static_cast<QWidget*>(m_cancel.get()),
                        static_cast<QWidget*>(m_check.get()) }) {
        if (!w)
            continue;
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    if (m_cautious && (m_cancel || m_no))
        SetDefaultButton(m_cancel ? m_cancel.get() : m_no.get());
    else
        SetDefaultButton(m_save ? m_save.get() : m_ok ? m_ok.get() : m_yes.get());
}

int CTErrorDialog::DefaultWrapWidth(const QWidget* parent)
{
    // Inside the program's window, with room for the frame and a margin on
    // each side; a box without a window to sit in keeps to a reading width.
    constexpr int kReadingWidth = 440;
    const QWidget* window = parent ? parent->window() : nullptr;
    if (!window || window->width() <= 0)
        return kReadingWidth;
    // Example: a 1000 px window gives 440; a 400 px window gives 400 - 80 = 320.
    return std::min(kReadingWidth, window->width() - 2 * kWindowMargin);
}

void CTErrorDialog::OnTCommand(int id, int code, QWidget* control)
{
    // The check box only toggles; the caller reads it afterwards.
    if (id != kCheckId)
        CTDialog::OnTCommand(id, code, control);
}
