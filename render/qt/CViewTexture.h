// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A 3D window's texture painted again from the project's photos at 1024 x
// 1024, away from the user-interface thread (the program's view, the
// screen saver, vtptool view). The project keeps its stored 256 x 256
// texture; the window shows that one first and this one once it is
// painted, and the pictures drawn through the window (stills, video,
// print, mail) carry it from then on. The window's renderer holds the only
// copy (4 MB at 1024); what the paint used is given back to the system.
//
// The paint starts once the window has drawn the head with the stored
// texture (at the latest a second after it was asked for), so it never
// holds up the head's first picture. One paint at a time, for the head the
// window shows. A new head (a build, an opened project) starts a new paint
// and drops the old texture and any paint under way; a paint whose photos,
// bands or hints changed while it ran, or whose head is no longer the
// window's, is thrown away. A project whose photos no longer make the head
// it stores (changed after the build) keeps its own texture.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "image/CKXDib.h"

class C3DObject;
class C3DWindow;
class CFaceProject;

class CViewTexture : public QObject {
    Q_OBJECT
public:
    static constexpr int kSize = 1024;

    explicit CViewTexture(QObject* parent = nullptr);
    // Stops a paint under way (at its next report) and waits for it.
    ~CViewTexture() override;

    // The window the texture is shown in (not owned; null: none). It may
    // go first: the texture is then shown nowhere.
    void SetView(C3DWindow* view);
    // Paints for the project's head as it is now; the project must outlive
    // the paint's delivery (it is only read on this thread).
    void Start(CFaceProject& project, bool adjustIllumination);
    // Paints for a head read from a project file (the screen saver's, which
    // reads only what it plays): the file is read again on the worker
    // thread for its photos and hints, and the paint is kept when they make
    // the head given (not owned; identity and positions read here).
    void Start(const std::string& path, const C3DObject& head, bool adjustIllumination);
    // Forgets the paint under way (a new or emptied project).
    void Drop();
    // Whether the view shows a texture painted here, for its head.
    bool IsShown() const { return m_shown; }
    // Waits for the paint under way and delivers it (tests).
    void Wait();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A texture was painted for the view's head; it goes to the view when
    // the slots connected here have seen it.
    void Painted(const CKXDib& texture);

private:
    struct Job;
    // Waits for the view's next paint, then hands the job to the worker.
    void Queue(const std::shared_ptr<Job>& job);
    void Launch();
    void Deliver(const std::shared_ptr<Job>& job);

    QPointer<C3DWindow> m_view;  // null once the window is gone
    CFaceProject* m_project = nullptr;
    bool m_shown = false;
    std::shared_ptr<std::atomic<int>> m_generation = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<Job> m_pending;  // asked for, not yet delivered
    std::shared_ptr<Job> m_waiting;  // asked for, not yet started
    QTimer m_latest;
    QThreadPool m_pool;
};
