// SPDX-License-Identifier: GPL-3.0-or-later
// The program's skin at a screen's device pixel ratio: every label's text
// fits its record at 1x and 2x, the progress display's frames come at twice
// the pixels too, and at twice the pixels the Head room on the sample is
// drawn anew, not enlarged.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/settings/CAppSettings.h"
#include "app/hints/CHintDlg.h"
#include "app/room/CVTRoom.h"
#include "app/shell/CVTMainWnd.h"
#include "container/CKXFont.h"
#include "container/CWndInfo.h"
#include "container/CXRFile.h"
#include "project/CFaceProject.h"
#include "image/qt/CDibPainter.h"
#include "skin/CScriptedPrompts.h"
#include "skin/CTErrorDialog.h"
#include "skin/CTStatic.h"
#include "skin/SkinResources.h"
#include "tests/app/TwiceMeasure.h"

namespace {

const std::string kContainer = std::string(VT_BINARY_DIR) + "/app/VTPlus.xrf";
const QString kSample = QStringLiteral(VT_BINARY_DIR "/samples/sample.vtp");
constexpr int kFittedSide = 10;
const QString kShots = QStringLiteral(VT_BINARY_DIR "/tests/scale-shots");

// How the 2x picture draws the 1x picture's edges: an edge pixel differs
// clearly from its right or lower neighbour (both pixels of such a pair
// count); its 2 x 2 block in the 2x picture is drawn when it is not one flat
// colour. A straight edge along the pixel grid (the same step on the rows
// or columns either side) stays flat at 2x however well it is drawn: those
// are counted apart.
struct EdgeShare {
    int edges = 0, drawn = 0;
    int bent = 0, bentDrawn = 0;  // edges that are not straight grid edges
    // Where the flat blocks lie: on straight grid edges, on grid edges whose
    // sides change slightly along the edge (a gradient), across a feature one
    // pixel thick (a 1-px line or stem, drawn 2 device pixels thick), or
    // elsewhere.
    int flatStraight = 0, flatGradient = 0, flatThin = 0, flatOther = 0;
};

EdgeShare MeasureEdges(const QImage& one, const QImage& two)
{
    const auto differs = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 48;
    };
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 24;
    };
    const auto flat = [&two](QPoint q) {
        const QRgb p = two.pixel(2 * q.x(), 2 * q.y());
        return two.pixel(2 * q.x() + 1, 2 * q.y()) == p && two.pixel(2 * q.x(), 2 * q.y() + 1) == p
            && two.pixel(2 * q.x() + 1, 2 * q.y() + 1) == p;
    };
    EdgeShare share;
    for (int y = 1; y + 2 < one.height(); ++y) {
        for (int x = 1; x + 2 < one.width(); ++x) {
            const QPoint here(x, y);
            for (const QPoint step : { QPoint(1, 0), QPoint(0, 1) }) {
                const QPoint next = here + step;
                if (!differs(one.pixel(here), one.pixel(next)))
                    continue;
                const QPoint along(step.y(), step.x());
                bool straight = true, gradient = true;
                for (int side : { -1, 1 }) {
                    straight = straight && one.pixel(here + side * along) == one.pixel(here)
                        && one.pixel(next + side * along) == one.pixel(next);
                    gradient = gradient && near(one.pixel(here + side * along), one.pixel(here))
                        && near(one.pixel(next + side * along), one.pixel(next));
                }
                for (const QPoint q : { here, next }) {
                    const bool drawn = !flat(q);
                    ++share.edges;
                    share.drawn += drawn;
                    share.bent += !straight;
                    share.bentDrawn += !straight && drawn;
                    if (drawn)
                        continue;
                    const bool thin = q.x() >= step.x() && q.y() >= step.y()
                        && differs(one.pixel(q), one.pixel(q - step)) && differs(one.pixel(q), one.pixel(q + step));
                    if (straight)
                        ++share.flatStraight;
                    else if (gradient)
                        ++share.flatGradient;
                    else if (thin)
                        ++share.flatThin;
                    else
                        ++share.flatOther;
                }
            }
        }
    }
    return share;
}

} // namespace

// Every label record of the container with a font and a text: the text
// at the record's font, wrapped at the record's width, fits the record's
// rectangle on screens of 1x and 2x.
TEST(SkinText, EveryLabelTextFitsItsRectangle)
{
    CXRFile file;
    ASSERT_EQ(file.Open(kContainer), CXRFile::Ok);
    int labels = 0;
    for (const auto& [name, entry] : file.Entries()) {
        std::unique_ptr<CWndInfo> record = LoadSkinRecord(&file, name);
        if (!record || record->m_strText.empty() || record->m_listImages.empty())
            continue;
        std::unique_ptr<CKXFont> font = LoadSkinFont(&file, record->m_listImages[0]);
        if (!font)
            continue;
        ++labels;
        // A 10 x 10 record only places a label that takes its text's size:
        // the text then has to fit the 800 x 600 window from there.
        const bool fitted = record->m_nWidth == kFittedSide && record->m_nHeight == kFittedSide;
        const QSize room = fitted ? QSize(800 - record->m_nLeft, 600 - record->m_nTop)
                                  : QSize(record->m_nWidth, record->m_nHeight);
        for (double scale : { 1.0, 2.0 }) {
            // Wrapped at the rectangle's width, as a label may be.
            const QSize size = CTStatic::TextSize(*font, record->m_strText, fitted ? -1 : room.width(), scale);
            EXPECT_LE(size.width(), room.width()) << name << " \"" << record->m_strText << "\" at " << scale << "x";
            EXPECT_LE(size.height(), room.height()) << name << " \"" << record->m_strText << "\" at " << scale << "x";
        }
    }
    EXPECT_GT(labels, 10);
}

// The progress display's turning head comes in two sizes: every picture its
// record names has a drawing of twice the pixels beside it (the same
// drawing, not an enlargement), which a screen of twice the pixels takes.
TEST(ProgressDisplay, FramesAreDrawnAtTwiceThePixels)
{
    CXRFile file;
    ASSERT_EQ(file.Open(kContainer), CXRFile::Ok);
    const std::unique_ptr<CWndInfo> record = LoadSkinRecord(&file, "VTProgress");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->m_listImages.size(), 27u);
    for (size_t i = 0; i < record->m_listImages.size(); ++i) {
        const std::string& name = record->m_listImages[i];
        SCOPED_TRACE(name);
        const std::unique_ptr<CKXDib> once = LoadSkinBitmap(&file, name);
        const std::unique_ptr<CKXDib> twice = LoadSkinBitmap(&file, DoubleSizeName(name));
        ASSERT_TRUE(once && twice);
        EXPECT_EQ(once->GetWidth(), record->m_nWidth);
        ASSERT_EQ(twice->GetWidth(), 2 * once->GetWidth());
        ASSERT_EQ(twice->GetHeight(), 2 * once->GetHeight());
        const std::unique_ptr<CKXDib> shown = LoadSkinBitmap(&file, name, 2.0);
        ASSERT_TRUE(shown);
        EXPECT_EQ(std::memcmp(shown->GetBits(), twice->GetBits(), size_t(twice->GetImageSize())), 0);
        if (i == 0)
            continue;  // the blank before the head fades in
        const apptest::TwiceMeasure m
            = apptest::MeasureTwice(CDibPainter::ToQImage(*twice), CDibPainter::ToQImage(*once));
        EXPECT_GT(m.edges, 100);
        EXPECT_GT(m.drawnShare, 0.5) << "an enlargement";
        EXPECT_LT(m.meanDifference, 6.0) << "another drawing";
    }
}

// Run by the next test in a process of its own at the scale it sets: the
// Head room with the sample, as the window shows it, saved to VT_SCALE_SHOT.
TEST(SkinScaleShots, DISABLED_TakeHeadRoom)
{
    const QString path = qEnvironmentVariable("VT_SCALE_SHOT");
    ASSERT_FALSE(path.isEmpty());
    CUiPrompts::Install(std::make_unique<CScriptedPrompts>());
    auto file = std::make_unique<CXRFile>();
    ASSERT_EQ(file->Open(kContainer), CXRFile::Ok);
    CFaceProject project;
    project.New(0);
    CAppSettings settings;
    settings.gui.playVideo = 0;
    CVTMainWnd wnd(std::move(file), &project, &settings);
    ASSERT_TRUE(wnd.SwitchRoom("HeadRoom"));
    wnd.show();
    ASSERT_TRUE(wnd.OpenDocument(kSample));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QImage shot = wnd.grab().toImage();
    ASSERT_TRUE(shot.save(path));
    // A message box over it, and the hints dialog's face.
    QString other = path;
    other.replace(QStringLiteral("head-room"), QStringLiteral("message"));
    CTErrorDialog message(&wnd, wnd.File(), "ErrorDlg", DLG_SAVE_CHANGES);
    message.SetArgument("sample.vtp");
    message.SetMessage("IDS_LOSE_CHANGES", "IDS_UNSAVED_CHANGES");
    message.open();
    QApplication::processEvents();
    EXPECT_TRUE(message.grab().toImage().save(other));
    message.done(2);
    other.replace(QStringLiteral("message"), QStringLiteral("hints"));
    {
        // Gone before the room it stands on.
        CHintDlg hints;
        hints.SetPhotos(project.GetFrontImage(), project.GetSideImage());
        ASSERT_TRUE(hints.CreateFace(wnd.File(), wnd.Room()));
        hints.show();
        hints.Redraw();
        ASSERT_NE(hints.Composed(), nullptr);
        EXPECT_TRUE(CDibPainter::ToQImage(*hints.Composed(), false).save(other));
    }
    // The Ziruruz room on the same head.
    other.replace(QStringLiteral("hints"), QStringLiteral("ziruruz-room"));
    ASSERT_TRUE(wnd.SwitchRoom("ZiruruzRoom"));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(wnd.grab().toImage().save(other));
}

TEST(SkinScaleShots, EdgesAreDrawnAtTwiceThePixels)
{
    QDir().mkpath(kShots);
    QImage shots[2], ziruruz[2];
    for (int scale : { 1, 2 }) {
        const QString path = kShots + QStringLiteral("/head-room-%1x.png").arg(scale);
        QFile::remove(path);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VT_SCALE_SHOT"), path);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    { QStringLiteral("--gtest_also_run_disabled_tests"),
                      QStringLiteral("--gtest_filter=SkinScaleShots.DISABLED_TakeHeadRoom") });
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        shots[scale - 1] = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shots[scale - 1].size(), QSize(800 * scale, 600 * scale)) << path.toStdString();
        QString other = path;
        other.replace(QStringLiteral("head-room"), QStringLiteral("ziruruz-room"));
        ziruruz[scale - 1] = QImage(other).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(ziruruz[scale - 1].size(), QSize(800 * scale, 600 * scale)) << other.toStdString();
    }
    // The Ziruruz room has more small art on the grid (the strip's frames, its
    // panels' borders): its share off the grid lines is a little lower.
    const struct {
        const char* room;
        const QImage* pair;
        double bentAtLeast;
    } rooms[] = { { "Head room", shots, 0.7 }, { "Ziruruz room", ziruruz, 0.65 } };
    for (const auto& [room, pair, bentAtLeast] : rooms) {
        SCOPED_TRACE(room);
        const EdgeShare share = MeasureEdges(pair[0], pair[1]);
        const double all = double(share.drawn) / std::max(1, share.edges);
        const double bent = double(share.bentDrawn) / std::max(1, share.bent);
        const int flat = std::max(1, share.edges - share.drawn);
        std::printf("%s: edge pixels at 1x: %d, their 2x2 blocks drawn (not one flat colour): %.1f %%; "
                    "edges off the pixel grid's straight lines: %d, drawn: %.1f %%\n"
                    "  flat blocks: %d; on straight grid edges %.1f %%, on grid edges with a gradient %.1f %%, "
                    "across 1-px features (2 device px at 2x) %.1f %%, elsewhere %.1f %%\n",
                    room, share.edges, all * 100, share.bent, bent * 100, share.edges - share.drawn,
                    100.0 * share.flatStraight / flat, 100.0 * share.flatGradient / flat,
                    100.0 * share.flatThin / flat, 100.0 * share.flatOther / flat);
        EXPECT_GT(share.edges, 10000);
        // An enlarged picture draws none; straight grid lines (half the
        // edges of this skin) are flat when drawn right.
        EXPECT_GE(all, 0.35);
        EXPECT_GE(bent, bentAtLeast);
        if (room == std::string("Head room")) {
            RecordProperty("drawn_edge_percent", int(all * 100));
            RecordProperty("drawn_bent_edge_percent", int(bent * 100));
        }
    }
}
