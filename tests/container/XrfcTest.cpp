// SPDX-License-Identifier: GPL-3.0-or-later
// The resource compiler and the container subcommands of vtptool, run as
// the build runs them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "container/CKXDibObject.h"
#include "container/CKXFont.h"
#include "container/CWndInfo.h"
#include "container/CXRFile.h"

namespace {

// Both tools are run from the build tree, so these tests need the build to have produced xrfc and
// vtptool first.
const std::string kXrfc = std::string(VT_BINARY_DIR) + "/tools/xrfc/xrfc";
const std::string kVtptool = std::string(VT_BINARY_DIR) + "/tools/vtptool";

std::string Scratch(const std::string& name)
{
    // The xrfc_ prefix is why manifests written to the scratch directory name their files as
    // xrfc_long.txt: Scratch("long.txt") and file=xrfc_long.txt point at the same file.
    return std::string(VT_TEST_SCRATCH_DIR) + "/xrfc_" + name;
}

void WriteText(const std::string& path, const std::string& text)
{
    // Writing through a temporary stream truncates any earlier content. Binary mode keeps the
    // bytes as given, embedded NULs included.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Runs a command line; the exit code, with stderr dropped.
int ExitCode(const std::string& command)
{
    // Both stdout and stderr are discarded, and std::system returns a wait status rather than the
    // exit code.
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    // A child killed by a signal yields -1, which matches none of the exit codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Output(const std::string& command)
{
    std::string out;
    // Only the command's stdout is read; stderr reaches the pipe only if the command line
    // redirects it.
    FILE* pipe = popen(command.c_str(), "r");
    // If popen fails, an empty string comes back, so output comparisons fail instead of crashing.
    if (!pipe)
        return out;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    // pclose waits for the child, and its status is dropped; callers that need the exit code run
    // the command again through ExitCode.
    pclose(pipe);
    return out;
}

// Builds a container from a manifest; the exit code of xrfc.
int Compile(const std::string& name, const std::string& manifest)
{
    WriteText(Scratch(name + ".txt"), manifest);
    // Both paths are single-quoted for the shell. The output always lands next to the manifest as
    // NAME.xrf, overwriting the result of the previous call with that name.
    return ExitCode(kXrfc + " '" + Scratch(name + ".txt") + "' '" + Scratch(name + ".xrf") + "'");
}

} // namespace

TEST(Xrfc, PlaceholderContainerOfTheBuild)
{
    CXRFile file;
    // VTPlus.xrf is the container the build itself compiles, so this test checks xrfc's output as
    // the application gets it.
    ASSERT_EQ(file.Open(std::string(VT_BINARY_DIR) + "/app/VTPlus.xrf"), CXRFile::Ok);
    std::shared_ptr<CKXDibObject> piece;
    ASSERT_EQ(file.LoadObjectOf<CKXDibObject>("PlaceholderPiece", piece), CXRFile::Ok);
    const CKXDib& dib = piece->Dib();
    ASSERT_EQ(dib.GetWidth(), 8);
    ASSERT_EQ(dib.GetHeight(), 8);
    ASSERT_EQ(dib.GetBitsPerPixel(), 32);
    // The PNG's top-left corner pixel is dark blue (R 40, G 60, B 90) and
    // opaque; inside it is light and half transparent, with one fully
    // transparent pixel at (3, 3) from the top. Rows are bottom-up.
    auto pixel = [&](int x, int yFromTop) {
        // GetRow counts rows from the bottom. With height 8, yFromTop 0 reads row 7, and 4 * x
        // steps over 4 bytes per pixel at 32 bits.
        const uint8_t* p = dib.GetRow(dib.GetHeight() - 1 - yFromTop) + 4 * x;
        return std::vector<uint8_t>(p, p + 4);
    };
    // Pixels are stored blue, green, red, alpha, so R 40, G 60, B 90 reads back as 90, 60, 40.
    EXPECT_EQ(pixel(0, 0), (std::vector<uint8_t> { 90, 60, 40, 255 }));
    EXPECT_EQ(pixel(2, 3), (std::vector<uint8_t> { 230, 210, 200, 128 }));
    EXPECT_EQ(pixel(3, 3)[3], 0);
    // The pixel just below (3, 3) is half transparent again, which shows only that one pixel is
    // cleared.
    EXPECT_EQ(pixel(3, 4)[3], 128);

    std::shared_ptr<CWndInfo> wnd;
    ASSERT_EQ(file.LoadObjectOf<CWndInfo>("PlaceholderWnd", wnd), CXRFile::Ok);
    EXPECT_EQ(wnd->m_nWidth, 800);
    // The image list keeps the names exactly as written; they are not resolved to entries.
    EXPECT_EQ(wnd->m_listImages, (std::vector<std::string> { "PlaceholderPiece", "PlaceholderFont" }));
}

TEST(Xrfc, EveryKindOfEntry)
{
    // The 3000 repeated characters give gzip something to shrink. A one-character value with gzip
    // is refused in BadManifestsAreRefused.
    WriteText(Scratch("long.txt"), std::string(3000, 'x') + " and the end");
    // The length is passed explicitly because the literal contains NUL bytes that would otherwise
    // end the string.
    WriteText(Scratch("click.wav"), std::string("RIFF\x04\0\0\0WAVE", 12));
    // Each line is KIND NAME PACKER followed by key=value pairs; the packer may be a name or a
    // number, as with 5 for the font. The C++ escapes leave \" and \n in the manifest, and xrfc
    // turns those into a quote and a newline.
    const std::string manifest =
        "# comment line\n"
        "\n"
        "text  IDS_QUOTED  stored  value=\"Say \\\"cheese\\\"\\nplease\"\n"
        "text  IDS_FILE    gzip    file=xrfc_long.txt\n"
        "raw   WAV_CLICK   stored  file=xrfc_click.wav\n"
        "wnd   HRButton    lzw3    text=Go title=T rect=10,-20,30,40 user1=0xFFFFFFFF images=a,b,,d sounds=WAV_CLICK\n"
        "font  Font        5       face=\"DejaVu Sans\" height=-11 weight=700 italic=1 color=0x80FF0000 smooth=0\n";
    ASSERT_EQ(Compile("kinds", manifest), 0);

    CXRFile file;
    ASSERT_EQ(file.Open(Scratch("kinds.xrf")), CXRFile::Ok);
    std::string text;
    ASSERT_EQ(file.LoadText("IDS_QUOTED", text), CXRFile::Ok);
    EXPECT_EQ(text, "Say \"cheese\"\nplease");
    ASSERT_EQ(file.LoadText("IDS_FILE", text), CXRFile::Ok);
    EXPECT_EQ(text, std::string(3000, 'x') + " and the end");

    const uint8_t* bytes = nullptr;
    // packer starts at 9 so that a GetRaw that never writes it cannot pass the check for 0.
    uint32_t packer = 9, size = 0;
    ASSERT_EQ(file.GetRaw("WAV_CLICK", bytes, packer, size), CXRFile::Ok);
    // The packer "stored" is number 0.
    EXPECT_EQ(packer, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), std::string("RIFF\x04\0\0\0WAVE", 12));

    std::shared_ptr<CWndInfo> wnd;
    ASSERT_EQ(file.LoadObjectOf<CWndInfo>("HRButton", wnd), CXRFile::Ok);
    EXPECT_EQ(wnd->m_strText, "Go");
    // The second value of rect, -20, lands in m_nTop, and the fourth, 40, in m_nHeight.
    EXPECT_EQ(wnd->m_nTop, -20);
    EXPECT_EQ(wnd->m_nHeight, 40);
    // 0xFFFFFFFF is accepted as hex and keeps all 32 bits.
    EXPECT_EQ(wnd->m_dwUser1, 0xFFFFFFFFu);
    // An empty item between two commas is kept as an empty name rather than skipped.
    EXPECT_EQ(wnd->m_listImages, (std::vector<std::string> { "a", "b", "", "d" }));
    EXPECT_EQ(wnd->m_listSounds, (std::vector<std::string> { "WAV_CLICK" }));

    std::shared_ptr<CKXFont> font;
    ASSERT_EQ(file.LoadObjectOf<CKXFont>("Font", font), CXRFile::Ok);
    EXPECT_EQ(font->FaceName(), "DejaVu Sans");
    EXPECT_EQ(font->m_logFont.height, -11);
    EXPECT_EQ(font->m_logFont.italic, 1);
    EXPECT_EQ(font->m_crText, 0x80FF0000u);
    EXPECT_EQ(font->m_bSmooth, 0);
    // The manifest never sets shadow, so this 1 is the value a font gets by default.
    EXPECT_EQ(font->m_bShadow, 1);
}

TEST(Xrfc, BadManifestsAreRefused)
{
    // Each case pairs a description for the trace with a manifest that xrfc must reject with exit
    // code 1.
    const char* cases[][2] = {
        { "unknown kind", "bitmap A stored file=x.png\n" },
        { "unknown packer", "text A lzma value=x\n" },
        { "packer 16", "text A 16 value=x\n" },
        { "missing packer", "text A\n" },
        { "unknown key", "text A stored valu=x\n" },
        { "text without value", "text A stored\n" },
        { "unclosed quote", "text A stored value=\"x\n" },
        { "name twice", "text A stored value=x\ntext A stored value=y\n" },
        { "number out of range", "font F stored italic=256\n" },
        { "not a number", "wnd W stored left=ten\n" },
        { "short rect", "wnd W stored rect=1,2,3\n" },
        { "missing file", "raw R stored file=no-such.wav\n" },
        { "not a png", "dib D stored file=xrfc_bad.txt\n" },
        { "gzip cannot shrink", "text A gzip value=x\n" },
        { "face name too long", "font F stored face=\"0123456789012345678901234567890123\"\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        // Every case reuses the same bad.txt and bad.xrf, and each Compile rewrites them.
        EXPECT_EQ(Compile("bad", c[1]), 1);
    }
    // A single argument makes xrfc print its help and exit 0, while no argument at all exits with
    // 2.
    EXPECT_EQ(ExitCode(kXrfc + " only-one-argument"), 0); // the help text
    EXPECT_EQ(ExitCode(kXrfc), 2);
}

TEST(Vtptool, XrfAndUnpackCommands)
{
    // The entries are written B, A, W, so the sorted listing below shows that list reorders them.
    ASSERT_EQ(Compile("tool", "text B lzss value=\"bee bee bee bee\"\ntext A stored value=a\nwnd W lzw0 text=w\n"), 0);
    const std::string xrf = "'" + Scratch("tool.xrf") + "'";
    // name kind packer size, sorted by name (the packed sizes vary).
    const std::string list = Output(kVtptool + " xrf list " + xrf);
    // "a" lists as size 2 because the stored text carries a one-byte length before its characters,
    // as the unpack check below shows for B. A has kind 3 and packer 0 (stored).
    EXPECT_EQ(list.substr(0, 8), "A 3 0 2\n");
    // B is kind 3 with packer 1 (lzss); its packed size varies, so only the prefix up to it is
    // checked.
    EXPECT_EQ(list.substr(8, 6), "B 3 1 ");
    // W, a window with packer lzw0, lists as kind 2 and packer 2. It follows B's variable-width
    // size, so it is searched for rather than cut out at an offset.
    EXPECT_NE(list.find("\nW 2 2 "), std::string::npos);
    EXPECT_EQ(Output(kVtptool + " xrf text " + xrf + " B"), "bee bee bee bee\n");
    EXPECT_EQ(Output(kVtptool + " xrf class " + xrf + " W"), "CWndInfo\n");

    struct Case {
        const char* args;
        int code;
    };
    const Case cases[] = {
        { "xrf text XRF b", 16 }, { "xrf class XRF A", 17 }, { "xrf text XRF W", 17 }, { "xrf text XRF ''", 1 },
        { "xrf list NOFILE", 10 }, { "xrf list", 64 }, { "xrf show XRF", 64 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string args = c.args;
        // XRF becomes the quoted container path, and NOFILE a scratch path that was never created.
        if (auto at = args.find("XRF"); at != std::string::npos)
            args.replace(at, 3, xrf);
        if (auto at = args.find("NOFILE"); at != std::string::npos)
            args.replace(at, 6, Scratch("none.xrf"));
        EXPECT_EQ(ExitCode(kVtptool + " " + args), c.code);
    }

    // unpack: the stored bytes of B (packer 1) come back as the text field.
    CXRFile file;
    ASSERT_EQ(file.Open(Scratch("tool.xrf")), CXRFile::Ok);
    const uint8_t* bytes = nullptr;
    uint32_t packer = 0, size = 0;
    ASSERT_EQ(file.GetRaw("B", bytes, packer, size), CXRFile::Ok);
    // The packed bytes of B are written out as they sit in the container, so that vtptool can
    // unpack them on its own.
    std::ofstream(Scratch("b.lzss"), std::ios::binary).write(reinterpret_cast<const char*>(bytes), size);
    EXPECT_EQ(ExitCode(kVtptool + " unpack 1 '" + Scratch("b.lzss") + "' '" + Scratch("b.out") + "'"), 0);
    std::ifstream in(Scratch("b.out"), std::ios::binary);
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 0x0F is 15, the length of "bee bee bee bee". This is the same length byte that makes "a"
    // list as size 2.
    EXPECT_EQ(out, std::string("\x0F") + "bee bee bee bee");
    // The LZSS bytes fed to packer 2 fail with 17, packer 20 is a usage error, and a missing input
    // file gives 15.
    EXPECT_EQ(ExitCode(kVtptool + " unpack 2 '" + Scratch("b.lzss") + "' '" + Scratch("b.out") + "'"), 17);
    EXPECT_EQ(ExitCode(kVtptool + " unpack 20 '" + Scratch("b.lzss") + "' '" + Scratch("b.out") + "'"), 64);
    EXPECT_EQ(ExitCode(kVtptool + " unpack 1 '" + Scratch("none") + "' '" + Scratch("b.out") + "'"), 15);
    EXPECT_EQ(ExitCode(kVtptool + " unpack x a b"), 64);
}

namespace {

// A small resource tree: a root manifest globbing two area fragments, each
// with its own files, one with a text table.
struct ResourceTree {
    // One tree per test process: ctest runs the tests that use it side by
    // side, and one would delete the other's files.
    std::string root = Scratch("tree_" + std::to_string(::getpid()));

    // Tests in one process share a pid and so a root; ErrorsNameTheFragmentAndLine builds a new
    // tree per case, and remove_all drops the previous case's rewritten files.
    ResourceTree()
    {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "/a/art");
        std::filesystem::create_directories(root + "/b");
        std::filesystem::create_directories(root + "/nofragment");
        Write("manifest.txt", "# root\ninclude */manifest.txt\n");
        // Paths in a fragment are relative to that fragment's directory, so art/half.svg means
        // a/art/half.svg. The width and height give the size the SVG is drawn at.
        Write("a/manifest.txt",
            "dib  Half  lzss  file=art/half.svg width=40 height=20\n"
            "texts texts.txt\n");
        Write("a/art/half.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2' viewBox='0 0 4 2'>"
            "<rect x='0' y='0' width='2' height='2' fill='#ff0000'/>"
            "<rect x='2' y='0' width='2' height='2' fill='#0000ff' fill-opacity='0.5'/></svg>\n");
        Write("a/texts.txt",
            "# texts of area a\n"
            "IDS_ONE\tThe first text.\n"
            "\n"
            "IDS_TWO     Two lines:\\nthe second, with a tab\\there and a backslash \\\\.   \n"
            "IDS_UTF8 Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 fine\n"
            "\"Key with blanks\"  quoted key\n");
        Write("b/manifest.txt", "text  IDS_B  stored  value=\"from b\"\n");
    }
    void Write(const std::string& path, const std::string& text) const { WriteText(root + "/" + path, text); }
    // xrfc's exit code and what it printed on stderr.
    int Compile(const std::string& out, std::string* message = nullptr) const
    {
        // Passing a message runs xrfc twice: once with "2>&1 >/dev/null", which sends stderr into
        // the pipe and drops stdout, and once more for the exit code.
        const std::string command = kXrfc + " '" + root + "/manifest.txt' '" + out + "'";
        if (message)
            *message = Output(command + " 2>&1 >/dev/null");
        return ExitCode(command);
    }
};

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file reads as an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(Xrfc, FragmentsTextTablesAndSvgMergeIntoOneContainer)
{
    ResourceTree tree;
    const std::string out = Scratch("tree_" + std::to_string(::getpid()) + ".xrf");
    ASSERT_EQ(tree.Compile(out), 0);
    CXRFile file;
    ASSERT_EQ(file.Open(out), CXRFile::Ok);
    // Five entries and the drawing again at twice its size.
    EXPECT_EQ(file.Entries().size(), 6u + 1u);

    std::string text;
    ASSERT_EQ(file.LoadText("IDS_ONE", text), CXRFile::Ok);
    EXPECT_EQ(text, "The first text.");
    ASSERT_EQ(file.LoadText("IDS_TWO", text), CXRFile::Ok);
    EXPECT_EQ(text, "Two lines:\nthe second, with a tab\there and a backslash \\.");
    ASSERT_EQ(file.LoadText("IDS_UTF8", text), CXRFile::Ok);
    EXPECT_EQ(text, "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 fine");
    ASSERT_EQ(file.LoadText("Key with blanks", text), CXRFile::Ok);
    EXPECT_EQ(text, "quoted key");
    ASSERT_EQ(file.LoadText("IDS_B", text), CXRFile::Ok);
    EXPECT_EQ(text, "from b");

    // The 4 x 2 drawing scaled to 40 x 20: opaque red on the left half, blue
    // at half opacity (straight alpha) on the right.
    std::shared_ptr<CKXDibObject> half;
    ASSERT_EQ(file.LoadObjectOf<CKXDibObject>("Half", half), CXRFile::Ok);
    const CKXDib& dib = half->Dib();
    ASSERT_EQ(dib.GetWidth(), 40);
    ASSERT_EQ(dib.GetHeight(), 20);
    ASSERT_EQ(dib.GetBitsPerPixel(), 32);
    auto pixel = [&](int x, int yFromTop) {
        const uint8_t* p = dib.GetRow(dib.GetHeight() - 1 - yFromTop) + 4 * x;
        return std::vector<int>(p, p + 4);
    };
    // At BGRA order, opaque red is 0, 0, 255, 255. (19, 19) is the last column of the left half in
    // the bottom row, so scaling must not blend the two halves there.
    EXPECT_EQ(pixel(3, 2), (std::vector<int> { 0, 0, 255, 255 }));
    EXPECT_EQ(pixel(19, 19), (std::vector<int> { 0, 0, 255, 255 }));
    // With straight alpha the blue channel stays near 255 while alpha is near 128; premultiplied
    // values would have put blue near 128 as well.
    const auto blue = pixel(30, 10);
    EXPECT_NEAR(blue[0], 255, 2);
    EXPECT_NEAR(blue[3], 128, 1);

    // Twice the size, drawn from the SVG (not enlarged): 80 x 40, deflated.
    std::shared_ptr<CKXDibObject> twice;
    ASSERT_EQ(file.LoadObjectOf<CKXDibObject>("Half@2x", twice), CXRFile::Ok);
    EXPECT_EQ(twice->Dib().GetWidth(), 80);
    EXPECT_EQ(twice->Dib().GetHeight(), 40);
    // Half is declared with lzss, yet its double-size copy is packed with packer 6.
    for (const auto& [name, entry] : file.Entries())
        if (name == "Half@2x")
            EXPECT_EQ(entry.m_packer, 6u);
}

TEST(Xrfc, SingleSizeLeavesTheDoubleSizePicturesOut)
{
    ResourceTree tree;
    const std::string out = Scratch("single_" + std::to_string(::getpid()) + ".xrf");
    // --single-size drops Half@2x, leaving the six declared entries.
    ASSERT_EQ(ExitCode(kXrfc + " --single-size '" + tree.root + "/manifest.txt' '" + out + "'"), 0);
    CXRFile file;
    ASSERT_EQ(file.Open(out), CXRFile::Ok);
    EXPECT_EQ(file.Entries().size(), 6u);
}

TEST(Xrfc, SameSourcesGiveTheSameBytes)
{
    ResourceTree tree;
    ASSERT_EQ(tree.Compile(Scratch("same1.xrf")), 0);
    ASSERT_EQ(tree.Compile(Scratch("same2.xrf")), 0);
    const std::string first = FileBytes(Scratch("same1.xrf"));
    // The size check keeps two empty or truncated outputs from passing as equal.
    EXPECT_GT(first.size(), 100u);
    EXPECT_TRUE(first == FileBytes(Scratch("same2.xrf")));
}

TEST(Xrfc, ErrorsNameTheFragmentAndLine)
{
    struct Case {
        const char* what;
        const char* file;     // rewritten in the tree
        const char* text;
        const char* expected; // in the message, with ROOT for the tree
    };
    const Case cases[] = {
        { "missing svg", "b/manifest.txt", "\ndib Pic stored file=gone.svg width=4 height=4\n", "ROOT/b/manifest.txt:2: Pic: ROOT/b/gone.svg" },
        { "missing sound", "b/manifest.txt", "raw WAV_X stored file=x.wav\n", "ROOT/b/manifest.txt:1: WAV_X: ROOT/b/x.wav" },
        { "missing text table", "b/manifest.txt", "# t\ntexts nothing.txt\n", "ROOT/b/manifest.txt:2: ROOT/b/nothing.txt" },
        { "name in two fragments", "b/manifest.txt", "text Half stored value=x\n",
            "ROOT/b/manifest.txt:1: \"Half\" is defined twice (first at ROOT/a/manifest.txt:1)" },
        { "name in a table and a fragment", "b/manifest.txt", "text IDS_UTF8 stored value=x\n",
            "ROOT/b/manifest.txt:1: \"IDS_UTF8\" is defined twice (first at ROOT/a/texts.txt:5)" },
        { "name twice in a table", "a/texts.txt", "IDS_ONE x\nIDS_ONE y\n", "ROOT/a/texts.txt:2: \"IDS_ONE\" is defined twice" },
        { "malformed fragment line", "b/manifest.txt", "text\n", "ROOT/b/manifest.txt:1: expected KIND NAME PACKER" },
        { "malformed table line", "a/texts.txt", "IDS_ONE x\n  IDS_LATE indented\n", "ROOT/a/texts.txt:2: a line starts with its key" },
        { "table key without text", "a/texts.txt", "IDS_ONE x\nIDS_EMPTY\n", "ROOT/a/texts.txt:2: \"IDS_EMPTY\" has no text" },
        { "table text not UTF-8", "a/texts.txt", "IDS_ONE caf\xE9\n", "ROOT/a/texts.txt:1: \"IDS_ONE\" is not UTF-8" },
        { "svg without size", "b/manifest.txt", "dib P stored file=../a/art/half.svg\n", "ROOT/b/manifest.txt:1: P: " },
        { "not an svg", "b/manifest.txt", "dib P stored file=manifest.txt.svg width=2 height=2\n", "not a readable SVG" },
        { "include of a missing file", "b/manifest.txt", "include ../c/manifest.txt\n", "ROOT/b/manifest.txt:1: ROOT/c/manifest.txt: no such fragment" },
        { "include loop", "b/manifest.txt", "include manifest.txt\n", "include each other more than" },
        { "unknown packer for the double size", "b/manifest.txt",
            "dib P stored file=../a/art/half.svg width=4 height=2 packer2x=zip\n",
            "ROOT/b/manifest.txt:1: P: packer2x=\"zip\" is no packer" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceTree tree;
        tree.Write(c.file, c.text);
        // This non-SVG file is written after the case's rewrite, so the "not an svg" case always
        // finds it.
        tree.Write("b/manifest.txt.svg", "this is not a drawing");
        std::string message;
        EXPECT_EQ(tree.Compile(Scratch("bad.xrf"), &message), 1);
        std::string expected = c.expected;
        // Every ROOT is replaced, since one message may name two files in the tree.
        for (size_t at; (at = expected.find("ROOT")) != std::string::npos;)
            expected.replace(at, 4, tree.root);
        EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
}
