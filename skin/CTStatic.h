// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skinned label: its record's text drawn with the skin font named by
// the record's first picture entry (colours, halo, edge and shadow as the
// font record says), or an image. With the notify style it reports clicks
// to its owner.

#include <memory>
#include <string>

#include "skin/CTSound.h"
#include "skin/CTWnd.h"

class CKXDib;
class CKXFont;

class CTStatic : public CTWnd {
    Q_OBJECT
public:
    CTStatic();
    ~CTStatic() override;

    // As CTWnd::Create; kNotify in style makes the label report clicks.
    int Create(CXRFile* file, const std::string& name, uint32_t style, QWidget* parent, int id = 0,
               QPoint offset = QPoint()) override;

    virtual void SetText(const std::string& text, bool redraw);
    // wrapWidth < 0: no wrapping.
    virtual void SetTextWrapped(const std::string& text, int wrapWidth, bool redraw);
    // Renders and moves the label so that its picture is centred in rect
    // (parent coordinates).
    virtual void SetTextCentered(const std::string& text, const QRect& rect, bool redraw);
    // Resizes to the picture and recomposes the old and new places.
    virtual void FitToText(bool redraw);
    virtual void Notify(int code);
    // The pixels of the picture that are not fully transparent.
    virtual QRegion GetRegion() const;

    // Takes the image (null drops image and picture). stretch: scale the
    // image into the client area keeping its proportions.
    void SetImage(std::unique_ptr<CKXDib> image, bool stretch, bool redraw);
    // Builds the picture from the text or the image.
    void Render();
    void Rescale(double scale) override;

    std::string Text() const;
    // The logical size a text takes in a label of that font (wrapped at
    // wrapWidth logical pixels unless it is negative) when drawn for a
    // screen of that scale; empty for no text.
    static QSize TextSize(const CKXFont& font, const std::string& text, int wrapWidth, double scale);
    void SetSoundOn(bool on) { m_sound.SetOn(on); }
    bool SoundOn() const { return m_sound.IsOn(); }
    const CKXFont* Font() const { return m_font.get(); }
    const CKXDib* Picture() const { return m_picture.get(); }
    // The image it was given (SetImage), before it is fitted to the label.
    const CKXDib* Image() const { return m_image.get(); }
    void SetTransparentFill(bool on) { m_transparentFill = on; }
    int WrapWidth() const { return m_wrapWidth; }
    // A completed click, as the mouse makes it: the sound, then the
    // notification (labels that report clicks).
    void ClickSelf();
    bool HasImage() const { return m_image != nullptr; }
    // Whether the label reports clicks (the notify style).
    bool Notifies() const { return m_style & kNotify; }

protected:
    bool OnCreate() override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A label that reports clicks takes Tab focus; Space, Enter and Return
    // click it.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool RenderText(const std::string& text);
    void RenderPlain();
    void RenderStretched();

    std::unique_ptr<CKXFont> m_font;
    std::unique_ptr<CKXDib> m_image;
    std::unique_ptr<CKXDib> m_picture;
    bool m_stretch = false;
    bool m_transparentFill = true;
    int m_wrapWidth = -1;
    CTSound m_sound;
    bool m_leftDown = false;
    bool m_rightDown = false;
    uint32_t m_style = 0;
};
