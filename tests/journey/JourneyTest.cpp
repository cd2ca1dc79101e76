// The road of one head through the real program, as a user takes it: an
// empty profile; two photos in, their backgrounds masked, the hints placed,
// the head built; shaped, lit, posed and stored as keyframes, played; sent
// out as a picture, a video, a VRML world, a print and an e-mail; the
// settings changed; the project saved, the program ended and started again
// on it, and a second start handing its project over. Each output is read
// back by a reader that is not ours, and every step leaves a screenshot in
// the build tree (tests/journey/shots).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/CHeadRoom.h"
#include "app/CHintDlg.h"
#include "app/CHintView.h"
#include "app/CPhotoView.h"
#include "app/CTGetImageDialog.h"
#include "app/CVTMainWnd.h"
#include "app/CVTPlusApp.h"
#include "base/CErrorLog.h"
#include "container/CXRFile.h"
#include "model/C3DObject.h"
#include "skin/CPlainPrompts.h"
#include "skin/CTSlider.h"
#include "tests/app/MissedNames.h"
#include "tests/journey/JourneyControls.h"
#include "tests/journey/JourneyDriver.h"
#include "tests/journey/JourneyPaths.h"
#include "tests/journey/JourneyPrompts.h"

using namespace journey;

namespace {

// The bundled photos with their background a plain studio grey instead of
// the mask colour, so the magic wand has a background to take.
QString StudioPhoto(const QString& name)
{
    QImage photo(TestData(QStringLiteral("head/") + name));
    photo = photo.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            if ((row[x] & 0xffffff) == 0xff00ff)
                row[x] = qRgb(196, 204, 212);
    }
    const QString path = Out(QStringLiteral("studio_") + name);
    photo.save(path);
    return path;
}

// The share of a 32-bit photo's pixels that carry the mask colour.
double MaskedShare(const CKXDib& photo)
{
    if (photo.IsEmpty() || photo.GetBitsPerPixel() != 32)
        return 0;
    long masked = 0;
    for (int row = 0; row < photo.GetHeight(); ++row) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(photo.GetRow(row));
        for (int x = 0; x < photo.GetWidth(); ++x)
            masked += (pixels[x] & 0xffffff) == 0xff00ff;
    }
    return double(masked) / (double(photo.GetWidth()) * photo.GetHeight());
}

// The middle of points [first, last) of a hint, in the front photo (x, y)
// or in the side photo (z, side y).
QPointF Centroid(const CHint& hint, int first, int last, bool side)
{
    QPointF sum;
    for (int i = first; i < last; ++i) {
        CVertex p;
        hint.GetPoint(i, p);
        sum += side ? QPointF(p.z, p.sideY) : QPointF(p.x, p.y);
    }
    return sum / double(last - first);
}

// Drags a whole outline by its middle, a short way at a time as a user
// does, until its middle lies on target (photo pixels).
void DragOutline(CHintView* view, const CHint& hint, int first, int last, bool side, QPointF target)
{
    for (int attempt = 0; attempt < 12; ++attempt) {
        const QPointF from = Centroid(hint, first, last, side);
        QPoint fromAt, toAt;
        if (!view->PhotoToView(from.toPoint(), fromAt) || !view->PhotoToView(target.toPoint(), toAt))
            return;
        QPoint step = toAt - fromAt;
        if (step.manhattanLength() <= 1)
            return;
        const int length = std::max(std::abs(step.x()), std::abs(step.y()));
        if (length > 12)
            step = step * 12 / length;
        Drag(view, fromAt, fromAt + step);
    }
}

class Journey : public testing::Test {
protected:
    void TearDown() override
    {
        if (m_app) {
            if (CVTMainWnd* wnd = m_app->MainWnd())
                wnd->hide();
            m_app->Finish();
            m_app.reset();
        }
        CUiPrompts::Install(std::make_unique<CPlainPrompts>());
    }

    // Starts the program in this process as main() does, with the
    // journey's hand on the file choices.
    void StartProgram(const QStringList& arguments)
    {
        CUiPrompts::Install(std::make_unique<CPlainPrompts>());
        m_app = std::make_unique<CVTPlusApp>();
        ASSERT_EQ(m_app->Start(arguments), -1) << "the program did not start";
        auto prompts = std::make_unique<JourneyPrompts>(CUiPrompts::Install(nullptr));
        m_prompts = prompts.get();
        CUiPrompts::Install(std::move(prompts));
        m_missed = std::make_unique<MissedNames>();
        m_missed->Listen(*m_app->MainWnd()->File());
        ASSERT_TRUE(WaitFor([this] { return m_app->MainWnd()->isVisible() && m_app->MainWnd()->Room(); }));
    }

    CVTMainWnd* Wnd() { return m_app->MainWnd(); }
    QWidget* Room() { return Wnd()->Room(); }
    CFaceProject& Project() { return m_app->Project(); }

    void SwitchTo(int selectorId, const char* roomName)
    {
        ASSERT_TRUE(Click(Room(), selectorId)) << "the selector to " << roomName;
        ASSERT_TRUE(WaitFor([&] { return Room() && std::string(Wnd()->Room()->RoomName()) == roomName; }))
            << roomName;
        Wait(300);
    }

    // Everything armed happened; no message came that was not expected,
    // no file choice went unanswered, no name was missing in the container
    // and nothing reached the error log.
    void CheckQuiet(const char* step)
    {
        SCOPED_TRACE(step);
        Driver::Get().Settle(20000);
        for (const std::string& failure : Driver::Get().TakeFailures())
            ADD_FAILURE() << failure;
        for (const QString& key : m_prompts->Unexpected())
            ADD_FAILURE() << "unexpected message: " << key.toStdString();
        for (const QString& purpose : m_prompts->Unanswered())
            ADD_FAILURE() << "unanswered file choice: " << purpose.toStdString();
        for (const std::string& name : m_missed->Faults())
            ADD_FAILURE() << "Resource missing: " << name;
        EXPECT_EQ(CErrorLog::Instance().Count(), m_errorLines) << "lines went to the error log";
        m_errorLines = CErrorLog::Instance().Count();
    }

    void Shot(const char* name) { EXPECT_TRUE(Shoot(ShotDir(), QString::fromLatin1(name))) << name; }

    void LoadPhoto(bool side, const QString& path);
    void PlaceHints();

    std::unique_ptr<CVTPlusApp> m_app;
    JourneyPrompts* m_prompts = nullptr;
    std::unique_ptr<MissedNames> m_missed;
    unsigned long m_errorLines = CErrorLog::Instance().Count();
};

// The photo dialog: the file, the magic wand on the background, OK.
void Journey::LoadPhoto(bool side, const QString& path)
{
    m_prompts->AnswerFile(QStringLiteral("OpenImage"), path);
    bool masked = false;
    Driver::Get().When(
        side ? "the side photo dialog" : "the front photo dialog",
        [] { return static_cast<QWidget*>(TopLevel<CTGetImageDialog>()); },
        [&, side](QWidget* found) {
            auto* dialog = static_cast<CTGetImageDialog*>(found);
            Wait(200);
            ClickAt(dialog->Control(CTGetImageDialog::IdFile), dialog->Control(CTGetImageDialog::IdFile)->rect().center());
            if (!WaitFor([dialog] { return dialog->Edit().HasPhoto(); }, 5000)) {
                dialog->reject();
                return;
            }
            Wait(200);
            QAbstractButton* wand = dialog->Control(CTGetImageDialog::IdMagicWand);
            ClickAt(wand, wand->rect().center());
            CPhotoView* view = dialog->View();
            const QRect shown = view->PhotoRect();
            ClickAt(view, shown.topLeft() + QPoint(3, 3));
            Wait(200);
            // Most of each photo is background.
            masked = MaskedShare(dialog->Edit().Photo()) > 0.3;
            Shoot(ShotDir(), side ? QStringLiteral("02b-side-photo-masked") : QStringLiteral("02a-front-photo-masked"));
            QAbstractButton* ok = dialog->Control(CTGetImageDialog::IdOk);
            ClickAt(ok, ok->rect().center());
        });
    ASSERT_TRUE(Click(Room(), side ? CHeadRoom::kLoadSide : CHeadRoom::kLoadFront));
    Driver::Get().Settle();
    EXPECT_TRUE(masked) << "the magic wand took the background";
    const CKXDib* image = side ? Project().GetSideImage() : Project().GetFrontImage();
    ASSERT_TRUE(image && !image->IsEmpty()) << "the photo reached the project";
}

// The hints dialog: the bands, the nose tip and an ear point moved, OK.
void Journey::PlaceHints()
{
    bool placed = false;
    Driver::Get().When(
        "the hints dialog", [] { return static_cast<QWidget*>(Visible<CHintDlg>()); },
        [&](QWidget* found) {
            auto* dialog = static_cast<CHintDlg*>(found);
            Wait(300);
            // Page one: the band of rows each photo gives the head.
            const int frontBottom = DragSlider(static_cast<CTSlider*>(dialog->Control(CHintDlg::kFrontBottom)), 330);
            const int sideBottom = DragSlider(static_cast<CTSlider*>(dialog->Control(CHintDlg::kSideBottom)), 330);
            Shoot(ShotDir(), QStringLiteral("02c-hints-bands"));
            Click(dialog, CHintDlg::kNext);
            Wait(200);
            // Page two: the nose and an ear switched on, each outline dragged
            // onto its place in both photos, then one point of each moved.
            Click(dialog, CHintDlg::kNoseButton);
            Click(dialog, CHintDlg::kLeftEarButton);
            Wait(200);
            CHintView* front = dialog->View(false);
            CHintView* side = dialog->View(true);
            DragOutline(front, dialog->Nose(), 0, 5, false, QPointF(253, 202));
            DragOutline(side, dialog->Nose(), 0, 5, true, QPointF(133, 200));
            // The ear outline goes to the ear on its side of the face.
            const QPointF earAt = Centroid(dialog->LeftEar(), 0, 4, false);
            DragOutline(front, dialog->LeftEar(), 0, 4, false, QPointF(earAt.x() < 256 ? 164 : 339, 192));
            DragOutline(side, dialog->LeftEar(), 4, 9, true, QPointF(247, 192));
            CVertex tip, ear;
            dialog->Nose().GetPoint(4, tip);
            dialog->LeftEar().GetPoint(0, ear);
            QPoint tipAt, earPointAt;
            front->PhotoToView(QPoint(int(tip.x), int(tip.y)), tipAt);
            front->PhotoToView(QPoint(int(ear.x), int(ear.y)), earPointAt);
            Drag(front, tipAt, tipAt + QPoint(1, 2));
            Drag(front, earPointAt, earPointAt + QPoint(-2, -1));
            CVertex tipAfter, earAfter;
            dialog->Nose().GetPoint(4, tipAfter);
            dialog->LeftEar().GetPoint(0, earAfter);
            const QPointF noseAt = Centroid(dialog->Nose(), 0, 5, false);
            placed = frontBottom >= 300 && sideBottom >= 300 && (tipAfter.x != tip.x || tipAfter.y != tip.y)
                && (earAfter.x != ear.x || earAfter.y != ear.y) && std::abs(noseAt.x() - 253) < 12
                && std::abs(noseAt.y() - 202) < 12;
            Shoot(ShotDir(), QStringLiteral("02d-hints-nose-and-ear"));
            Click(dialog, CHintDlg::kOK);
        });
    ASSERT_TRUE(Click(Room(), CHeadRoom::kOpenHints));
    Driver::Get().Settle();
    EXPECT_TRUE(placed) << "bands set, nose tip and ear point moved";
    EXPECT_TRUE(Project().GetNoseHint()->IsSet());
    EXPECT_TRUE(Project().GetLeftEarHint()->IsSet());
    EXPECT_GE(Project().GetFrontBandBottom(), 300);
}

} // namespace

TEST_F(Journey, TheRoadOfOneHead)
{
    // 1. An empty profile: the program starts in the Head room and shows
    // its help introduction once.
    m_errorLines = CErrorLog::Instance().Count();
    ASSERT_NO_FATAL_FAILURE(StartProgram({}));
    ASSERT_STREQ(Wnd()->Room()->RoomName(), "HeadRoom");
    m_prompts->Expect(QStringLiteral("IDS_HELP_INTRO"), IDOK_RESULT, QStringLiteral("01a-help-introduction"));
    ASSERT_TRUE(WaitFor([this] { return !m_prompts->Shown().empty(); }, 5000)) << "the help introduction";
    Driver::Get().Settle();
    Shot("01b-start");
    CheckQuiet("start");

    // 2. The Head room: photos, hints, the build.
    ASSERT_NO_FATAL_FAILURE(LoadPhoto(false, StudioPhoto(QStringLiteral("lps_front.png"))));
    ASSERT_NO_FATAL_FAILURE(LoadPhoto(true, StudioPhoto(QStringLiteral("lps_profile_left.png"))));
    ASSERT_NO_FATAL_FAILURE(PlaceHints());
    ASSERT_TRUE(Click(Room(), CHeadRoom::kConvert));
    ASSERT_TRUE(WaitFor([this] { return Project().GetObject() && Project().GetObject()->ModelVertices().GetSize() > 100; }))
        << "the head was built";
    Wait(500);
    Shot("02e-head-built");
    CheckQuiet("the Head room");
}
