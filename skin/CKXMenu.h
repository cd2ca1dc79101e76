// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skinned pop-up menu: a translucent rounded panel drawn over the skin
// root's composed picture, with check marks, sub-menu arrows, greyed
// entries and keyboard navigation. A menu lives for one TrackPopup call.
//
// A chosen command is delivered exactly once: returned when the flags ask
// for it (kReturnCommand), otherwise sent to the owner as its command.

#include <QEventLoop>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

#include "skin/CKXMenuEntry.h"
#include "skin/CTSound.h"

class CXRFile;

class CKXMenu : public QWidget {
    Q_OBJECT
public:
    enum : int { kByPosition = 0x400, kReturnCommand = 0x100 };
    // One entry of a menu description (the program's menus are tables).
    struct Item {
        int id;
        int flags;
        const char* key;
    };

    explicit CKXMenu(CXRFile* file);
    ~CKXMenu() override;

    // Only into an empty menu; captions are container keys. A caption made
    // of letters, digits and underscores alone is looked up when shown; any
    // other is shown as it is.
    virtual bool LoadFromMenuResource(const std::vector<Item>& items);
    // The index of the entry with the command id, -1 when none.
    virtual int FindEntry(int id) const;
    virtual bool RemoveEntry(int idOrIndex, int flags);
    virtual bool ModifyEntry(int idOrIndex, int flags, int newId, const std::string& caption);
    // Refused (false) when entries exist.
    virtual bool ResetLayout();
    // Shows the menu at (x, y) (global) until an entry is chosen or the
    // menu is cancelled. 0 without entries or when cancelled; the chosen id
    // with kReturnCommand, else 1.
    virtual int TrackPopup(int flags, int x, int y, QWidget* owner, void* reserved = nullptr);
    // Sets the greyed/checked flags of an entry (id, or index with kByPosition).
    virtual bool SetEntryState(int idOrIndex, int flags);
    virtual bool InsertBitmapEntry(int before, int flags, int id, std::shared_ptr<CKXDib> bitmap);
    virtual bool InsertTextEntry(int before, int flags, int id, const std::string& caption);
    virtual bool AppendBitmapEntry(int flags, int id, std::shared_ptr<CKXDib> bitmap);
    virtual bool AppendTextEntry(int flags, int id, const std::string& caption);

    // Panel colour (recomputes the highlight as its inverse), text colour
    // and panel alpha; the defaults are the skin's palette.
    void SetPanelColour(QRgb colour);
    void SetHighlightColour(QRgb colour) { m_highlightColour = colour; }
    void SetTextColour(QRgb colour) { m_textColour = colour; }
    void SetAlpha(int alpha) { m_alpha = alpha; }
    void SetDisableOwner(bool on) { m_disableOwner = on; }
    // The screen the menu keeps inside (default: the primary screen).
    void SetScreenRect(const QRect& screen) { m_screen = screen; }
    // The control the menu is opened from (default: the one with focus): the
    // menu is named after it and gives it the focus back when it closes.
    void SetOpener(QWidget* control) { m_opener = control; }
    QWidget* Opener() const { return m_opener; }
    QWidget* Owner() const { return m_owner; }
    // The open menu owner shows, or null.
    static CKXMenu* OpenOver(const QWidget* owner);

    // The steps of TrackPopup, for a caller that runs its own loop.
    bool Open(int x, int y, QWidget* owner);
    bool IsOpen() const { return m_open; }
    // The id chosen so far (0: none).
    int Chosen() const { return m_chosen; }
    int Highlighted() const { return m_highlighted; }
    const std::vector<CKXMenuEntry>& Entries() const { return m_entries; }
    // What the menu shows, as composed over the root's picture.
    const QImage& Picture() const { return m_picture; }
    // The words of entry index as shown ("Save project\tCtrl+S").
    QString EntryText(int index) const;
    // Chooses entry index as Enter on it would (a greyed one is refused).
    void Choose(int index);

    // Where a menu of that size opened at point stays inside screen.
    static QPoint PlaceOnScreen(QPoint point, QSize size, const QRect& screen);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int IndexOf(int idOrIndex, int flags) const;
    QString ShownText(const CKXMenuEntry& entry) const;
    QSize Layout();
    void Compose();
    // The next selectable entry after from in direction step (wrapping);
    // -1 when there is none.
    int NextSelectable(int from, int step) const;
    void Highlight(int index);
    void Finish();

    CXRFile* m_pFile;
    std::vector<CKXMenuEntry> m_entries;
    QRgb m_panelColour;
    QRgb m_highlightColour;
    QRgb m_textColour;
    int m_alpha;
    QFont m_font;
    QRect m_screen;
    QImage m_under;
    QImage m_picture;
    int m_columns = 1;
    int m_highlighted = -1;
    int m_chosen = 0;
    bool m_open = false;
    bool m_disableOwner = true;
    bool m_ownerDisabled = false;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_opener;
    QEventLoop* m_loop = nullptr;
    CTSound m_sound;
};
