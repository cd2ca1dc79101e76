// SPDX-License-Identifier: GPL-3.0-or-later
// One contract for every vtptool command, checked over a table of the
// commands: a missing input exits 15, whatever the command; a bad option is
// named once and exits 64; options take the --opt=value form; an output
// that is one of the inputs is refused (18) and the input kept; a read-only
// target is refused (19) and kept; output to a full standard output fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/files/ToolRun.h"

using namespace files_test;
namespace fs = std::filesystem;

namespace {

using Words = std::vector<std::string>;

// Joins a file name onto the head data folder set by VT_TEST_DATA_DIR, so Data("lps_front.png")
// gives "<VT_TEST_DATA_DIR>/head/lps_front.png".
std::string Data(const std::string& name)
{
    return std::string(VT_TEST_DATA_DIR) + "/head/" + name;
}

// What a row's words are made of.
struct Files {
    // Fixed for the whole suite by SetUpTestSuite; each test copies the set into a local Files and
    // changes only in and out.
    std::string project, photo, side, mesh, block; // inputs
    std::string in;                                // the input the row reads (the one made missing)
    std::string out;                               // its output
};

// Rows are built positionally, so a row that stops before sameFileAllowed or toStandardOutput gets
// false for them. Only resave and keyframe set sameFileAllowed, and only info, fit-report and list
// set toStandardOutput.
struct Row {
    const char* command;
    // The words, from the files.
    Words (*words)(const Files& f);
    // Tested through its first character: an empty extension makes the row skip the tests that
    // need a written file.
    const char* outputExtension; // "" when the command writes no file
    bool inputIsProject;         // the input is a project (else the row's own kind)
    // Each test that uses these inserts them right after the command name, before the row's
    // operands.
    Words equalsForm;            // options in the --opt=value form, appended to a run that succeeds
    bool sameFileAllowed = false; // made to write over its input (resave)
    bool toStandardOutput = false; // prints its answer
};

const std::vector<Row>& Rows()
{
    // The function-local static is built once, on the first call, and every test then walks the
    // same rows in this order.
    static const std::vector<Row> rows = {
        { "info", [](const Files& f) -> Words { return { "info", f.in }; }, "", true, {}, false, true },
        { "resave", [](const Files& f) -> Words { return { "resave", f.in, f.out }; }, ".vtp", true, {}, true },
        { "keyframe", [](const Files& f) -> Words { return { "keyframe", f.in, f.out, "2" }; }, ".vtp", true,
          { "--effect=pear", "--amount=40", "--zoom=1.5" }, true },
        { "render", [](const Files& f) -> Words { return { "render", f.in, f.out, "--device", "software" }; }, ".png",
          true, { "--size=48x36", "--effect=egg", "--cull=CW", "--texture-size=512" } },
        { "thumbnail", [](const Files& f) -> Words { return { "thumbnail", f.in, f.out, "32" }; }, ".png", true, {} },
        { "contact-sheet", [](const Files& f) -> Words { return { "contact-sheet", f.in, f.out }; }, ".png", true, {} },
        { "print", [](const Files& f) -> Words { return { "print", f.in, f.out }; }, ".pdf", true, { "--keyframe=1" } },
        { "export-vrml", [](const Files& f) -> Words { return { "export-vrml", f.in, f.out }; }, ".wrl", true,
          { "--keyframe=2", "--amount=10" } },
        { "export-gltf", [](const Files& f) -> Words { return { "export-gltf", f.in, f.out }; }, ".glb", true,
          { "--effect=3" } },
        { "export-obj", [](const Files& f) -> Words { return { "export-obj", f.in, f.out, "--force" }; }, ".obj", true,
          { "--texture-size=512" } },
        { "export-video",
          [](const Files& f) -> Words { return { "export-video", f.in, f.out, "--steps", "1", "--software", "-q" }; },
          ".avi", true, { "--size=64x48", "--fps=5", "--codec=0" } },
        { "hints", [](const Files& f) -> Words { return { "hints", f.in, f.out }; }, ".txt", true, {} },
        { "fit-report", [](const Files& f) -> Words { return { "fit-report", f.in }; }, "", true, {}, false, true },
        { "view", [](const Files& f) -> Words { return { "view", f.in, "--steps", "5" }; }, "", true, {} },
        { "convert", [](const Files& f) -> Words { return { "convert", f.in, f.out }; }, ".jpg", false,
          { "--quality=40" } },
        { "build",
          [](const Files& f) -> Words { return { "build", "--front", f.in, "--side", f.side, f.out, "-q" }; }, ".vtp",
          false, { "--curve-width=1" } },
        { "build-head", [](const Files& f) -> Words { return { "build-head", f.in, f.side, f.out, "-q" }; }, ".vtp",
          false, { "--hints=" + Data("lps_hints.txt") } },
        { "mask", [](const Files& f) -> Words { return { "mask", f.in, f.out, "-q" }; }, ".png", false, { "--side" } },
        { "import-glb", [](const Files& f) -> Words { return { "import-glb", f.in, f.photo, f.out }; }, ".vtp", false,
          { "--texture-size=64" } },
        { "unpack", [](const Files& f) -> Words { return { "unpack", "6", f.in, f.out }; }, ".bin", false, {} },
        { "mail",
          [](const Files& f) -> Words {
              // The body file is the row's f.in, so the missing-input test points the body at a
              // file that does not exist.
              return { "mail", "--server", "127.0.0.1:1", "--from", "a@example.org", "--to", "b@example.org",
                       "--body-file", f.in };
          },
          "", false, {} },
        { "list", [](const Files&) -> Words { return { "list", "effects" }; }, "", false, {}, false, true },
        { "scan", [](const Files& f) -> Words { return { "scan", f.out }; }, "", false, {} },
    };
    return rows;
}

class Contract : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder name carries the process id, so two runs of the suite at once do not share
        // the block file.
        const std::string folder = FreshFolder("contract_" + std::to_string(::getpid()));
        s_files.project = std::string(VT_BINARY_DIR) + "/samples/sample.vtp";
        s_files.photo = Data("lps_front.png");
        s_files.side = Data("lps_profile_left.png");
        s_files.mesh = Data("LeePerrySmith.glb");
        // A gzip block: a VRML world is one.
        s_files.block = folder + "/block.wrl.gz";
        // The gzip input for unpack is made by the tool itself, as a VRML world written under a
        // .gz name. ASSERT_EQ here only returns from this function, so a failure is reported when
        // the suite is set up.
        ASSERT_EQ(RunTool({ "export-vrml", s_files.project, s_files.block }).status, 0);
    }

    // The row's own input (the photo for convert and build, ...).
    static std::string InputOf(const Row& row)
    {
        const std::string command = row.command;
        // Checked first: every project row returns the project, whatever its command. The other
        // rows are picked by name, and any row not named falls through to the photo.
        if (row.inputIsProject)
            return s_files.project;
        if (command == "import-glb")
            return s_files.mesh;
        if (command == "unpack")
            return s_files.block;
        if (command == "mail")
            return Data("lps_hints.txt");
        return s_files.photo;
    }

    static Files s_files;
};

// The static member's definition; in and out stay empty until a test fills them.
Files Contract::s_files;

// Every line of a message starts with "vtptool COMMAND: ".
void ExpectMessageForm(const std::string& command, const std::string& err)
{
    ASSERT_FALSE(err.empty());
    size_t start = 0;
    // Only lines ending in a newline are compared. The prefix length is 10 for "vtptool " and ": "
    // plus the command, so for info each line must begin with the 14 characters "vtptool info: ".
    for (size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_EQ(err.compare(start, 10 + command.size(), "vtptool " + command + ": "), 0) << err;
}

size_t Count(const std::string& text, const std::string& word)
{
    size_t n = 0;
    // Counts matches that do not overlap, because the search goes on after the end of each match:
    // Count("aaaa", "aa") is 2.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++n;
    return n;
}

} // namespace

TEST_F(Contract, AMissingInputExits15InEveryCommand)
{
    for (const Row& row : Rows()) {
        // Neither row's words use f.in: list takes no file and scan names only f.out, so neither
        // has an input to make missing.
        if (std::string(row.command) == "list" || std::string(row.command) == "scan")
            continue;
        SCOPED_TRACE(row.command);
        const std::string folder = FreshFolder("missing");
        Files f = s_files;
        f.in = folder + "/no-such-input";
        // The output name is still given a valid extension, so the missing input is the only fault
        // on the line.
        f.out = folder + "/out" + std::string(row.outputExtension);
        const ToolRun run = RunTool(row.words(f));
        EXPECT_EQ(run.status, 15) << run.err;
        ExpectMessageForm(row.command, run.err);
        EXPECT_NE(run.err.find(f.in + ": No such file or directory (result 15)"), std::string::npos) << run.err;
        // A run that stopped on its missing input must leave the fresh folder with no files in it.
        EXPECT_TRUE(Listing(folder).empty()) << "nothing written";
    }
}

TEST_F(Contract, ABadOptionIsNamedOnceAndExits64BeforeAnyWork)
{
    // Each form must be named without its value: "--frobnicate=3" is reported as '--frobnicate'.
    const struct {
        Words extra;
        const char* named; // in the one line said
    } bad[] = {
        { { "--frobnicate" }, "'--frobnicate'" },
        { { "--frobnicate=3" }, "'--frobnicate'" },
        { { "--" "help-me" }, "'--help-me'" },
    };
    for (const Row& row : Rows()) {
        for (const auto& b : bad) {
            SCOPED_TRACE(std::string(row.command) + " " + b.extra[0]);
            const std::string folder = FreshFolder("badoption");
            Files f = s_files;
            // A real input and a valid output are given, so the bad option is the only mistake and
            // exit 64 means the tool stopped on the option itself.
            f.in = InputOf(row);
            f.out = folder + "/out" + std::string(row.outputExtension);
            Words words = row.words(f);
            // Anywhere on the line: right after the command's name.
            words.insert(words.begin() + 1, b.extra.begin(), b.extra.end());
            const ToolRun run = RunTool(words);
            EXPECT_EQ(run.status, 64) << run.err;
            // One newline in standard error means exactly one line was written.
            EXPECT_EQ(Count(run.err, "\n"), 1u) << "one message: " << run.err;
            EXPECT_EQ(Count(run.err, b.named), 1u) << run.err;
            ExpectMessageForm(row.command, run.err);
            // An empty folder shows that the tool did no work before it refused the option.
            EXPECT_TRUE(Listing(folder).empty());
        }
    }
}

TEST_F(Contract, OptionsTakeTheEqualsFormAnywhereOnTheLine)
{
    for (const Row& row : Rows()) {
        if (row.equalsForm.empty())
            continue;
        SCOPED_TRACE(row.command);
        const std::string folder = FreshFolder("equals");
        Files f = s_files;
        f.in = InputOf(row);
        f.out = folder + "/out" + std::string(row.outputExtension);
        Words words = row.words(f);
        // Before the operands as well as after them.
        words.insert(words.begin() + 1, row.equalsForm.begin(), row.equalsForm.end());
        // Every row here must succeed, so this passes 120 as RunTool's second argument, the
        // timeout that Ask passes there.
        const ToolRun run = RunTool(words, 120);
        EXPECT_EQ(run.status, 0) << run.err;
        // The file is checked only for rows that write one; a row with an empty extension is
        // judged by its status alone.
        if (*row.outputExtension)
            EXPECT_TRUE(fs::exists(f.out));
    }
}

TEST_F(Contract, AnOutputThatIsAnInputIsRefusedAndTheInputKept)
{
    for (const Row& row : Rows()) {
        // Rows that write nothing have no output to aim at an input. Resave and keyframe are meant
        // to write over their own input.
        if (!*row.outputExtension || row.sameFileAllowed)
            continue;
        SCOPED_TRACE(row.command);
        const std::string folder = FreshFolder("same");
        // The input under a name with the output's extension, so the
        // output's name passes its check.
        Files f = s_files;
        f.in = folder + "/input" + std::string(row.outputExtension);
        // The copy is the row's own input kind under the output's extension. The refusal can then
        // only come from output and input being the same file, not from a wrong extension.
        fs::copy_file(InputOf(row), f.in);
        const std::string before = ReadAll(f.in);
        f.out = f.in;
        ToolRun run = RunTool(row.words(f));
        EXPECT_EQ(run.status, 18) << run.err;
        EXPECT_NE(run.err.find("will not write over an input: " + f.in), std::string::npos) << run.err;
        // The bytes are compared as well as the status, because a tool that wrote and then failed
        // would still change the input.
        EXPECT_EQ(ReadAll(f.in), before) << "the input was changed";
        // Another name for the same file is the same file.
        f.out = folder + "/link" + std::string(row.outputExtension);
        // The link is a second name for the same file. Exit 18 here shows the tool compares the
        // files themselves, not just the names written on the line.
        fs::create_symlink(f.in, f.out);
        run = RunTool(row.words(f));
        EXPECT_EQ(run.status, 18) << run.err;
        EXPECT_EQ(ReadAll(f.in), before);
    }
}

TEST_F(Contract, AReadOnlyTargetIsRefusedWith19AndKept)
{
    for (const Row& row : Rows()) {
        // Rows with no output extension are skipped, since they have no file to protect.
        if (!*row.outputExtension || std::string(row.command) == "scan")
            continue;
        SCOPED_TRACE(row.command);
        const std::string folder = FreshFolder("readonly");
        Files f = s_files;
        f.in = InputOf(row);
        f.out = folder + "/out" + std::string(row.outputExtension);
        // The file holds known text, so the last check can show the tool neither wrote over it nor
        // emptied it.
        WriteAll(f.out, "the user's");
        ::chmod(f.out.c_str(), 0444);
        // 120 is passed as RunTool's timeout, since some rows do their full work before they reach
        // the output.
        const ToolRun run = RunTool(row.words(f), 120);
        EXPECT_EQ(run.status, 19) << run.err;
        EXPECT_NE(run.err.find(f.out + ": the file is read-only (result 19)"), std::string::npos) << run.err;
        EXPECT_EQ(ReadAll(f.out), "the user's");
    }
}

TEST_F(Contract, AFullStandardOutputIsAFailure)
{
    for (const Row& row : Rows()) {
        if (!row.toStandardOutput)
            continue;
        SCOPED_TRACE(row.command);
        Files f = s_files;
        f.in = InputOf(row);
        // Each word is put in single quotes so the shell passes paths and values to the tool
        // unchanged.
        std::string line = "'" + Vtptool() + "'";
        for (const std::string& w : row.words(f))
            line += " '" + w + "'";
        // On Linux, writing to /dev/full fails with "no space left on device". The messages are
        // sent to /dev/null so that only the exit status is checked.
        const int status = ::system((line + " >/dev/full 2>/dev/null").c_str());
        // system returns a wait status; WIFEXITED rules out a death by signal before the exit code
        // is read.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 10) << "a full disk, as for a file";
    }
}

namespace {

struct Said {
    int status = -1;
    std::string err;
};

// Keeps only the status and standard error of a RunTool run.
Said Ask(const Words& words, double timeout = 60)
{
    const ToolRun run = RunTool(words, timeout);
    return { run.status, run.err };
}

std::string Sample()
{
    return std::string(VT_BINARY_DIR) + "/samples/sample.vtp";
}

// A two-frame GIF of one pixel.
std::string AnimatedGif()
{
    // The lengths are given because these strings hold zero bytes, and building from a plain C
    // string would stop at the first one.
    const std::string header("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
    const std::string frame("\x21\xf9\x04\x00\x0a\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00",
                            23);
    // The same frame is written twice, so the file has two frames.
    return header + frame + frame + "\x3b";
}

// A PNG chunk with its length and checksum.
std::string Chunk(const std::string& type, const std::string& body)
{
    // The checksum is the standard CRC-32 that PNG uses, over the chunk type and body but not the
    // length.
    std::string chunk = type + body;
    uint32_t crc = 0xffffffffu;
    for (const unsigned char c : chunk) {
        // Each round of the inner loop shifts one bit out. 0u - (crc & 1u) is all ones when that
        // bit was set and zero otherwise, so the polynomial is applied only on a set bit.
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    std::string out;
    // Writes the body length and then the CRC as four big-endian bytes each, so out holds 8 bytes.
    // For IEND, with an empty body, the length is four zero bytes.
    for (const uint32_t v : { uint32_t(body.size()), crc })
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((v >> shift) & 0xff);
    // The first four bytes of out (the length) go before the type, and the last four (the CRC) go
    // after the body.
    return out.substr(0, 4) + chunk + out.substr(4);
}

// A PNG whose header says width x height (the pixels are never reached).
std::string PngClaiming(unsigned width, unsigned height)
{
    std::string header;
    // Width and height are written big-endian: 9000 is 0x00002328 and gives the bytes 00 00 23 28.
    for (const unsigned v : { width, height })
        for (int shift = 24; shift >= 0; shift -= 8)
            header += char((v >> shift) & 0xff);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    // The signature comes first and the IHDR chunk right after it, as PNG requires. The test only
    // needs the claimed size, which the tool refuses with 13 before it reads the pixels.
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", std::string("\x78\x9c\x03\x00", 4))
        + Chunk("IEND", "");
}

} // namespace

TEST(ContractLine, OptionsAnywhereRangesAndOneMessagePerMistake)
{
    const std::string folder = FreshFolder("line");
    const std::string out = folder + "/out.png";
    const struct {
        Words words;
        int status;
        // Nothing said means standard error must be empty, not just free of one message.
        std::string said; // in the one message; empty: nothing said
    } cases[] = {
        { { "render", "--size", "48x36", "--device", "software", Sample(), out }, 0, "" },
        { { "render", Sample(), "--device=software", out, "--size=300x200" }, 0, "" },
        { { "info", "--", "-odd.vtp" }, 15, "-odd.vtp: No such file or directory" },
        { { "render", Sample(), out, "--light", "3", "150" }, 64, "--light STRENGTH takes 0 to 100, not '150'" },
        { { "render", Sample(), out, "--amount", "500" }, 64, "--amount takes 0 to 100, not '500'" },
        { { "render", Sample(), out, "--light", "warm" }, 64, "--light needs 2 values: --light NAME|N STRENGTH" },
        { { "render", Sample(), out, "--size", "0x5" }, 64, "--size takes WxH with each side 1 to 16384, not '0x5'" },
        { { "render", Sample(), out, "--zoom=0" }, 64, "--zoom takes 0.01 to 100, not '0'" },
        { { "build", "--frnt", "x.png", "--side", "y.png", "o.vtp" }, 64, "unknown option '--frnt'" },
        { { "build", "--side", "y.png", "o.vtp" }, 64, "needs --front F.png and --side S.png" },
        { { "export-video", Sample(), folder + "/v.avi", "--fps" }, 64, "--fps needs a value: --fps F" },
        { { "export-gltf", Sample(), folder + "/x.glb", "--force=1" }, 64, "--force takes no value" },
        { { "thumbnail", Sample(), out, "0" }, 64, "SIZE takes 1 to 4096, not '0'" },
        { { "keyframe", Sample(), folder + "/k.vtp", "17" }, 64, "SLOT takes 1 to 16, not '17'" },
        { { "info", Sample(), "extra" }, 64, "unexpected 'extra'" },
        { { "list", "colours" }, 64, "list takes effects, lights, codecs or formats, not 'colours'" },
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& w : c.words)
            line += " " + w;
        SCOPED_TRACE(line);
        const Said said = Ask(c.words);
        EXPECT_EQ(said.status, c.status) << said.err;
        if (c.said.empty()) {
            EXPECT_EQ(said.err, "");
        } else {
            // An error case must write exactly one line, even when the words hold more than one
            // mistake.
            EXPECT_EQ(Count(said.err, "\n"), 1u) << said.err;
            EXPECT_NE(said.err.find(c.said), std::string::npos) << said.err;
        }
    }
    // --help after "--" is an operand, not a request for help.
    EXPECT_EQ(Ask({ "info", "--", "--help" }).status, 15);
}

TEST(ContractLine, ImageErrorsNameTheFileAndTheReason)
{
    const std::string folder = FreshFolder("images");
    const std::string jpeg = ReadAll(Data("Map-COL.jpg"));
    // Keeps only the first seventh of the JPEG, so the file ends partway through its data.
    WriteAll(folder + "/cut.jpg", jpeg.substr(0, jpeg.size() / 7));
    WriteAll(folder + "/anim.gif", AnimatedGif());
    WriteAll(folder + "/huge.png", PngClaiming(9000, 9000));
    WriteAll(folder + "/words.png", "these are not pixels");
    const struct {
        Words words;
        int status;
        std::string said;
    } cases[] = {
        // A photo cut short is converted with the missing part filled in.
        { { "convert", folder + "/cut.jpg", folder + "/cut.png" }, 0,
          "warning: " + folder + "/cut.jpg: the file is cut short" },
        // A whole JPEG is no cut one: taken without a word.
        { { "render", Sample(), folder + "/w.png", "--size", "40x30", "--texture", Data("Map-COL.jpg") }, 0, "" },
        // A texture is taken pixel for pixel: refused.
        { { "render", Sample(), folder + "/t.png", "--texture", folder + "/cut.jpg" }, 17,
          "reading the texture failed: " + folder + "/cut.jpg: the file is cut short" },
        { { "convert", folder + "/anim.gif", folder + "/a.png" }, 17, folder + "/anim.gif: an animation" },
        { { "convert", folder + "/huge.png", folder + "/h.png" }, 13,
          folder + "/huge.png: 9000 x 9000 pixels, larger than the" },
        { { "build", "--front", folder + "/words.png", "--side", Data("lps_profile_left.png"), folder + "/b.vtp" }, 17,
          "reading the front photo failed: " + folder + "/words.png: not a picture of a kind this program reads" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const Said said = Ask(c.words);
        EXPECT_EQ(said.status, c.status) << said.err;
        if (c.said.empty())
            EXPECT_EQ(said.err, "");
        else
            EXPECT_NE(said.err.find(c.said), std::string::npos) << said.err;
    }
}

TEST(ContractLine, StandardOutputGetsTheFileBytesAndAClosedPipeEndsQuietly)
{
    const std::string folder = FreshFolder("stdout");
    const std::string tool = "'" + Vtptool() + "'";
    const std::string render = tool + " render '" + Sample() + "' ";
    // The first render writes to a named file. The second names "-" as its output and is sent to
    // piped.png, and the two must be the same bytes.
    ASSERT_EQ(::system((render + "'" + folder + "/file.png' --size 64x48 --device software").c_str()), 0);
    ASSERT_EQ(::system((render + "- --size 64x48 --device software > '" + folder + "/piped.png'").c_str()), 0);
    EXPECT_EQ(ReadAll(folder + "/piped.png"), ReadAll(folder + "/file.png"));

    // The reader takes four bytes and goes: the writer ends quietly, with
    // the status of a program the closed pipe ended.
    const std::string line = "bash -c 'set -o pipefail; " + tool + " export-gltf \"" + Sample() + "\" - 2>\"" + folder
        + "/err.txt\" | head -c 4 >/dev/null; echo ${PIPESTATUS[0]} > \"" + folder + "/status.txt\"'";
    ::system(line.c_str());
    // head closes the pipe after four bytes. pipefail and PIPESTATUS[0] keep the tool's own
    // status, and bash reports a death by SIGPIPE (signal 13) as 128 + 13 = 141. The return of
    // system is not used.
    EXPECT_EQ(ReadAll(folder + "/status.txt"), "141\n");
    // An empty err.txt shows the tool wrote no message when the pipe closed.
    EXPECT_EQ(ReadAll(folder + "/err.txt"), "");
}

TEST(ContractLine, GzipWorldsAndBlocksByTheirNames)
{
    const std::string folder = FreshFolder("gzip");
    // The upper-case name checks that the gzip-name test ignores case. Every name must start with
    // the gzip magic bytes 1f 8b.
    for (const char* name : { "w.wrl", "w.wrz", "w.wrl.gz", "W.WRL.GZ" }) {
        SCOPED_TRACE(name);
        const Said said = Ask({ "export-vrml", Sample(), folder + "/" + name });
        EXPECT_EQ(said.status, 0) << said.err;
        EXPECT_EQ(ReadAll(folder + "/" + name).substr(0, 2), "\x1f\x8b");
    }
    // Unpacking as gzip what is not gzip is refused, not copied.
    WriteAll(folder + "/plain.txt", "plain words, no gzip member here");
    const Said said = Ask({ "unpack", "6", folder + "/plain.txt", folder + "/out.bin" });
    EXPECT_EQ(said.status, 17) << said.err;
    EXPECT_NE(said.err.find("not gzip data"), std::string::npos) << said.err;
    // No out.bin may be left behind after the refusal.
    EXPECT_FALSE(fs::exists(folder + "/out.bin"));
    // w.wrl was written first in the loop above, so this unpacks a file known to be gzip and must
    // succeed.
    EXPECT_EQ(Ask({ "unpack", "6", folder + "/w.wrl", folder + "/out.wrl" }).status, 0);
}

TEST(ContractLine, WindowProgramsWithoutADisplaySayOneLine)
{
    const std::string saver = std::string(VT_BINARY_DIR) + "/saver/VultoraSaver";
    const std::string program = std::string(VT_BINARY_DIR) + "/app/VTPlus";
    const struct {
        std::string line;
        std::string said;
    } cases[] = {
        { "'" + Vtptool() + "' view '" + Sample() + "'", "vtptool view: no display: set DISPLAY" },
        { "'" + saver + "' --project '" + Sample() + "'", "VultoraSaver: no display: set DISPLAY" },
        { "'" + program + "' '" + Sample() + "'", "vtplus: no display: set DISPLAY" },
    };
    const std::string folder = FreshFolder("display");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // env -u removes the display variables for this command only. Standard input comes from
        // /dev/null, so a program that waited for input would not hang the test.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + c.line + " 2>'" + folder
            + "/err.txt' </dev/null >/dev/null";
        const int status = ::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string err = ReadAll(folder + "/err.txt");
        // rfind with a start position of 0 can match only at position 0, so this checks that the
        // message opens standard error.
        EXPECT_EQ(err.rfind(c.said, 0), 0u) << err;
        EXPECT_EQ(Count(err, "\n"), 1u) << err;
    }
    // The saver's project is read as every input is: a pipe is refused at
    // once, never waited on.
    const std::string fifo = folder + "/fifo.vtp";
    // A fifo is opened as the project. A reader that opened it would block with no writer, and
    // timeout 20 bounds the run if that happens.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int status = ::system(("timeout 20 '" + saver + "' --project '" + fifo + "' 2>'" + folder + "/err.txt'").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // 15 is the same status as a missing input, which matches the comment above.
    EXPECT_EQ(WEXITSTATUS(status), 15);
    EXPECT_EQ(ReadAll(folder + "/err.txt"), "VultoraSaver: cannot play the project: " + fifo + ": a pipe, not a file to read\n");
}
