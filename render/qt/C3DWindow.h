// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 3D window: a rounded child window that shows one 3D object through
// the renderer, with its own camera and lights, over the part of the
// owner's skin that lies under it. It also runs the playback clock: every
// 50 ms a tick interpolates the keyframe strip into the object, camera and
// lights, draws the frame and asks for a repaint of the part that changed.
// The tick is a Qt timer on the user-interface thread, so a tick and a
// paint never overlap.
//
// The picture is rendered at the screen's pixels: its logical size times the
// device pixel ratio of the screen the window is on, drawn again at the new
// size when that ratio changes. Positions (the window's place, the mouse)
// stay logical.
//
// The mouse works the camera directly, as in other 3D viewers: a left drag
// turns the head (the same two angles as the round Turn control), a right
// or Shift+left drag moves it with the pointer, the wheel zooms toward the
// point under the pointer, and a double click asks the owner to reset the
// camera. Only a window with geometry that is not playing answers; after
// each change it tells its owner (CameraMovedByHand) so the owner can keep
// its own camera values and controls in step.

#include <QTimer>
#include <QWidget>

#include <memory>

#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "project/CPlaybackCursor.h"
#include "render/CRenderWindow.h"

class C3DEffectArray;
class C3DObject;
class CD3DRenderer;
class CDisplayDevice;
class CKXDib;
class QPainter;

class C3DWindow : public QWidget, public CRenderWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 453;
    static constexpr int kHeight = 331;
    static constexpr int kTickMs = 50;

    explicit C3DWindow(QWidget* parent = nullptr);
    ~C3DWindow() override;

    // The rounded region (0, 0)-(453, 331), corner ellipse 88 x 96.
    void SetWindowShape(bool redraw);
    // One attempt only: a renderer that failed once is kept and false returned.
    bool CreateRenderer(CDisplayDevice* display);
    bool IsRendererReady() const { return m_rendererReady; }
    CD3DRenderer* Renderer() { return m_renderer.get(); }

    // The owner's skin bitmap the background is cut from (not owned): at
    // the owner's logical size, or at its size times the device pixel ratio.
    void SetSkinBitmap(const CKXDib* skin);
    // The keyframe strip playback walks (not owned).
    void SetEffectArray(C3DEffectArray* strip) { m_strip = strip; }

    // The head shown (not owned); its normals are worked out unless they
    // were prepared for it (C3DObject::PrepareNormals).
    void SetObject(C3DObject* object);
    C3DObject* Object() { return m_object; }
    void SetRotationX(float degrees);
    void SetRotationY(float degrees);
    void Zoom(float distance);
    void SetPositionX(float x);
    void SetPositionY(float y);
    void SetPosition(float x, float y, float z);
    int SetTexture(CKXDib& bitmap);
    // The renderer's index of the texture drawn with; C3DRenderer::kNoTexture before SetTexture.
    int Texture() const { return m_texture; }
    void SetLightType(int type, int strength);
    void ApplyEffectAmount(int percent);
    void ComputeEffect(int type);
    void ResetObject();
    bool HasGeometry() const;
    int RenderToBitmap(CKXDib* bitmap, uint32_t fillColor);
    int DisplayChanged(bool repaint);

    // Starts playback; while playing it returns 1000 / steps and changes
    // nothing, else the timer's id.
    int Play(int steps);
    // 0 when it was not playing.
    int Stop();
    bool IsPlaying() const { return m_playing; }
    // One step of the clock (the timer calls it; tests may too).
    void Tick();
    int PlaybackFrom() const { return m_cursor.From(); }
    int PlaybackTo() const { return m_cursor.To(); }
    int PlaybackStep() const { return m_cursor.Step(); }
    int Steps() const { return m_steps; }

    // The camera's limits for the mouse, those of the camera controls.
    struct HandLimits {
        float turn = 7200000;  // degrees either way
        float pan = 300;       // either way on both axes
        float nearest = 500, farthest = 5000;
    };
    void SetHandLimits(const HandLimits& limits) { m_limits = limits; }
    // Degrees the head turns per pixel dragged.
    static constexpr float kDegreesPerPixel = 0.5f;
    // The distance is multiplied by this per wheel notch toward the head.
    static constexpr float kWheelFactor = 0.85f;
    // The pan units one logical pixel stands for at the head's distance
    // (where the origin lies), so a moved head follows the pointer.
    float UnitsPerPixel() const;

    C3DCamera& Camera() { return m_camera; }
    const C3DCamera& Camera() const { return m_camera; }
    C3DLights& Lights() { return m_lights; }
    void SetShowBackgroundWhenIdle(bool show) { m_showBackground = show; }

    // The device pixels per logical pixel the picture is rendered at.
    qreal DeviceRatio() const { return devicePixelRatioF(); }

    // CRenderWindow: the client size in device pixels; the place in the
    // parent in logical pixels.
    int ClientWidth() const override;
    int ClientHeight() const override;
    CRect RectInParent() const override;
    void PresentFrame(const RasterFrame& frame) override;

signals:
    // The mouse changed the camera (turned, moved or zoomed it).
    void CameraMovedByHand();
    // A double click: the owner resets the camera.
    void ResetAskedByHand();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class Drag { kNone, kTurn, kMove };
    bool TakesHand() const { return HasGeometry() && !m_playing; }
    // The cursor that says what a press would do.
    void ShowHandCursor();
    void PaintSkin(QPainter& painter);
    // The renderer at the window's device size with its background; false
    // when it cannot draw.
    bool FitRenderer();
    void GiveBackground();
    // Projects the object and draws a frame (presented to the painter of a
    // paint event, else as a repaint of the part that changed).
    void RenderFrame();

    C3DCamera m_camera;
    C3DLights m_lights;
    C3DObject* m_object = nullptr;
    std::unique_ptr<CD3DRenderer> m_renderer;
    int m_texture = -1;  // C3DRenderer::kNoTexture
    bool m_rendererReady = false;
    float m_lastRotationX = 0;
    float m_lastRotationY = 0;
    bool m_playing = false;
    bool m_restart = false;
    bool m_showBackground = true;
    int m_steps = 25;
    QTimer m_timer;
    const CKXDib* m_skin = nullptr;
    C3DEffectArray* m_strip = nullptr;
    bool m_backgroundGiven = false;
    QPainter* m_painter = nullptr;  // set while a paint event runs
    // Playback position: the keyframe being left, the one approached, the step.
    CPlaybackCursor m_cursor;
    HandLimits m_limits;
    // The drag under way: its kind, the pointer and the camera at the press.
    Drag m_drag = Drag::kNone;
    QPointF m_pressAt;
    float m_pressTurnX = 0, m_pressTurnY = 0, m_pressPanX = 0, m_pressPanY = 0;
};
