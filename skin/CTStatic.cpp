// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTStatic.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "container/CKXFont.h"
#include "image/CKXDib.h"
#include "image/FitRect.h"
#include "image/qt/CDibPainter.h"
#include "skin/CFocusRing.h"
#include "skin/CSkinScale.h"
#include "skin/CTCursors.h"
#include "skin/SkinResources.h"

namespace {

// The key colour: a pixel whose RGB equals this, whatever its alpha, counts as clear in keyed
// pictures.
constexpr uint32_t kMagenta = 0x00FF00FF;
// The measuring box is given this bound, so unwrapped text is measured as if there were unlimited
// room.
constexpr int kUnbounded = 1 << 20;

// The stored logical font as a Qt font at scale times its size (fontconfig
// picks the face by name). Qt shapes, kerns and smooths the glyphs; hinting
// keeps to the vertical so that advances stay true at every scale.
QFont MakeFont(const CKXFont& record, double scale)
{
    const CKXFont::LogFont& lf = record.m_logFont;
    QFont font(QString::fromStdString(record.FaceName()));
    // Negative heights are character heights; positive ones cell heights,
    // which we take as the pixel size too.
    const int height = lf.height < 0 ? -lf.height : lf.height;
    // Heights are capped at 1000, and zero falls back to 12 before scaling: a height of -16 at
    // scale 1.5 gives 16 × 1.5 = 24 pixels.
    font.setPixelSize(int(std::lround((height > 0 ? std::min(height, 1000) : 12) * scale)));
    // A weight of zero or less means normal; any other weight is held to 100..900 and passed on as
    // the Qt weight of the same number.
    font.setWeight(lf.weight <= 0 ? QFont::Normal : QFont::Weight(std::clamp<int>(lf.weight, 100, 900)));
    font.setItalic(lf.italic != 0);
    font.setUnderline(lf.underline != 0);
    font.setStrikeOut(lf.strikeOut != 0);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStyleStrategy(record.m_bSmooth ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

// Each channel is halved and the input alpha is replaced by opaque, to give the disabled text
// colour: 0x00FF8040 becomes 0xFF7F4020.
uint32_t Halved(uint32_t colour)
{
    const uint32_t r = ((colour >> 16) & 0xff) / 2, g = ((colour >> 8) & 0xff) / 2, b = (colour & 0xff) / 2;
    return 0xff000000u | r << 16 | g << 8 | b;
}

} // namespace

CTStatic::CTStatic() = default;
CTStatic::~CTStatic() = default;

int CTStatic::Create(CXRFile* file, const std::string& name, uint32_t style, QWidget* parent, int id, QPoint offset)
{
    m_style = style;
    // m_style is stored before the base create so that Notifies gives the right answer from then
    // on; cursor and tab focus are set only for a notifying label that was created.
    const int rc = CTWnd::Create(file, name, style, parent, id, offset);
    if (rc == kOk && Notifies()) {
        setCursor(CTCursors::Cursor(CTCursors::kHand));
        setFocusPolicy(Qt::TabFocus);
    }
    return rc;
}

bool CTStatic::OnCreate()
{
    // The first picture entry names the skin font; with none there is no font, and Render uses the
    // image or a plain fill.
    if (!m_pInfo->m_listImages.empty())
        m_font = LoadSkinFont(m_pFile, m_pInfo->m_listImages[0]);
    Render();
    return true;
}

std::string CTStatic::Text() const
{
    return m_pInfo ? m_pInfo->m_strText : std::string();
}

void CTStatic::Render()
{
    const std::string text = Text();
    // Text wins when there is a font, a non-empty text and RenderText succeeds; otherwise the
    // image is used, stretched or copied, and with no image the label gets a plain fill of its own
    // size.
    if (!(m_font && !text.empty() && RenderText(text))) {
        if (!m_image)
            RenderPlain();
        else if (m_stretch)
            RenderStretched();
        else {
            // m_picture needs its own copy because both members are unique owners; a failed copy
            // leaves the label with no picture.
            auto copy = std::make_unique<CKXDib>();
            if (copy->CopyFrom(*m_image)) {
                copy->SetBlendMode(m_image->GetBlendMode());
                m_picture = std::move(copy);
            }
            else
                m_picture.reset();
        }
    }
    // The base window draws through m_pBitmap, which points into m_picture; it is refreshed here
    // because replacing m_picture frees the old picture.
    m_pBitmap = m_picture.get();
}

namespace {

// Where a label's text goes at device pixels: the box the glyphs take (plus
// the shadow's offset), the drawing flags, and the logical size covering it.
struct TextLayout {
    QFont font;
    // Top-left alignment with tabs expanded; LayOut adds word wrapping when the text is wider than
    // the wrap width.
    int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;
    // The shadow's offset in device pixels, or 0 when the font has no shadow.
    int shadow = 0;
    int width = 0, height = 0;  // device pixels
    // The device box divided by the scale and rounded up, so it is never smaller than the drawn
    // text: 100 device pixels at scale 1.5 give 67.
    QSize logical;
};

TextLayout LayOut(const CKXFont& record, const QString& text, int wrapWidth, double scale)
{
    TextLayout t;
    t.font = MakeFont(record, scale);
    const QFontMetrics metrics(t.font);
    // The shadow is offset by the scale rounded to whole pixels, at least 1: scale 1.25 gives 1
    // and scale 2 gives 2.
    t.shadow = record.m_bShadow ? std::max(1, int(std::lround(scale))) : 0;
    // The text is measured first without wrapping, so a text narrower than the wrap width keeps
    // its natural line breaks.
    QRect box = metrics.boundingRect(QRect(0, 0, kUnbounded, kUnbounded), t.flags, text);
    t.width = box.width() + t.shadow;
    t.height = box.height() + t.shadow;
    const int wrap = wrapWidth >= 0 ? CSkinScale::ToDevice(wrapWidth, scale) : -1;
    // Wrapping starts only when the wrap width, turned into device pixels, is below the natural
    // width; the shadow comes off the room left for glyphs. For example, wrap 100 at scale 2
    // against a natural width of 300 wraps at 200 − 2 = 198.
    if (wrap >= 0 && wrap < t.width) {
        t.flags |= Qt::TextWordWrap;
        box = metrics.boundingRect(QRect(0, 0, std::max(1, wrap - t.shadow), kUnbounded), t.flags, text);
        t.width = box.width() + t.shadow;
        t.height = box.height() + t.shadow;
    }
    // An empty box leaves logical empty; RenderText treats that as failure and TextSize returns it
    // unchanged.
    if (t.width > 0 && t.height > 0)
        t.logical = QSize(int(std::ceil(t.width / scale)), int(std::ceil(t.height / scale)));
    return t;
}

} // namespace

QSize CTStatic::TextSize(const CKXFont& font, const std::string& text, int wrapWidth, double scale)
{
    return text.empty() ? QSize() : LayOut(font, QString::fromStdString(text), wrapWidth, scale).logical;
}

bool CTStatic::RenderText(const std::string& utf8)
{
    // Measured and drawn at device pixels; the label's logical size covers
    // the device box.
    const double scale = m_scale;
    const QString text = QString::fromStdString(utf8);
    const TextLayout layout = LayOut(*m_font, text, m_wrapWidth, scale);
    // The text takes up no space, so Render falls back to the image or a plain fill.
    if (layout.logical.isEmpty())
        return false;
    const QFont& font = layout.font;
    const QFontMetrics metrics(font);
    const int flags = layout.flags, shadow = layout.shadow, width = layout.width, height = layout.height;
    // The logical size turned back into device pixels can be a little larger than the glyph box;
    // the background fill covers the extra pixels.
    const QSize device = CSkinScale::ToDevice(layout.logical, scale);

    // A disabled label draws its text at half brightness; changeEvent renders the label again when
    // it is enabled or disabled.
    const uint32_t textColour = isEnabled() ? m_font->m_crText : Halved(m_font->m_crText);
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    // The background is read as ARGB, so its alpha sets how much of the label shows through, and
    // with it GetRegion.
    image.fill(QColor::fromRgba(m_font->m_crBack));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, m_font->m_bSmooth != 0);
        painter.setRenderHint(QPainter::Antialiasing, m_font->m_bSmooth != 0);
        painter.setFont(font);
        // The glyphs sit at the top left, with the shadow's extra pixels to the right and below.
        const QRect place(0, 0, width - shadow, height - shadow);
        // The shadow and the rim are black with the text colour's alpha.
        const QColor shade(0, 0, 0, qAlpha(textColour));
        if (m_font->m_bEdge) {
            // A dark rim round every glyph, for text over a picture.
            QPainterPath path;
            // Each line is added to the path at its own baseline, one line spacing below the
            // previous one.
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i)
                path.addText(QPointF(0, metrics.ascent() + i * metrics.lineSpacing()), font, lines[i]);
            // The outline is stroked before the text is filled, so the fill covers the inner half
            // of the pen, which is 2 pixels wide per scale unit, and only a rim outside the glyphs
            // stays visible.
            painter.strokePath(path, QPen(shade, 2.0 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        // The shadow is drawn before the text so that the text lies on top of it.
        if (shadow) {
            painter.setPen(shade);
            painter.drawText(place.translated(shadow, shadow), flags, text);
        }
        painter.setPen(QColor::fromRgba(textColour));
        painter.drawText(place, flags, text);
    }
    auto picture = std::make_unique<CKXDib>();
    // If the conversion fails, m_picture is left as it was and Render falls back to the image or a
    // plain fill.
    if (!CDibPainter::FromQImage(image, *picture))
        return false;
    // The scale marks the picture as drawn at device pixels for whatever turns it back into a
    // logical size.
    picture->SetScale(scale);
    m_picture = std::move(picture);
    return true;
}

void CTStatic::RenderPlain()
{
    auto picture = std::make_unique<CKXDib>();
    // At least one logical pixel in each direction, so a label that has no size yet still gets a
    // picture.
    const QSize device = CSkinScale::ToDevice(QSize(std::max(1, width()), std::max(1, height())), m_scale);
    if (!picture->Create(device.width(), device.height(), 32)) {
        m_picture.reset();
        return;
    }
    picture->FillValue(m_font ? m_font->m_crBack : 0);
    picture->SetScale(m_scale);
    m_picture = std::move(picture);
}

namespace {

// Stretches image into the rectangle fit of picture (both bottom-up 32-bit)
// with the key colour as the clear parts on both sides: the key is drawn as
// clear, so smoothing blends a picture's edge pixels with nothing rather
// than with the key (which left specks of it round a photo's head), and a
// pixel is then opaque in the colour of what covers it where the picture
// covers at least half of it, else the key.
// The image upright with its key colour clear, ready to be drawn smoothly.
QImage KeyedSource(const CKXDib& image)
{
    // Pictures of other depths are converted first and keyed afterwards: each pixel whose RGB
    // equals the key becomes fully clear, and the other pixels keep the alpha the conversion gave
    // them.
    if (image.GetBitsPerPixel() != 32) {
        QImage source = CDibPainter::ToQImage(image, false).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < source.height(); ++y) {
            auto* p = reinterpret_cast<QRgb*>(source.scanLine(y));
            for (int x = 0; x < source.width(); ++x)
                if ((p[x] & 0x00ffffffu) == kMagenta)
                    p[x] = 0;
        }
        return source;
    }
    // 32-bit rows (a photo) in one pass: turned upright, opaque, keyed.
    const int w = image.GetWidth(), h = image.GetHeight();
    QImage source(w, h, QImage::Format_ARGB32_Premultiplied);
    // A null image is returned as it is; drawing it later paints nothing, so every target pixel
    // turns into the key.
    if (source.isNull())
        return source;
    for (int y = 0; y < h; ++y) {
        // CKXDib rows run bottom-up, so row y of the result reads row h − 1 − y; any stored alpha
        // is replaced by opaque.
        const auto* from = reinterpret_cast<const uint32_t*>(image.GetRow(h - 1 - y));
        auto* to = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint32_t colour = from[x] & 0x00ffffffu;
            to[x] = colour == kMagenta ? 0u : (colour | 0xff000000u);
        }
    }
    return source;
}

void StretchKeyed(const CKXDib& image, CKXDib& picture, const CRect& fit)
{
    const QImage source = KeyedSource(image);
    const int w = picture.GetWidth(), h = picture.GetHeight();
    QImage target(w, h, QImage::Format_ARGB32_Premultiplied);
    // The target starts clear, so only the pixels the stretched source covers gain alpha.
    target.fill(Qt::transparent);
    {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(fit.left, fit.top, fit.Width(), fit.Height()), source);
    }
    for (int y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(target.constScanLine(y));
        auto* to = reinterpret_cast<uint32_t*>(picture.GetRow(h - 1 - y));
        for (int x = 0; x < w; ++x) {
            // A pixel that is at least half covered (alpha 128 of 255) keeps its blended colour,
            // made opaque; anything less becomes the key, so edges are cut at half coverage
            // instead of blending into the key.
            uint32_t colour = qAlpha(from[x]) >= 128 ? (qUnpremultiply(from[x]) | 0xff000000u) : kMagenta;
            // A blend that lands on the key itself stays visible.
            if (colour != kMagenta && (colour & 0x00ffffffu) == kMagenta)
                colour ^= 0x00000100u;
            to[x] = colour;
        }
    }
}

} // namespace

void CTStatic::RenderStretched()
{
    // At device pixels: the image's own pixels fill the screen's.
    const QSize device = CSkinScale::ToDevice(QSize(std::max(1, width()), std::max(1, height())), m_scale);
    const int w = device.width();
    const int h = device.height();
    auto picture = std::make_unique<CKXDib>();
    if (!picture->Create(w, h, 32)) {
        m_picture.reset();
        return;
    }
    picture->SetScale(m_scale);
    // With transparent fill the background is the key colour, so the parts the image leaves
    // uncovered are clear; otherwise the background is opaque black.
    picture->FillValue(m_transparentFill ? kMagenta : 0xff000000u);
    // The fitted rectangle places the image inside the device box; when it is empty only the
    // background fill remains.
    const CRect fit = FitRect(CRect{0, 0, m_image->GetWidth(), m_image->GetHeight()}, CRect{0, 0, w, h});
    if (m_transparentFill) {
        if (!fit.IsEmpty())
            StretchKeyed(*m_image, *picture, fit);
        m_picture = std::move(picture);
        return;
    }
    if (!fit.IsEmpty()) {
        // The painter writes straight into the picture's pixels and is destroyed when this block
        // ends, before the picture is handed to m_picture.
        QImage target = CDibPainter::Wrap(*picture, false);
        QPainter painter(&target);
        // The picture's rows lie bottom-up; draw in upright coordinates.
        painter.translate(0, h);
        painter.scale(1, -1);
        CDibPainter::StretchDraw(painter, *m_image, fit.left, fit.top, fit.Width(), fit.Height(), 0, 0);
    }
    picture->SetBlendMode(0);
    m_picture = std::move(picture);
}

void CTStatic::Rescale(double scale)
{
    // The picture is rebuilt after the base class has handled the new scale.
    CTWnd::Rescale(scale);
    Render();
}

void CTStatic::SetText(const std::string& text, bool redraw)
{
    if (!m_pInfo)
        return;
    m_pInfo->m_strText = text;
    // Without redraw the picture is rebuilt, but the label keeps its old size until FitToText is
    // called.
    Render();
    if (redraw)
        FitToText(true);
}

void CTStatic::SetTextWrapped(const std::string& text, int wrapWidth, bool redraw)
{
    // The wrap width is kept, so later SetText calls and rescaling wrap at the same width.
    m_wrapWidth = wrapWidth;
    SetText(text, redraw);
}

void CTStatic::SetTextCentered(const std::string& text, const QRect& rect, bool redraw)
{
    if (!m_pInfo)
        return;
    m_pInfo->m_strText = text;
    Render();
    if (!m_picture)
        return;
    const QRect before = geometry();
    const QSize size = CSkinScale::LogicalSize(*m_picture);
    // Halving uses integers: a picture 40 wide in a 101-wide rect at x 0 lands at x 30, leaving
    // the odd pixel on the right; a picture wider than rect starts to the left of it.
    setGeometry(rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2,
                size.width(), size.height());
    if (redraw && parentWidget()) {
        // The union of the old and new places is redrawn, so the old text does not stay on screen.
        const QRect both = before | geometry();
        CTMessageTarget::SendRedraw(parentWidget(), &both);
    }
}

void CTStatic::FitToText(bool redraw)
{
    if (m_picture)
        ResizeAndRecompose(CSkinScale::LogicalSize(*m_picture), redraw);
    else if (redraw)
        Redraw();
}

void CTStatic::SetImage(std::unique_ptr<CKXDib> image, bool stretch, bool redraw)
{
    m_image = std::move(image);
    m_stretch = stretch;
    // With a null image the picture and the base's pointer are dropped, the label keeps its size,
    // and the parent repaints the place the label covered.
    if (!m_image) {
        m_picture.reset();
        m_pBitmap = nullptr;
        if (redraw && parentWidget()) {
            const QRect place = geometry();
            CTMessageTarget::SendRedraw(parentWidget(), &place);
        }
        return;
    }
    Render();
    FitToText(redraw);
}

void CTStatic::Notify(int code)
{
    // Without an owner the parent hears it, and becomes the owner.
    if (!m_owner)
        m_owner = parentWidget();
    CTMessageTarget::SendCommand(m_owner, m_id, code, this);
}

QRegion CTStatic::GetRegion() const
{
    // Without a picture the region is empty.
    return m_picture ? CSkinScale::LogicalAlphaRegion(*m_picture) : QRegion();
}

void CTStatic::changeEvent(QEvent* event)
{
    CTWnd::changeEvent(event);
    // Only a text label is rendered again, because only its colour depends on the enabled state;
    // m_created stops this from running before creation has finished.
    if (event->type() == QEvent::EnabledChange && m_created && m_font && !Text().empty()) {
        Render();
        FitToText(true);
    }
}

void CTStatic::mousePressEvent(QMouseEvent* event)
{
    // A label without the notify style passes mouse input on to the base window.
    if (!Notifies())
        return CTWnd::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_leftDown = true;
    else if (event->button() == Qt::RightButton)
        m_rightDown = true;
}

void CTStatic::mouseReleaseEvent(QMouseEvent* event)
{
    if (!Notifies())
        return CTWnd::mouseReleaseEvent(event);
    // A release outside the label cancels the click but still clears the press.
    const bool inside = rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton && m_leftDown) {
        m_leftDown = false;
        if (inside)
            ClickSelf();
    } else if (event->button() == Qt::RightButton && m_rightDown) {
        m_rightDown = false;
        if (inside)
            Notify(kNotifyRightClick);
    }
}

void CTStatic::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!Notifies())
        return CTWnd::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        // The double click sets the press flag again, so its release also sends a plain click
        // after the double-click notification.
        m_leftDown = true;
        Notify(kNotifyDoubleClick);
    } else if (event->button() == Qt::RightButton) {
        m_rightDown = true;
        Notify(kNotifyRightDoubleClick);
    }
}

void CTStatic::ClickSelf()
{
    if (!Notifies())
        return;
    // The record's first sound plays, if it has one, before the notification.
    if (m_pInfo && !m_pInfo->m_listSounds.empty())
        m_sound.Play(m_pFile, m_pInfo->m_listSounds[0], false);
    Notify(kNotifyClick);
}

void CTStatic::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    // A key with any modifier other than the keypad one, or a label that does not notify, leaves
    // the key to the parent.
    if (!Notifies() || !press || (event->modifiers() & ~Qt::KeypadModifier)) {
        event->ignore();
        return;
    }
    // The key is accepted, but an auto-repeat or a disabled label does not click, so holding the
    // key down gives one click.
    if (!event->isAutoRepeat() && isEnabled())
        ClickSelf();
}

void CTStatic::focusInEvent(QFocusEvent* event)
{
    CTWnd::focusInEvent(event);
    // The ring is invalidated both when focus arrives and when it leaves, so it appears and
    // disappears.
    CFocusRing::Invalidate(this);
}

void CTStatic::focusOutEvent(QFocusEvent* event)
{
    CTWnd::focusOutEvent(event);
    CFocusRing::Invalidate(this);
}
