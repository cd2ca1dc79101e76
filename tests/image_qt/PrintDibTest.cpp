// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a picture: where it lands on the page, the bands it goes out
// in, and what reaches a PDF page, read back through pdftoppm.

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "image/CKXDib.h"
#include "image/qt/CPrintDib.h"
#include "tests/video/VideoTestHead.h"

namespace {

std::string Scratch(const std::string& name)
{
    const std::string dir = std::string(VT_TEST_SCRATCH_DIR) + "/print_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// A picture whose every row is coloured, so a missing row shows as white.
CKXDib Striped(int width, int height)
{
    CKXDib dib(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = dib.GetRow(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x + 0] = uint8_t(y % 2 ? 40 : 0);   // blue
            row[3 * x + 1] = 0;                         // green
            row[3 * x + 2] = uint8_t(y % 2 ? 160 : 200); // red
        }
    }
    return dib;
}

} // namespace

TEST(PrintDib, PictureIsPlacedOnThePage)
{
    struct Case {
        int fit, keep, centre;
        QRect expected;
    } cases[] = {
        { 1, 1, 1, QRect(0, 1500, 4800, 3600) },
        { 0, 1, 1, QRect(2080, 3060, 640, 480) },
        { 1, 0, 1, QRect(0, 0, 4800, 6600) },
        { 1, 1, 0, QRect(0, 0, 4800, 3600) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fit " << c.fit << " keep " << c.keep << " centre " << c.centre);
        CPrintDib print;
        print.m_fit = c.fit;
        print.m_keepAspect = c.keep;
        print.m_centre = c.centre;
        EXPECT_EQ(print.PlaceOnPage(640, 480, 4800, 6600), c.expected);
    }
}

TEST(PrintDib, BandsMeetAndEndAtThePicturesBottom)
{
    struct Case {
        int imageHeight, y, h;
        size_t bands;
    } cases[] = {
        { 100, 0, 100, 2 },     // one band of 64 rows and one of 36
        { 480, 1500, 3600, 8 }, // a whole multiple of the stretch
        { 300, 10, 1000, 5 },   // 64 rows make 213.3 device rows: rounding down would lose rows
        { 4, 0, 1, 1 },         // shrunk below a device row per band
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.imageHeight << " rows into " << c.h);
        const auto bands = CPrintDib::BandTable(c.imageHeight, c.y, c.h);
        ASSERT_EQ(bands.size(), c.bands);
        int row = 0, edge = c.y;
        for (const CPrintDib::Band& band : bands) {
            EXPECT_EQ(band.sourceRow, row);
            EXPECT_LE(band.sourceRows, CPrintDib::kBandRows);
            EXPECT_EQ(band.y, edge);
            EXPECT_GE(band.height, 0);
            const double exact = double(band.sourceRows) * c.h / c.imageHeight;
            EXPECT_LE(std::abs(band.height - exact), 1.0);
            row += band.sourceRows;
            edge += band.height;
        }
        EXPECT_EQ(row, c.imageHeight);
        EXPECT_EQ(edge, c.y + c.h);
    }
    EXPECT_EQ(CPrintDib::BandTable(100, 0, 100)[1].sourceRows, 36);
}

TEST(PrintDib, PdfPageHoldsThePictureAtItsFittedSizeWithoutGaps)
{
    const std::string pdf = Scratch("page.pdf");
    const CKXDib picture = Striped(640, 300);
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        CPrintDib print;
        ASSERT_EQ(print.Print(&picture, &writer), 1);
    }
    const std::string stem = Scratch("page");
    const std::string command = "pdftoppm -r 300 -png -singlefile '" + pdf + "' '" + stem + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "pdftoppm";
    const QImage page(QString::fromStdString(stem + ".png"));
    ASSERT_EQ(page.width(), 2480);
    ASSERT_NEAR(page.height(), 3508, 1);  // A4's 297 mm are 3507.87 pixels
    // 640 x 300 fitted to 2480 wide: 2480 x 1162.5, centred.
    int first = -1, last = -1, gaps = 0;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb middle = page.pixel(page.width() / 2, y);
        const bool red = qRed(middle) > 120 && qGreen(middle) < 60;
        if (red) {
            if (first < 0)
                first = y;
            else if (last != y - 1)
                ++gaps;
            last = y;
        }
    }
    EXPECT_NEAR(first, (3508 - 1162) / 2, 2);
    EXPECT_NEAR(last - first + 1, 1162, 2);
    EXPECT_EQ(gaps, 0);
    EXPECT_TRUE(qRed(page.pixel(3, (first + last) / 2)) > 120);  // full page width
}

TEST(PrintDib, FailuresAreReported)
{
    const CKXDib picture = Striped(64, 64);
    CPrintDib print;
    EXPECT_EQ(print.Print(nullptr, nullptr), 0);
    CKXDib empty;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(Scratch("nowhere/deeper/x.pdf")));
    EXPECT_EQ(print.Print(&empty, &printer), 0);
    // A document that does not start is a failure, not a silent success.
    EXPECT_EQ(print.Print(&picture, &printer), 0);

    const QString a = CPrintDib::DocumentName();
    EXPECT_TRUE(a.startsWith(QStringLiteral("Image")));
    bool number = false;
    a.mid(5).toLong(&number);
    EXPECT_TRUE(number) << a.toStdString();
}

// vtptool print, as scripts run it: one A4 page, and exit codes for an empty
// keyframe, a missing file and a wrong option.
TEST(PrintDib, VtptoolPrintsAProject)
{
    VideoTestHead head;  // keyframes in slots 1, 4 and 9
    std::string why;
    ASSERT_TRUE(head.Build(why)) << why;
    const std::string vtp = Scratch("print.vtp"), pdf = Scratch("tool.pdf");
    ASSERT_TRUE(head.project.Save(vtp));
    auto run = [](const std::string& arguments) {
        const std::string command = "'" + std::string(VT_BINARY_DIR) + "/tools/vtptool' print " + arguments + " 2>/dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("'" + vtp + "' '" + pdf + "' --keyframe 4 --fit --centre"), 0);
    FILE* info = ::popen(("pdfinfo '" + pdf + "' 2>/dev/null").c_str(), "r");
    ASSERT_TRUE(info);
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, info))
        text += buffer;
    ::pclose(info);
    EXPECT_TRUE(std::regex_search(text, std::regex("Pages: +1\n"))) << text;
    EXPECT_NE(text.find("(A4)"), std::string::npos) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("Title: +Image[0-9]+\n"))) << text;

    EXPECT_EQ(run("'" + vtp + "' '" + pdf + "' --keyframe 5"), 3);  // an empty slot
    EXPECT_EQ(run("'" + Scratch("none.vtp") + "' '" + pdf + "'"), 15);
    EXPECT_EQ(run("'" + vtp + "' '" + pdf + "' --sideways"), 64);
}

// vtptool print places the picture as a photo printer does: centred inside a
// 15 mm margin by default, at the margin's corner with --corner, at the
// page's corner with --corner --margin 0.
TEST(PrintDib, VtptoolCentresThePictureInsideTheMargins)
{
    VideoTestHead head;
    std::string why;
    ASSERT_TRUE(head.Build(why)) << why;
    const std::string vtp = Scratch("placed.vtp"), pdf = Scratch("placed.pdf"), stem = Scratch("placed");
    ASSERT_TRUE(head.project.Save(vtp));
    // Where the picture lands on the page read back at 100 dpi: its
    // leftmost, rightmost, top and bottom non-white pixels.
    auto place = [&](const std::string& options) -> std::array<int, 4> {
        const std::string tool = "'" + std::string(VT_BINARY_DIR) + "/tools/vtptool' print '" + vtp + "' '" + pdf + "' "
            + options + " 2>/dev/null";
        if (std::system(tool.c_str()) != 0)
            return { -1, -1, -1, -1 };
        const std::string command = "pdftoppm -r 100 -png -singlefile '" + pdf + "' '" + stem + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            return { -2, -2, -2, -2 };
        const QImage page(QString::fromStdString(stem + ".png"));
        std::array<int, 4> box { page.width(), -1, page.height(), -1 };
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 250) {
                    box[0] = std::min(box[0], x);
                    box[1] = std::max(box[1], x);
                    box[2] = std::min(box[2], y);
                    box[3] = std::max(box[3], y);
                }
        return box;
    };
    // A4 at 100 dpi: 827 x 1169 pixels; 15 mm are 59 pixels. The picture,
    // 640 x 480 at 300 dpi, is 213 x 160.
    const std::array<int, 4> centred = place("");
    ASSERT_GE(centred[1], 0) << "nothing printed";
    EXPECT_NEAR(centred[0], 827 - 1 - centred[1], 3);   // as far from the left edge as from the right
    EXPECT_NEAR(centred[2], 1169 - 1 - centred[3], 3);  // and from the top as from the bottom
    const std::array<int, 4> corner = place("--corner");
    EXPECT_NEAR(corner[0], 59, 2);
    EXPECT_NEAR(corner[2], 59, 2);
    const std::array<int, 4> fitted = place("--fit");
    EXPECT_NEAR(fitted[0], 59, 2);  // as wide as the page inside the margins
    EXPECT_NEAR(fitted[1], 827 - 1 - 59, 2);
    EXPECT_LE(place("--corner --margin 0")[0], 1);
    EXPECT_EQ(place("--corner --centre")[0], -1);  // two placements: refused
    EXPECT_EQ(place("--margin 51")[0], -1);
}
