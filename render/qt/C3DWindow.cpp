// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/qt/C3DWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QImage>
#include <QtMath>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "project/C3DEffectArray.h"
#include "model/C3DObject.h"
#include "render/CD3DRenderer.h"
#include "render/C3DPipeline.h"

C3DWindow::C3DWindow(QWidget* parent)
    : QWidget(parent)
{
    resize(kWidth, kHeight);
    // The name the help overlay points at.
    setObjectName(QStringLiteral("View3D"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The cursor over the head says it can be turned.
    setMouseTracking(true);
    m_lights.SetLightPreset(0, 0);
    // A precise timer keeps the 50 ms period within a millisecond or so,
    // as the animation's pace depends on it.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
}

C3DWindow::~C3DWindow()
{
    Stop();
}

void C3DWindow::SetWindowShape(bool redraw)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, kWidth, kHeight), 88 / 2.0, 96 / 2.0);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    if (redraw)
        update();
}

bool C3DWindow::CreateRenderer(CDisplayDevice* display)
{
    if (m_renderer)
        return false;
    m_renderer = std::make_unique<CD3DRenderer>();
    m_rendererReady = m_renderer->CreateWithDisplay(this, 1, display) != 0;
    return m_rendererReady;
}

CRect C3DWindow::RectInParent() const
{
    const QRect g = geometry();
    return CRect { g.left(), g.top(), g.left() + g.width(), g.top() + g.height() };
}

int C3DWindow::ClientWidth() const { return qRound(width() * DeviceRatio()); }
int C3DWindow::ClientHeight() const { return qRound(height() * DeviceRatio()); }

void C3DWindow::SetSkinBitmap(const CKXDib* skin)
{
    if (skin != m_skin)
        m_backgroundGiven = false;
    m_skin = skin;
}

void C3DWindow::PresentFrame(const RasterFrame& frame)
{
    const qreal ratio = DeviceRatio();
    if (!m_painter) {
        // Drawn outside a paint event: repaint what changed.
        const CRect& c = frame.changed;
        if (c.IsEmpty())
            return;
        const int left = qFloor(c.left / ratio), top = qFloor(c.top / ratio);
        update(QRect(left, top, qCeil(c.right / ratio) - left, qCeil(c.bottom / ratio) - top));
        return;
    }
    // The frame's own memory, drawn pixel for pixel.
    QImage picture(frame.topRow, frame.width, frame.height, frame.pitch, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    m_painter->drawImage(QPointF(0, 0), picture);
}

bool C3DWindow::FitRenderer()
{
    if (!m_renderer || !m_rendererReady)
        return false;
    if (int(m_renderer->RenderWidth()) != ClientWidth() || int(m_renderer->RenderHeight()) != ClientHeight()) {
        if (!m_renderer->Resize())
            return false;
        m_backgroundGiven = false;
    }
    if (!m_backgroundGiven) {
        GiveBackground();
        m_backgroundGiven = true;
    }
    return true;
}

// The part of the skin under the window, at the render's size: cut as it is
// when the skin has the device's scale, else enlarged smoothly.
void C3DWindow::GiveBackground()
{
    if (!m_skin || m_skin->IsEmpty())
        return;
    const int w = ClientWidth(), h = ClientHeight();
    const CRect r = RectInParent();
    const qreal ratio = DeviceRatio();
    const int ownerWidth = parentWidget() ? parentWidget()->width() : width();
    const bool skinAtRatio = ratio != 1 && m_skin->GetWidth() >= qRound(ownerWidth * ratio);
    if (!skinAtRatio && w == r.Width() && h == r.Height()) {
        m_renderer->SetBackground(m_skin);
        return;
    }
    const qreal scale = skinAtRatio ? ratio : 1;
    const int sx = qRound(r.left * scale), sy = qRound(r.top * scale);
    const int sw = qRound(r.Width() * scale), sh = qRound(r.Height() * scale);
    // The skin's part at the render's size: straight into the renderer.
    if (sw == w && sh == h && sx >= 0 && sy >= 0 && sx + sw <= m_skin->GetWidth() && sy + sh <= m_skin->GetHeight()) {
        m_renderer->SetBackgroundPicture(*m_skin, sx, sy);
        return;
    }
    CKXDib part;
    if (sw <= 0 || sh <= 0 || !part.Create(sw, sh, 32))
        return;
    m_skin->CopyRect(part, 0, 0, sw, sh, sx, sy);
    if (sw != w || sh != h) {
        const QImage scaled = CDibPainter::ToQImage(part, false).scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!CDibPainter::FromQImage(scaled, part))
            return;
    }
    m_renderer->SetBackgroundPicture(part);
}

void C3DWindow::RenderFrame()
{
    C3DPipeline::Run(*m_object, m_camera, m_lights);
    m_renderer->BeginFrame();
    m_renderer->DrawObject(*m_object, m_texture);
    m_renderer->EndFrame();
}

void C3DWindow::SetObject(C3DObject* object)
{
    m_object = object;
    if (m_object) {
        m_object->ComputeNormalsUnlessPrepared();
        C3DPipeline::Run(*m_object, m_camera, m_lights);
    }
    update();
}

void C3DWindow::SetRotationX(float degrees)
{
    if (!m_object)
        return;
    m_lastRotationX = degrees;
    m_camera.SetRotationX(degrees);
}

void C3DWindow::SetRotationY(float degrees)
{
    if (!m_object)
        return;
    m_lastRotationY = degrees;
    m_camera.SetRotationY(degrees);
}

void C3DWindow::Zoom(float distance) { m_camera.Zoom(distance); }
void C3DWindow::SetPositionX(float x) { m_camera.SetPositionX(x); }
void C3DWindow::SetPositionY(float y) { m_camera.SetPositionY(y); }
void C3DWindow::SetPosition(float x, float y, float z) { m_camera.SetPosition(x, y, z); }

int C3DWindow::SetTexture(CKXDib& bitmap)
{
    if (!m_renderer || !m_object)
        return 0;
    m_renderer->RemoveAllTextures();
    m_texture = m_renderer->AddTexture(bitmap);
    update();
    return 1;
}

void C3DWindow::SetLightType(int type, int strength)
{
    if (type < 0 || type > 15)
        return;
    if (type <= 9)
        m_lights.SetLightPreset(type, float(strength));
    update();
}

void C3DWindow::ApplyEffectAmount(int percent)
{
    if (!m_object)
        return;
    m_object->ApplyEffectAmount(percent);
    update();
}

void C3DWindow::ComputeEffect(int type)
{
    if (!m_object)
        return;
    m_object->ComputeEffect(type);
    update();
}

void C3DWindow::ResetObject()
{
    if (m_object)
        m_object->ResetMorph();
}

bool C3DWindow::HasGeometry() const { return m_object && m_object->TriangleIndices().GetSize() > 0; }

int C3DWindow::RenderToBitmap(CKXDib* bitmap, uint32_t fillColor)
{
    if (!m_renderer || !m_object)
        return 0;
    C3DPipeline::Run(*m_object, m_camera, m_lights);
    return m_renderer->RenderToBitmap(bitmap, m_object, m_texture, fillColor);
}

int C3DWindow::DisplayChanged(bool repaint)
{
    if (!m_renderer)
        return 0;
    m_renderer->RestoreSurfaces();
    m_backgroundGiven = false;
    FitRenderer();
    if (repaint)
        update();
    return 1;
}

int C3DWindow::Play(int steps)
{
    if (steps < 1)
        steps = 1;  // a transition takes at least one tick; 0 would divide by zero
    if (m_playing)
        return 1000 / steps;
    m_restart = true;
    m_playing = true;
    m_steps = steps;
    m_timer.start();
    return m_timer.timerId();
}

int C3DWindow::Stop()
{
    if (!m_playing)
        return 0;
    m_playing = false;
    m_timer.stop();
    return 1;
}

void C3DWindow::Tick()
{
    if (!m_strip)
        return;
    if (m_restart) {
        m_cursor.Restart(*m_strip, m_steps);
        m_restart = false;
    }
    // An empty strip has nothing to walk.
    if (!m_cursor.IsValid())
        return;
    m_cursor.Apply(*m_strip, m_object, &m_camera, &m_lights, true);
    m_cursor.Advance(*m_strip);
    // The frame now; the paint event shows the part that changed.
    if (isVisible() && m_object && FitRenderer())
        RenderFrame();
    else
        update();
}

void C3DWindow::PaintSkin(QPainter& painter)
{
    if (!m_skin || m_skin->IsEmpty())
        return;
    const CRect r = RectInParent();
    // The skin may hold the owner's device pixels (its scale says).
    CDibPainter::DrawScaled(painter, *m_skin, QPoint(-r.left, -r.top), QRect(0, 0, r.Width(), r.Height()));
}

void C3DWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_object && FitRenderer()) {
        // A frame the tick drew already is kept as it is.
        m_painter = &painter;
        RenderFrame();
        m_painter = nullptr;
    } else if (m_showBackground) {
        PaintSkin(painter);
    }
}

void C3DWindow::closeEvent(QCloseEvent* event)
{
    Stop();
    QWidget::closeEvent(event);
}

float C3DWindow::UnitsPerPixel() const
{
    // The projection puts a point at camera depth z at w * cos(a) * x /
    // (near * sin(a) * q * z + 1) pixels from the middle, both axes scaled
    // by the width (C3DCamera::UpdateProjection, the renderer's mapping).
    const float a = m_camera.FieldOfView() * 0.5f * 0.017453292f;
    const float q = m_camera.Far() / (m_camera.Far() - m_camera.Near());
    const float depth = m_camera.Near() * std::sin(a) * q * m_camera.Position().z + 1.0f;
    const float across = float(std::max(1, width())) * std::cos(a);
    return depth / across;
}

void C3DWindow::ShowHandCursor()
{
    if (!TakesHand())
        unsetCursor();
    else if (m_drag == Drag::kTurn)
        setCursor(Qt::ClosedHandCursor);
    else if (m_drag == Drag::kMove)
        setCursor(Qt::SizeAllCursor);
    else
        setCursor(Qt::OpenHandCursor);
}

void C3DWindow::mousePressEvent(QMouseEvent* event)
{
    if (!TakesHand() || m_drag != Drag::kNone) {
        QWidget::mousePressEvent(event);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->button() == Qt::LeftButton)
        m_drag = shift ? Drag::kMove : Drag::kTurn;
    else if (event->button() == Qt::RightButton)
        m_drag = Drag::kMove;
    else
        return QWidget::mousePressEvent(event);
    m_pressAt = event->position();
    m_pressTurnX = m_camera.RotationX();
    m_pressTurnY = m_camera.RotationY();
    m_pressPanX = m_camera.Position().x;
    m_pressPanY = m_camera.Position().y;
    ShowHandCursor();
    event->accept();
}

void C3DWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag == Drag::kNone || !TakesHand()) {
        ShowHandCursor();
        return QWidget::mouseMoveEvent(event);
    }
    // Measured from the press, so the head stays with the pointer.
    const QPointF offset = event->position() - m_pressAt;
    if (m_drag == Drag::kTurn) {
        // Right turns the face to the right, down tips it down: the Turn
        // control's x is the turn about the vertical axis, its y the other.
        const float turn = m_limits.turn;
        SetRotationY(std::clamp(m_pressTurnY + float(offset.x()) * kDegreesPerPixel, -turn, turn));
        SetRotationX(std::clamp(m_pressTurnX + float(offset.y()) * kDegreesPerPixel, -turn, turn));
    } else {
        // The pan is in camera space: x right, y up.
        const float units = UnitsPerPixel(), pan = m_limits.pan;
        const float x = std::clamp(m_pressPanX + float(offset.x()) * units, -pan, pan);
        const float y = std::clamp(m_pressPanY - float(offset.y()) * units, -pan, pan);
        SetPosition(x, y, m_camera.Position().z);
    }
    update();
    emit CameraMovedByHand();
    event->accept();
}

void C3DWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool turning = m_drag == Drag::kTurn && event->button() == Qt::LeftButton;
    const bool moving = m_drag == Drag::kMove && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton);
    if (!turning && !moving)
        return QWidget::mouseReleaseEvent(event);
    m_drag = Drag::kNone;
    ShowHandCursor();
    event->accept();
}

void C3DWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!TakesHand() || event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    m_drag = Drag::kNone;
    emit ResetAskedByHand();
    event->accept();
}

void C3DWindow::wheelEvent(QWheelEvent* event)
{
    const int eighths = event->angleDelta().y();
    if (!TakesHand() || eighths == 0 || m_drag != Drag::kNone)
        return QWidget::wheelEvent(event);
    event->accept();
    // Away from the user (a positive turn) brings the head nearer.
    const float before = m_camera.Position().z;
    const float after = std::clamp(before * std::pow(kWheelFactor, float(eighths) / 120.0f), m_limits.nearest,
                                   m_limits.farthest);
    if (after == before)
        return;
    // The point of the head's plane under the pointer stays there: the pan
    // makes up for the change of scale around the middle.
    const QPointF fromMiddle = event->position() - QPointF(width() / 2.0, height() / 2.0);
    const float unitsBefore = UnitsPerPixel();
    SetPosition(m_camera.Position().x, m_camera.Position().y, after);
    const float change = UnitsPerPixel() - unitsBefore, pan = m_limits.pan;
    const float x = std::clamp(m_camera.Position().x + float(fromMiddle.x()) * change, -pan, pan);
    const float y = std::clamp(m_camera.Position().y - float(fromMiddle.y()) * change, -pan, pan);
    SetPosition(x, y, after);
    update();
    emit CameraMovedByHand();
}
