// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/qt/CViewTexture.h"

#include <QCoreApplication>
#include <QEvent>

#include <malloc.h>
#include <vector>

#include "base/CProgressSink.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "project/CProjectTexture.h"
#include "render/qt/C3DWindow.h"

// A view that does not paint (hidden, say) waits no longer than this.
static constexpr int kLatestStartMs = 1000;

// Ends a paint at its next report once a later head has taken over (or the
// owner is going): the paint unwinds, and nothing of it is delivered.
class StopWhenStale : public CProgressSink {
public:
    struct Stale {};
    StopWhenStale(const std::atomic<int>& generation, int mine)
        : m_generation(generation)
        , m_mine(mine)
    {
    }
    void SetPos(int /*pos*/) override
    {
        if (m_generation != m_mine)
            throw Stale {};
    }

private:
    const std::atomic<int>& m_generation;
    const int m_mine;
};

// Everything one paint reads, copied on the user-interface thread (or, for
// a project file, read on the worker), and what it makes.
struct CViewTexture::Job {
    int generation = 0;
    uint32_t fingerprint = 0;
    const C3DObject* head = nullptr;  // identity only, never read off this thread
    CProjectTexture source;
    std::string path;                 // read on the worker when set
    std::vector<Vektor_3> fileHead;   // the head the file's paint must make
    bool adjustIllumination = true;
    CKXDib texture;
    bool painted = false;

    void Paint(CProgressSink& progress)
    {
        if (!path.empty()) {
            CFaceProject project;
            project.New(0);
            if (!project.Load(path) || !source.Take(project, adjustIllumination))
                return;
            // The paint answers for the head shown, which the file may no
            // longer hold (saved again meanwhile).
            if (!project.GetObject() || !CProjectTexture::SameHead(*project.GetObject(), fileHead))
                return;
        }
        painted = source.Paint(kSize, texture, &progress);
        source.Release();
    }
};

CViewTexture::CViewTexture(QObject* parent)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
    m_latest.setSingleShot(true);
    m_latest.setInterval(kLatestStartMs);
    connect(&m_latest, &QTimer::timeout, this, &CViewTexture::Launch);
}

void CViewTexture::SetView(C3DWindow* view)
{
    if (m_view)
        m_view->removeEventFilter(this);
    m_view = view;
    if (m_view)
        m_view->installEventFilter(this);
}

bool CViewTexture::eventFilter(QObject* watched, QEvent* event)
{
    // After the paint under way has been drawn.
    if (m_waiting && watched == m_view.data() && event->type() == QEvent::Paint)
        QTimer::singleShot(0, this, &CViewTexture::Launch);
    return QObject::eventFilter(watched, event);
}

CViewTexture::~CViewTexture()
{
    ++*m_generation;
    m_pool.clear();
    m_pool.waitForDone();
}

void CViewTexture::Drop()
{
    ++*m_generation;
    m_pending.reset();
    m_waiting.reset();
    m_latest.stop();
    m_project = nullptr;
    m_shown = false;
}

void CViewTexture::Start(CFaceProject& project, bool adjustIllumination)
{
    Drop();
    auto job = std::make_shared<Job>();
    if (!job->source.Take(project, adjustIllumination))
        return;
    m_project = &project;
    job->fingerprint = CProjectTexture::Fingerprint(project);
    job->head = project.GetObject();
    Queue(job);
}

void CViewTexture::Start(const std::string& path, const C3DObject& head, bool adjustIllumination)
{
    Drop();
    const CAlignedArray<Vektor_3>& positions = head.BasePositions();
    if (path.empty() || positions.GetSize() == 0)
        return;
    auto job = std::make_shared<Job>();
    job->path = path;
    job->head = &head;
    job->fileHead.assign(positions.GetData(), positions.GetData() + positions.GetSize());
    job->adjustIllumination = adjustIllumination;
    Queue(job);
}

void CViewTexture::Queue(const std::shared_ptr<Job>& job)
{
    job->generation = *m_generation;
    m_pending = job;
    m_waiting = job;
    m_latest.start();
}

void CViewTexture::Launch()
{
    const std::shared_ptr<Job> job = std::move(m_waiting);
    m_waiting.reset();
    m_latest.stop();
    if (!job)
        return;
    const std::shared_ptr<std::atomic<int>> generation = m_generation;
    m_pool.start([this, job, generation] {
        // A later head took over while this one waited: nothing to do.
        if (*generation != job->generation)
            return;
        StopWhenStale stop(*generation, job->generation);
        try {
            job->Paint(stop);
        } catch (...) {
            job->painted = false;
        }
        if (*generation == job->generation)
            QMetaObject::invokeMethod(this, [this, job] { Deliver(job); }, Qt::QueuedConnection);
    });
}

void CViewTexture::Deliver(const std::shared_ptr<Job>& job)
{
    if (job != m_pending)
        return;
    m_pending.reset();
    // A project's paint is for its head as it was: the same head object,
    // the same photos and hints.
    const bool current = job->path.empty()
        ? m_project && m_project->GetObject() == job->head
            && CProjectTexture::Fingerprint(*m_project) == job->fingerprint
        : true;
    if (job->generation == *m_generation && job->painted && current) {
        emit Painted(job->texture);
        if (m_view && m_view->Object() == job->head)
            m_shown = m_view->SetTexture(job->texture) != 0;
    }
    // The paint's copies and scratch memory go back to the system, not only
    // to the worker thread's heap.
    job->texture.Destroy();
    job->source.Release();
    malloc_trim(0);
}

void CViewTexture::Wait()
{
    Launch();
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
