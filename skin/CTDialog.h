// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skinned modal dialog: a borderless window drawn from a background
// bitmap, clipped to the background's non-transparent pixels, and the skin
// root of its controls while it is open. Its parent is disabled from the
// dialog's initialisation until it ends. A record without a picture gets
// the default background tiled from the dialog pieces of the skin.

#include <QDialog>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "container/CWndInfo.h"
#include "skin/COverlayList.h"
#include "skin/CTMessageTarget.h"

class CKXDib;
class CTButton;
class CToolTipWnd;
class CXRFile;

class CTDialog : public QDialog, public CTMessageTarget {
    Q_OBJECT
public:
    enum Result : int { kOk = 0, kMissing = 2, kBadArgument = 3, kRefused = 7 };
    static constexpr int kDefaultTemplate = 132;
    static constexpr int kMargin = 12;

    // With a container the skin is loaded at once (see LoadResult).
    CTDialog(QWidget* parent, CXRFile* file, const std::string& skinName, int templateId = kDefaultTemplate);
    ~CTDialog() override;

    // kBadArgument without a container, kMissing when the record or its
    // picture is missing (the dialog keeps what it had), else kOk.
    virtual int LoadSkin(CXRFile* file, const std::string& name);
    // Recomposes rect (null: everything) and repaints it. Returns kDone.
    virtual int Redraw(const QRect* rect = nullptr);
    virtual int AddOverlay(QWidget* overlay);
    virtual int IsSkinRoot() { return WM_T_ISROOT; }
    // Tiles the dialog pieces over a background of the dialog's size
    // (BackgroundSize), replacing a background of another size.
    virtual bool BuildDefaultBackground();
    virtual int GetBitmap(const CKXDib** out);

    int OnTRedraw(const QRect* rect) override { return Redraw(rect); }
    int OnTGetBitmap(const CKXDib** out) override { return GetBitmap(out); }
    int OnTIsRoot() override { return IsSkinRoot(); }
    int OnTAddOverlay(QWidget* overlay) override { return AddOverlay(overlay); }
    void OnTCommand(int id, int code, QWidget* control) override;

    // The initialisation that exec() and show() run once: the subclass's
    // layout, then the parent disabled, the dialog centred and its sound.
    void Prepare();
    // Cancel (2) at once when the dialog has no background to show.
    int exec() override;
    void done(int result) override;
    // Escape and closing the window end the dialog with Cancel (2).
    void reject() override;

    int LoadResult() const { return m_loadResult; }
    CXRFile* File() const { return m_pFile; }
    CWndInfo* Info() const { return m_pInfo.get(); }
    CKXDib* Background() const { return m_background.get(); }
    CKXDib* Composed() const { return m_composed.get(); }
    QMargins Margins() const { return m_margins; }
    void SetMargins(QMargins margins) { m_margins = margins; }
    void SetRegionFlag(bool on) { m_regionFlag = on; }
    int TemplateId() const { return m_templateId; }
    // Device pixels per logical pixel of the dialog's pictures.
    double SkinScale() const { return m_scale; }
    // The size the default background is built at: the record's until
    // ResizeDialog changes it.
    QSize BackgroundSize() const { return m_backSize; }
    // Gives the dialog a new size with a background rebuilt at that size.
    void ResizeDialog(QSize size);
    // Draws the dialog again for the screen's present device pixel ratio
    // (its background and every skinned control); false when it had it.
    bool RescaleSkin();
    // The composed picture with its alpha, upright (for pictures of the dialog).
    QImage Picture() const;
    // While shown, any key or mouse button press anywhere ends the dialog
    // with 1 instead of being processed (the about and help dialogs).
    void SetCloseOnAnyInput(bool on) { m_closeOnInput = on; }
    // The button Enter presses when the keyboard focus is on no button
    // (the accent-filled one: Save, OK); it takes the focus when the dialog
    // opens. Tab and Shift+Tab move between the controls, Space and Enter
    // press the focused button, Escape cancels.
    void SetDefaultButton(CTButton* button);
    CTButton* DefaultButton() const;
    // The dialog's tooltip window, made on first use; its controls are
    // registered with AddTool.
    CToolTipWnd& ToolTips();

protected:
    // The subclass's part of the initialisation; runs before the parent is
    // disabled and the dialog centred.
    virtual void OnInitDialog() {}
    // Where the dialog opens: centred over the parent's window, else on the
    // screen, and always wholly on the screen.
    virtual void PlaceDialog();
    // Makes the composed bitmap from the background, sizes and clips the window.
    void AdoptBackground();
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    CXRFile* m_pFile = nullptr;
    std::unique_ptr<CWndInfo> m_pInfo;
    std::unique_ptr<CKXDib> m_background;
    std::unique_ptr<CKXDib> m_composed;
    QMargins m_margins { kMargin, kMargin, kMargin, kMargin };
    bool m_regionFlag = true;
    COverlayList m_overlays;
    std::unique_ptr<CToolTipWnd> m_toolTips;
    bool m_closeOnInput = false;
    double m_scale = 1.0;

private:
    QPointer<QWidget> m_parentWindow;
    QPointer<CTButton> m_defaultButton;
    QSize m_backSize;
    int m_templateId;
    int m_loadResult = kBadArgument;
    bool m_prepared = false;
    bool m_parentDisabled = false;
};
