// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CViewTexture.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <malloc.h>
#include <cmath>
#include <vector>
#include <zlib.h>

#include "base/CProgressSink.h"
#include "face/CEarHint.h"
#include "face/CHairHint.h"
#include "face/CHeadBuild.h"
#include "face/CNoseHint.h"
#include "model/C3DObject.h"
#include "model/CVArray.h"
#include "project/CFaceProject.h"
#include "project/ProjectBuildInput.h"
#include "render/qt/C3DWindow.h"

// The head the texture is for moves by at most this part of its height
// when built again from the project's photos; more, and the photos are not
// the ones it was built from.
static constexpr float kSameHeadTolerance = 0.02f;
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

// Everything one paint reads, copied on the user-interface thread, and what
// it makes.
struct CViewTexture::Job {
    int generation = 0;
    uint32_t fingerprint = 0;
    const C3DObject* head = nullptr;  // identity only, never read off this thread
    std::vector<Vektor_3> headPositions;
    CKXDib front, side;
    CNoseHint nose;
    CEarHint leftEar, rightEar;
    CHairHint frontHair, sideHair;
    CHeadBuild::Input input;
    CKXDib texture;
    bool painted = false;
};

static uint32_t AddHint(uint32_t crc, const CHint* hint)
{
    const CVArray* points = hint && hint->IsSet() ? hint->GetPointList() : nullptr;
    if (!points || points->GetSize() == 0)
        return crc32(crc, reinterpret_cast<const Bytef*>("-"), 1);
    return crc32(crc, reinterpret_cast<const Bytef*>(&(*points)[0]), uInt(points->GetSize() * sizeof(CVertex)));
}

static uint32_t AddPhoto(uint32_t crc, const CKXDib* photo)
{
    if (!photo || photo->IsEmpty())
        return crc32(crc, reinterpret_cast<const Bytef*>("-"), 1);
    const int shape[3] = { photo->GetWidth(), photo->GetHeight(), photo->GetBitsPerPixel() };
    crc = crc32(crc, reinterpret_cast<const Bytef*>(shape), sizeof shape);
    return crc32(crc, photo->GetBits(), uInt(photo->GetImageSize()));
}

uint32_t CViewTexture::Fingerprint(CFaceProject& project)
{
    uint32_t crc = crc32(0, nullptr, 0);
    crc = AddPhoto(crc, project.GetFrontImage());
    crc = AddPhoto(crc, project.GetSideImage());
    crc = AddHint(crc, project.GetNoseHint());
    crc = AddHint(crc, project.GetLeftEarHint());
    crc = AddHint(crc, project.GetRightEarHint());
    const int figures[7] = { project.GetFrontBandTop(), project.GetFrontBandBottom(), project.GetSideBandTop(),
        project.GetSideBandBottom(), project.GetCurveWidth(),
        project.GetFrontHairHint() && project.GetFrontHairHint()->IsSet(),
        project.GetSideHairHint() && project.GetSideHairHint()->IsSet() };
    return crc32(crc, reinterpret_cast<const Bytef*>(figures), sizeof figures);
}

static Vektor_3 Mean(const Vektor_3* p, size_t n)
{
    double x = 0, y = 0, z = 0;
    for (size_t i = 0; i < n; ++i)
        x += p[i].x, y += p[i].y, z += p[i].z;
    return { float(x / double(n)), float(y / double(n)), float(z / double(n)) };
}

// Whether the head built again is the stored one: the same vertices, none
// moved by more than the tolerance once both are centred alike (a stored
// head may have been moved to the origin).
static bool SameHead(const C3DObject& built, const std::vector<Vektor_3>& stored)
{
    const CAlignedArray<Vektor_3>& positions = built.BasePositions();
    const size_t n = stored.size();
    if (positions.GetSize() != n || n == 0)
        return false;
    const Vektor_3 a0 = Mean(positions.GetData(), n), b0 = Mean(stored.data(), n);
    float low = stored[0].y, high = stored[0].y;
    for (const Vektor_3& p : stored)
        low = std::min(low, p.y), high = std::max(high, p.y);
    const float bound = std::max(high - low, 1e-6f) * kSameHeadTolerance;
    for (size_t i = 0; i < n; ++i) {
        const Vektor_3& a = positions[i];
        const Vektor_3& b = stored[i];
        if (std::fabs((a.x - a0.x) - (b.x - b0.x)) > bound || std::fabs((a.y - a0.y) - (b.y - b0.y)) > bound
            || std::fabs((a.z - a0.z) - (b.z - b0.z)) > bound)
            return false;
    }
    return true;
}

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
    m_shown = false;
}

void CViewTexture::Start(CFaceProject& project, bool adjustIllumination)
{
    Drop();
    C3DObject* head = project.GetObject();
    if (!head || head->BasePositions().GetSize() == 0 || !project.GetFrontImage() || !project.GetSideImage()
        || project.GetFrontImage()->IsEmpty() || project.GetSideImage()->IsEmpty())
        return;
    m_project = &project;
    auto job = std::make_shared<Job>();
    job->generation = *m_generation;
    job->fingerprint = Fingerprint(project);
    job->head = head;
    const CAlignedArray<Vektor_3>& positions = head->BasePositions();
    job->headPositions.assign(positions.GetData(), positions.GetData() + positions.GetSize());
    const CHeadBuild::Input input = ProjectBuildInput(project, adjustIllumination);
    if (!job->front.CopyFrom(*input.front) || !job->side.CopyFrom(*input.side))
        return;
    job->input = input;
    job->input.front = &job->front;
    job->input.side = &job->side;
    const auto copy = [](auto& target, const auto* source) -> decltype(&target) {
        if (!source)
            return nullptr;
        target.Copy(*source);
        return &target;
    };
    job->input.nose = copy(job->nose, input.nose);
    job->input.leftEar = copy(job->leftEar, input.leftEar);
    job->input.rightEar = copy(job->rightEar, input.rightEar);
    job->input.frontHair = copy(job->frontHair, input.frontHair);
    job->input.sideHair = copy(job->sideHair, input.sideHair);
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
        C3DObject built;
        StopWhenStale stop(*generation, job->generation);
        try {
            job->painted = CHeadBuild().PaintTexture(job->input, kSize, job->texture, &built, &stop) == CHeadBuild::kOk
                && SameHead(built, job->headPositions);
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
    if (job->generation == *m_generation && job->painted && m_project && m_project->GetObject() == job->head
        && Fingerprint(*m_project) == job->fingerprint) {
        emit Painted(job->texture);
        if (m_view && m_view->Object() == job->head)
            m_shown = m_view->SetTexture(job->texture) != 0;
    }
    // The paint's copies and scratch memory go back to the system, not only
    // to the worker thread's heap.
    job->texture.Destroy();
    job->front.Destroy();
    job->side.Destroy();
    malloc_trim(0);
}

void CViewTexture::Wait()
{
    Launch();
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
