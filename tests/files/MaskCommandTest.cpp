// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool mask and the background removal of vtptool build, on photos as
// people take them: renders of the head scan (Lee Perry-Smith, CC BY 3.0)
// laid over Debian's wallpapers and a skin-coloured wall (see
// tests/data/SOURCES.md).
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdio>
#include <memory>
#include <string>

#include "ToolRun.h"

using namespace files_test;

namespace {

const std::string kData = VT_TEST_DATA_DIR;

// Runs a command line through the shell; its standard output.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
            out.append(buf, n);
        ::pclose(pipe);
    }
    return out;
}

bool IsKey(QRgb c)
{
    return (c & 0xffffff) == 0xff00ff;
}

} // namespace

TEST(MaskCommand, WritesTheHeadOnTheMaskColourOrRefuses)
{
    const std::string folder = FreshFolder("mask");
    const std::string out = folder + "/front.png";
    const ToolRun run = RunTool({ "mask", kData + "/photos/lps_front_kite.jpg", out });
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage masked(QString::fromStdString(out));
    ASSERT_EQ(masked.size(), QSize(512, 512));
    EXPECT_TRUE(IsKey(masked.pixel(3, 3)));
    EXPECT_TRUE(IsKey(masked.pixel(500, 300))); // the sky beside the shoulder
    EXPECT_FALSE(IsKey(masked.pixel(256, 200))); // the face
    // The head's box and the head-and-shoulders crop are said on standard
    // output.
    const std::string said = Output("'" + Vtptool() + "' mask '" + kData + "/photos/lps_side_path.jpg' '" + folder
                                    + "/side.png' --side");
    EXPECT_NE(said.find("side.png: head "), std::string::npos) << said;
    EXPECT_NE(said.find("; head and shoulders "), std::string::npos) << said;

    // A photo already masked is written as it is, with a word.
    const ToolRun again = RunTool({ "mask", out, folder + "/again.png" });
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.err.find("already in the mask colour"), std::string::npos) << again.err;
    EXPECT_EQ(QImage(QString::fromStdString(folder + "/again.png")), masked);

    // No head in a plain wall: refused with a plain message, nothing written.
    QImage wall(300, 200, QImage::Format_RGB32);
    wall.fill(qRgb(220, 190, 170));
    ASSERT_TRUE(wall.save(QString::fromStdString(folder + "/wall.png")));
    const ToolRun none = RunTool({ "mask", folder + "/wall.png", folder + "/none.png" });
    EXPECT_EQ(none.status, 3);
    EXPECT_EQ(none.err.rfind("vtptool mask: no head found: ", 0), 0u) << none.err;
    EXPECT_FALSE(QImage(QString::fromStdString(folder + "/none.png")).width() > 0);

    // JPEG would blur the mask colour; wrong arguments.
    EXPECT_EQ(RunTool({ "mask", kData + "/photos/lps_front_kite.jpg", folder + "/x.jpg" }).status, 64);
    EXPECT_EQ(RunTool({ "mask", kData + "/photos/lps_front_kite.jpg" }).status, 64);
    EXPECT_EQ(RunTool({ "mask", "a.png", "b.png", "--bogus" }).status, 64);
}

// Two photos taken against a skin-coloured wall, no click at all: the build
// removes both backgrounds, says so, and the head matches the clean renders.
TEST(MaskCommand, BuildRemovesBackgroundsAndTheHeadMatchesTheCleanRenders)
{
    const std::string folder = FreshFolder("mask-build");
    const std::string project = folder + "/head.vtp";
    const ToolRun run = RunTool({ "build", "--front", kData + "/photos/lps_front_wall_peach.jpg", "--side",
                                  kData + "/photos/lps_side_wall_rose.jpg", "-q", project }, 120);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("lps_front_wall_peach.jpg has no background in the mask colour: the background was "
                           "removed automatically"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("lps_side_wall_rose.jpg has no background"), std::string::npos) << run.err;
    const std::string report = Output("'" + Vtptool() + "' fit-report '" + project + "' --against '" + kData
                                      + "/head/lps_front.png' '" + kData + "/head/lps_profile_left.png'");
    // "iou": 0.98.. in both views.
    size_t at = 0;
    int views = 0;
    while ((at = report.find("\"iou\": ", at)) != std::string::npos) {
        at += 7;
        EXPECT_GE(std::stod(report.substr(at, 8)), 0.98) << report;
        ++views;
    }
    EXPECT_EQ(views, 2) << report;

    // A photo without a head is refused before anything is built.
    QImage wall(300, 300, QImage::Format_RGB32);
    wall.fill(qRgb(200, 200, 205));
    ASSERT_TRUE(wall.save(QString::fromStdString(folder + "/wall.png")));
    const ToolRun refused = RunTool({ "build", "--front", folder + "/wall.png", "--side",
                                      kData + "/photos/lps_side_path.jpg", "-q", folder + "/none.vtp" }, 120);
    EXPECT_EQ(refused.status, 3);
    EXPECT_NE(refused.err.find("vtptool build: no head found: "), std::string::npos) << refused.err;
}
