// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool as a command-line tool: per-command help, one usage status and
// message form, outputs refused by extension before any work, and effect and
// light names that mean what their numbers mean.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "tests/files/ToolRun.h"

namespace fs = std::filesystem;
using namespace files_test;

namespace {

// Carries one run's result. The status stays -1 when the pipe cannot be opened or the tool does
// not end through a normal exit, so a crash never matches an expected 0, 18 or 64.
struct Output {
    int status = -1;
    std::string text; // stdout and stderr together
};

// Runs vtptool through the shell; arguments are quoted by the caller.
Output Shell(const std::string& arguments)
{
    Output run;
    // The tool path is single-quoted here, but the arguments are pasted in as given, so callers
    // quote any path themselves. 2>&1 sends messages into the same pipe, and </dev/null keeps the
    // tool from waiting on input. Output goes to a pipe, not a terminal, which the 80-column check
    // relies on.
    const std::string command = "'" + Vtptool() + "' " + arguments + " 2>&1 </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buf[4096];
    size_t n;
    // Appends exactly n bytes for each read until fread returns 0, so binary output such as a PNG
    // arrives whole, NUL bytes included.
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        run.text.append(buf, n);
    const int status = ::pclose(pipe);
    // pclose gives a wait status, not an exit code. WIFEXITED is false after a signal, and that
    // case is reported as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The list that the help, 80-column and manual checks iterate over; a command missing here is
// checked by none of them.
const std::vector<std::string> kCommands = { "version", "help", "list", "info", "resave", "mail", "render",
    "import-glb", "build", "build-head", "keyframe", "export-vrml", "export-gltf", "export-obj", "fit-report",
    "contact-sheet", "view", "xrf", "clips", "progress-frames", "skin-demo", "dialog-demo", "unpack", "export-video",
    "convert", "mask", "pictograms", "print", "thumbnail", "scan" };

std::string Sample()
{
    return std::string(VT_BINARY_DIR) + "/samples/sample.vtp";
}

} // namespace

TEST(CommandLine, EveryCommandHasHelpWithSynopsisExampleAndExitStatuses)
{
    for (const std::string& command : kCommands) {
        SCOPED_TRACE(command);
        // All three spellings of the help request must give the same page: status 0, a usage line
        // first, an example section and the exit statuses.
        for (const std::string& form : { command + " --help", "help " + command, command + " -h" }) {
            SCOPED_TRACE(form);
            const Output run = Shell(form);
            EXPECT_EQ(run.status, 0) << run.text;
            // rfind with position 0 can only match at the very start, so this demands that the
            // text begins with the usage line.
            EXPECT_EQ(run.text.rfind("usage: vtptool " + command, 0), 0u) << run.text;
            EXPECT_NE(run.text.find("\nExample:\n  vtptool " + command), std::string::npos) << run.text;
            EXPECT_NE(run.text.find("64 wrong usage"), std::string::npos) << run.text;
        }
    }
    // Written for 80 columns when the output is not a terminal, the overview
    // too.
    std::vector<std::string> pages = { "--help", "--help-all" };
    for (const std::string& command : kCommands)
        pages.push_back(command + " --help");
    for (const std::string& command : pages) {
        const Output run = Shell(command);
        size_t start = 0;
        // Measures each line from start to its newline; end - start leaves the newline out. A last
        // line without a newline is not checked.
        for (size_t end; (end = run.text.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 80u) << command << ": " << run.text.substr(start, end - start);
    }
    // The manual page names every command too.
    const std::string manual = ReadAll(std::string(VT_TEST_DATA_DIR) + "/../../packaging/man/vtptool.1.scd");
    ASSERT_FALSE(manual.empty());
    for (const std::string& command : kCommands)
        EXPECT_NE(manual.find("*" + command + "*"), std::string::npos) << command << " is missing from the manual";
    // Compared whole, so any extra line or a changed version string fails.
    EXPECT_EQ(Shell("--version").text, "vtptool 0.1.0\nFree software under the GNU GPL, version 3 or later\n");
    EXPECT_EQ(Shell("--help").status, 0);
    // Help for an unknown command counts as wrong usage, status 64, not as a help page.
    EXPECT_EQ(Shell("help no-such-command").status, 64);
}

TEST(CommandLine, BadOptionsExit64WithTheMessageForm)
{
    // Shell leaves arguments unquoted, so the sample path is wrapped in single quotes once here
    // for every case.
    const std::string sample = "'" + Sample() + "'";
    const struct {
        const char* command;
        std::string arguments;
    } cases[] = {
        { "render", sample + " x.png --frobnicate 1" },
        { "render", sample + " x.png --effect no-such-effect" },
        { "render", sample + " x.png --light 12 50" },
        { "keyframe", sample + " x.vtp 1 --zoom -1" },
        { "export-gltf", sample + " x.glb --texture-size 77" },
        { "export-obj", sample + " x.obj --bogus" },
        { "export-video", sample + " x.avi --fps 0" },
        // Options the chosen format has no use for.
        { "export-video", sample + " x.mp4 --codec XVID" },
        { "export-video", sample + " x.gif --depth 8" },
        { "export-vrml", sample + " x.wrl --texture-size 512" },
        { "export-gltf", sample + " x.glb --force" },
        { "mail", "--server" },
        { "convert", "a.png" },
        { "info", "" },
        { "list", "colours" },
        { "xrf", "frob x.xrf" },
        { "print", sample + " x.pdf --page 2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.arguments);
        // The "info" case has empty arguments, which leaves only a trailing space after the
        // command, that is, a missing input.
        const Output run = Shell(std::string(c.command) + " " + c.arguments);
        // Prefixing "\n" lets the message match at the very start of the output as well as after
        // any lines printed before it.
        EXPECT_EQ(run.status, 64) << run.text;
        // A line of its own (Qt may say something first).
        EXPECT_NE(("\n" + run.text).find("\nvtptool " + std::string(c.command) + ": "), std::string::npos) << run.text;
    }
}

TEST(CommandLine, UnsupportedOutputExtensionsAreRefusedBeforeAnyWork)
{
    const std::string folder = FreshFolder("extensions");
    const struct {
        const char* command;
        const char* output;
        const char* supported; // one of the extensions the message lists
    } cases[] = {
        { "export-video", "x.mkv", ".mp4" },
        { "export-video", "x", ".avi" },
        { "render", "x.webp", ".png" },
        { "convert", "x.fpx", ".tif" },
        { "export-vrml", "x.vrml", ".wrl" },
        { "export-gltf", "x.gltb", ".gltf" },
        { "export-obj", "x.stl", ".obj" },
        { "print", "x.ps", ".pdf" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + std::string(" ") + c.output);
        // convert takes an image as input and the other commands take the sample project, so each
        // refusal is about the output alone.
        const std::string input = std::string(c.command) == "convert"
            ? std::string(VT_TEST_DATA_DIR) + "/head/lps_front.png" : Sample();
        const Output run = Shell(std::string(c.command) + " '" + input + "' '" + folder + "/" + c.output + "'");
        EXPECT_EQ(run.status, 64) << run.text;
        // Unlike the bad-options check, the refusal must open the output, followed by the full
        // output path.
        EXPECT_EQ(run.text.rfind("vtptool " + std::string(c.command) + ": cannot write the output: " + folder, 0), 0u)
            << run.text;
        EXPECT_NE(run.text.find(c.supported), std::string::npos) << run.text;
    }
    // An empty folder after all cases shows that each command refused before creating any file.
    EXPECT_TRUE(Listing(folder).empty()) << "nothing written";
    // Any case of a supported extension is that format.
    EXPECT_EQ(Shell("render '" + Sample() + "' '" + folder + "/x.PNG' --size 40x30 --device software").status, 0);
}

TEST(CommandLine, EffectAndLightNamesGiveTheSamePictureAsTheirNumbers)
{
    const Output effects = Shell("list effects");
    const Output lights = Shell("list lights");
    ASSERT_EQ(effects.status, 0);
    ASSERT_EQ(lights.status, 0);
    // Numbers are right-aligned in two columns, so 0 carries a leading space and 19 does not.
    EXPECT_NE(effects.text.find(" 0  cube\n"), std::string::npos) << effects.text;
    EXPECT_NE(effects.text.find("19  chin\n"), std::string::npos) << effects.text;
    EXPECT_NE(lights.text.find(" 0  neutral\n"), std::string::npos) << lights.text;
    // codecs and formats are only checked for succeeding; their contents are not compared.
    for (const char* what : { "codecs", "formats" })
        EXPECT_EQ(Shell(std::string("list ") + what).status, 0) << what;

    const std::string folder = FreshFolder("names");
    // Returns the bytes of the written file, so the comparisons below require byte-identical PNGs,
    // not just similar pictures.
    const auto render = [&](const std::string& file, const std::string& options) {
        const Output run = Shell("render '" + Sample() + "' '" + folder + "/" + file + "' --size 96x72 --device software " + options);
        EXPECT_EQ(run.status, 0) << run.text;
        return ReadAll(folder + "/" + file);
    };
    // Per this test, effect 1 is named pear and light 5 is named blue; the amount and strength are
    // the same in both renders.
    const std::string byNumber = render("number.png", "--effect 1 --amount 80 --light 5 60");
    const std::string byName = render("name.png", "--effect pear --amount 80 --light blue 60");
    const std::string plain = render("plain.png", "");
    EXPECT_FALSE(byNumber.empty());
    EXPECT_EQ(byName, byNumber);
    EXPECT_NE(byName, plain) << "the effect and light change the picture";
}

TEST(CommandLine, FilesBesideAnExportAreNeverReplacedWithoutForce)
{
    const struct {
        const char* command;
        const char* output;
        // Files an export writes beside the named output. "my head.obj" shows that a space in the
        // base name becomes an underscore in the companion names.
        std::vector<std::string> companions;
    } cases[] = {
        { "export-obj", "head.obj", { "head.mtl", "head.png" } },
        { "export-obj", "my head.obj", { "my_head.mtl", "my_head.png" } },
        { "export-gltf", "head.gltf", { "head.bin", "head.png" } },
    };
    for (const auto& c : cases) {
        for (const std::string& companion : c.companions) {
            SCOPED_TRACE(std::string(c.command) + " " + c.output + " beside " + companion);
            // A fresh folder for each companion, so exactly one file exists beforehand and the
            // refusal names that one.
            const std::string folder = FreshFolder("companions");
            WriteAll(folder + "/" + companion, "mine");
            const std::string export_ = std::string(c.command) + " '" + Sample() + "' '" + folder + "/" + c.output + "'";
            const Output refused = Shell(export_);
            // Refusing to overwrite has its own status, 18, distinct from the 64 of wrong usage.
            EXPECT_EQ(refused.status, 18) << refused.text;
            EXPECT_EQ(refused.text, "vtptool " + std::string(c.command) + ": will not replace a file: " + folder + "/"
                                        + companion + ": it exists (--force replaces it)\n");
            EXPECT_EQ(ReadAll(folder + "/" + companion), "mine");
            // Only the planted file remains, so the refusal came before the main output was
            // written too.
            EXPECT_EQ(Listing(folder), std::vector<std::string> { companion }) << "nothing else written";

            const Output forced = Shell(export_ + " --force");
            EXPECT_EQ(forced.status, 0) << forced.text;
            // With --force the planted content is replaced.
            EXPECT_NE(ReadAll(folder + "/" + companion), "mine");
        }
    }
    // The binary glTF writes one file, so it has nothing to guard or force.
    const std::string folder = FreshFolder("companions");
    WriteAll(folder + "/head.png", "mine");
    EXPECT_EQ(Shell("export-gltf '" + Sample() + "' '" + folder + "/head.glb'").status, 0);
    EXPECT_EQ(ReadAll(folder + "/head.png"), "mine");
    // --force has no use for a single-file format and counts as wrong usage, as in the bad-options
    // cases.
    EXPECT_EQ(Shell("export-gltf '" + Sample() + "' '" + folder + "/head.glb' --force").status, 64);
}

// How much of a rendered picture the head covers, 0..1 (the background is
// the corner's colour), and whether it touches the top and bottom rows.
static double Coverage(const std::string& png, bool* spansHeight = nullptr)
{
    // A missing or unreadable file gives a null image and -1, which makes any ratio check below
    // fail.
    const QImage picture(QString::fromStdString(png));
    if (picture.isNull())
        return -1;
    // The background is whatever the top-left pixel holds; a head reaching that corner would
    // shrink the count.
    const QRgb background = picture.pixel(0, 0);
    long covered = 0;
    // Starting top past the last row and bottom at -1 leaves spansHeight false when no pixel is
    // covered.
    int top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == background)
                continue;
            ++covered;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (spansHeight)
        *spansHeight = top < picture.height() / 10 && bottom > picture.height() * 9 / 10;
    return double(covered) / (double(picture.width()) * picture.height());
}

TEST(CommandLine, TheHeadFillsThePictureAndZoomIsAFactorOfThatView)
{
    const std::string folder = FreshFolder("framing");
    const auto render = [&](const std::string& file, const std::string& options) {
        const Output run = Shell("render '" + Sample() + "' '" + folder + "/" + file + "' --size 160x120 --device software "
                                 + options);
        EXPECT_EQ(run.status, 0) << run.text;
        return run;
    };
    bool spans = false;
    const Output framed = render("framed.png", "");
    EXPECT_EQ(framed.text, "");
    const double full = Coverage(folder + "/framed.png", &spans);
    EXPECT_TRUE(spans) << "the head fills the picture from top to bottom";
    EXPECT_GT(full, 0.3);

    const struct {
        const char* options;
        // Bounds on coverage divided by the framed coverage. Zoom 0.5 halves the head's width and
        // height, so the area falls to about 0.25, inside 0.15 to 0.4.
        double least, most; // coverage relative to the framed picture
    } cases[] = {
        { "--zoom 1", 0.99, 1.01 },
        { "--zoom 0.5", 0.15, 0.4 },
        { "--zoom 1.5", 1.2, 3.0 },
        { "--light neutral 100", 0.99, 1.01 },
        { "--light 0 0", 0.99, 1.01 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        // Every case overwrites case.png; only its coverage is kept.
        render("case.png", c.options);
        const double share = Coverage(folder + "/case.png") / full;
        EXPECT_GE(share, c.least);
        EXPECT_LE(share, c.most);
    }
    // The plain light is the default one at any strength, never a black head.
    render("neutral.png", "--light neutral 100");
    // Byte equality with the default render shows that the neutral light at 100 is the default
    // light itself.
    EXPECT_EQ(ReadAll(folder + "/neutral.png"), ReadAll(folder + "/framed.png"));

    // A camera inside the head sees nothing: said, not silent.
    const Output empty = render("empty.png", "--zoom 100");
    // The lambda still expects status 0: an empty picture is a warning, not a failure.
    EXPECT_EQ(empty.text, "vtptool render: warning: the picture is empty: the head is outside the view\n");
}

TEST(CommandLine, BuildSaysWhatItMadeAndWarnsAboutWhatLooksWrong)
{
    const std::string head = std::string(VT_TEST_DATA_DIR) + "/head/";
    const std::string front = "'" + head + "lps_front.png'", side = "'" + head + "lps_profile_left.png'";
    const std::string hints = "'" + head + "lps_hints.txt'";
    const std::string folder = FreshFolder("build");
    // A hints file with only a nose line, so the build must warn about the missing ears.
    WriteAll(folder + "/nose-only.txt", "nose 250 200 130 200\n");
    const struct {
        std::string arguments;
        std::string summary;  // in the output
        // An empty warning means the word "warning" must not appear anywhere in the output.
        std::string warning;  // in the output; empty: no warning at all
    } cases[] = {
        { "--front " + front + " --side " + side + " --hints " + hints, "hints: nose, ear1, ear2 from", "" },
        { "--front " + front + " --side " + side, "hints: nose, ear1, ear2 placed from the photos",
          "vtptool build: warning: no hints given" },
        { "--front " + front + " --side " + side + " --hints '" + folder + "/nose-only.txt'", "hints: nose from",
          "has no points for the image-left ear (ear1)" },
        { "--front " + side + " --side " + front + " --hints " + hints, "hints: nose, ear1, ear2 from",
          "vtptool build: warning: the front photo shows the head from the side and the side photo from the front: are the photos swapped?" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Output run = Shell("build " + c.arguments + " '" + folder + "/head.vtp'");
        EXPECT_EQ(run.status, 0) << run.text;
        // Searching "\n" + text finds the summary only at a line start. The index found is that of
        // the newline in the prefixed text, which is the path's own index in run.text.
        const size_t summary = ("\n" + run.text).find("\n" + folder + "/head.vtp: ");
        ASSERT_NE(summary, std::string::npos) << run.text;
        // Skipping the folder part leaves "/head.vtp: ..." at the start, where ^ anchors. The
        // counts must be positive and have no leading zero.
        EXPECT_TRUE(std::regex_search(run.text.substr(summary + folder.size()),
                                      std::regex("^/head.vtp: [1-9][0-9]* vertices, [1-9][0-9]* triangles; hints: ")))
            << run.text;
        EXPECT_NE(run.text.find(c.summary), std::string::npos) << run.text;
        if (c.warning.empty())
            EXPECT_EQ(run.text.find("warning"), std::string::npos) << run.text;
        else
            EXPECT_NE(run.text.find(c.warning), std::string::npos) << run.text;
    }
    // Quiet keeps the summary (and any bar) back, never the warnings.
    const Output quiet = Shell("build -q --front " + front + " --side " + side + " '" + folder + "/head.vtp'");
    // The quiet build must still succeed, drop the vertex summary and keep the warning.
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.text.find("vertices"), std::string::npos) << quiet.text;
    EXPECT_NE(quiet.text.find("warning: no hints given"), std::string::npos) << quiet.text;
}

TEST(CommandLine, DashMeansStandardOutputWhereTheFormatAllowsIt)
{
    // Shell() reads standard output through a pipe: the file arrives there.
    const struct {
        const char* command;
        const char* options;
        // The first bytes identify the format: the PNG signature, the binary glTF magic and the
        // gzip header.
        std::string start; // the output's first bytes
    } written[] = {
        { "render", " --size 48x36 --device software", std::string("\x89PNG\r\n\x1a\n", 8) },
        { "export-gltf", "", "glTF" },
        { "export-vrml", "", "\x1f\x8b" },
    };
    for (const auto& c : written) {
        SCOPED_TRACE(c.command);
        const Output run = Shell(std::string(c.command) + " '" + Sample() + "' -" + c.options + " 2>/dev/null");
        EXPECT_EQ(run.status, 0);
        // Only the leading bytes are compared; the rest of the file is not checked.
        EXPECT_EQ(run.text.substr(0, c.start.size()), c.start);
    }
    // Formats of several files, or that must seek, are refused before any work.
    for (const char* command : { "export-video", "export-obj", "print", "convert" }) {
        SCOPED_TRACE(command);
        const std::string input = std::string(command) == "convert"
            ? std::string(VT_TEST_DATA_DIR) + "/head/lps_front.png" : Sample();
        const Output run = Shell(std::string(command) + " '" + input + "' -");
        EXPECT_EQ(run.status, 64) << run.text;
        // The whole output must be this one line: the output "-" is refused with no work done
        // first.
        EXPECT_EQ(run.text, std::string("vtptool ") + command + ": cannot write the output: -: " + command
                                + " writes only named files\n");
    }
}

TEST(CommandLine, BashCompletesCommandsOptionsAndNamesFromTheToolItself)
{
    const std::string script = std::string(VT_TEST_DATA_DIR) + "/../../packaging/completions/vtptool.bash";
    // The folder of the built tool, put first on PATH so the completion script finds this build by
    // name.
    const std::string tools = fs::path(Vtptool()).parent_path().string();
    const struct {
        const char* line;      // the words typed, the last one being completed
        const char* expected;  // the completions, in order
    } cases[] = {
        { "vtptool export-", "export-vrml export-gltf export-obj export-video" },
        { "vtptool help thu", "thumbnail" },
        { "vtptool list li", "lights" },
        { "vtptool render a.vtp b.png --effect pi", "pinch" },
        { "vtptool render a.vtp b.png --light ne", "neutral" },
        { "vtptool render a.vtp b.png --z", "--zoom" },
        { "vtptool export-obj a.vtp b.obj --f", "--force" },
        { "vtptool export-video a.vtp b.mp4 --q", "--quality --quiet" },
        { "vtptool export-video a.vtp b.avi --codec MJ", "MJPG" },
        // Every option a command's help lists, developer commands too.
        { "vtptool build a.png --hair-s", "--hair-side" },
        { "vtptool print a.vtp b.pdf --cen", "--centre --center" },
        { "vtptool mail --pa", "--password-file" },
        { "vtptool xr", "xrf" },
        { "VultoraSaver --pro", "--project" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The completion function to call depends on the first word of the typed line.
        const std::string function = std::string(c.line).rfind("VultoraSaver", 0) == 0 ? "_vultorasaver" : "_vtptool";
        // The script is $0 and the typed line $1. COMP_WORDS=($1) splits the line on whitespace,
        // COMP_CWORD points at the last word, and the reply is echoed joined by spaces.
        FILE* pipe = ::popen(("PATH='" + tools + "':\"$PATH\" bash -c 'source \"$0\"; COMP_WORDS=($1); "
                              "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); " + function + "; echo \"${COMPREPLY[*]}\"' '"
                              + script + "' '" + c.line + "'").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buf[1024];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
            out.append(buf, n);
        // bash must exit with 0, so a failing source or function call fails the case.
        EXPECT_EQ(::pclose(pipe), 0);
        // Exact string including order: "--quality --quiet" must come in that sequence.
        EXPECT_EQ(out, std::string(c.expected) + "\n");
    }
}

TEST(CommandLine, SizesTheEncoderRoundsAreReported)
{
    const std::string folder = FreshFolder("rounding");
    const struct {
        const char* output;
        const char* size;
        // An empty note means the whole output must be empty, with no other note or warning
        // either.
        const char* note; // empty: the size is kept as asked
    } cases[] = {
        { "x.mp4", "81x61", "the frames will be 80x60, not 81x61" },
        { "x.webm", "80x61", "the frames will be 80x60, not 80x61" },
        { "x.avi", "81x61 --codec 0", "" },
        { "x.avi", "81x61 --codec MJPG", "the frames will be 80x60, not 81x61" },
        { "x.gif", "81x61", "" },
        { "x.mp4", "80x60", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " " + c.size);
        // Example: mp4 at 81x61 reports 80x60, and 80x61 loses only the odd height. The AVI with
        // codec 0 and the GIF keep odd sizes, while MJPG in an AVI rounds.
        const Output run = Shell("export-video '" + Sample() + "' '" + folder + "/" + c.output + "' --size " + c.size
                                 + " --steps 1 --software");
        EXPECT_EQ(run.status, 0) << run.text;
        // *c.note is false only for an empty string, which selects the no-output check.
        if (*c.note)
            EXPECT_NE(run.text.find(std::string("vtptool export-video: note: ") + c.note), std::string::npos) << run.text;
        else
            EXPECT_EQ(run.text, "");
    }
}
