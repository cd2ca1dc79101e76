// The resource compiler and the container subcommands of vtptool, run as
// the build runs them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

#include "container/CKXDibObject.h"
#include "container/CKXFont.h"
#include "container/CWndInfo.h"
#include "container/CXRFile.h"

namespace {

const std::string kXrfc = std::string(VT_BINARY_DIR) + "/tools/xrfc/xrfc";
const std::string kVtptool = std::string(VT_BINARY_DIR) + "/tools/vtptool";

std::string Scratch(const std::string& name)
{
    return std::string(VT_TEST_SCRATCH_DIR) + "/xrfc_" + name;
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Runs a command line; the exit code, with stderr dropped.
int ExitCode(const std::string& command)
{
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Output(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Builds a container from a manifest; the exit code of xrfc.
int Compile(const std::string& name, const std::string& manifest)
{
    WriteText(Scratch(name + ".txt"), manifest);
    return ExitCode(kXrfc + " '" + Scratch(name + ".txt") + "' '" + Scratch(name + ".xrf") + "'");
}

} // namespace

TEST(Xrfc, PlaceholderContainerOfTheBuild)
{
    CXRFile file;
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
        const uint8_t* p = dib.GetRow(dib.GetHeight() - 1 - yFromTop) + 4 * x;
        return std::vector<uint8_t>(p, p + 4);
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<uint8_t> { 90, 60, 40, 255 }));
    EXPECT_EQ(pixel(2, 3), (std::vector<uint8_t> { 230, 210, 200, 128 }));
    EXPECT_EQ(pixel(3, 3)[3], 0);
    EXPECT_EQ(pixel(3, 4)[3], 128);

    std::shared_ptr<CWndInfo> wnd;
    ASSERT_EQ(file.LoadObjectOf<CWndInfo>("PlaceholderWnd", wnd), CXRFile::Ok);
    EXPECT_EQ(wnd->m_nWidth, 800);
    EXPECT_EQ(wnd->m_listImages, (std::vector<std::string> { "PlaceholderPiece", "PlaceholderFont" }));
}

TEST(Xrfc, EveryKindOfEntry)
{
    WriteText(Scratch("long.txt"), std::string(3000, 'x') + " and the end");
    WriteText(Scratch("click.wav"), std::string("RIFF\x04\0\0\0WAVE", 12));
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
    uint32_t packer = 9, size = 0;
    ASSERT_EQ(file.GetRaw("WAV_CLICK", bytes, packer, size), CXRFile::Ok);
    EXPECT_EQ(packer, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), std::string("RIFF\x04\0\0\0WAVE", 12));

    std::shared_ptr<CWndInfo> wnd;
    ASSERT_EQ(file.LoadObjectOf<CWndInfo>("HRButton", wnd), CXRFile::Ok);
    EXPECT_EQ(wnd->m_strText, "Go");
    EXPECT_EQ(wnd->m_nTop, -20);
    EXPECT_EQ(wnd->m_nHeight, 40);
    EXPECT_EQ(wnd->m_dwUser1, 0xFFFFFFFFu);
    EXPECT_EQ(wnd->m_listImages, (std::vector<std::string> { "a", "b", "", "d" }));
    EXPECT_EQ(wnd->m_listSounds, (std::vector<std::string> { "WAV_CLICK" }));

    std::shared_ptr<CKXFont> font;
    ASSERT_EQ(file.LoadObjectOf<CKXFont>("Font", font), CXRFile::Ok);
    EXPECT_EQ(font->FaceName(), "DejaVu Sans");
    EXPECT_EQ(font->m_logFont.height, -11);
    EXPECT_EQ(font->m_logFont.italic, 1);
    EXPECT_EQ(font->m_crText, 0x80FF0000u);
    EXPECT_EQ(font->m_bSmooth, 0);
    EXPECT_EQ(font->m_bShadow, 1);
}

TEST(Xrfc, BadManifestsAreRefused)
{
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
        EXPECT_EQ(Compile("bad", c[1]), 1);
    }
    EXPECT_EQ(ExitCode(kXrfc + " only-one-argument"), 0); // the help text
    EXPECT_EQ(ExitCode(kXrfc), 2);
}

TEST(Vtptool, XrfAndUnpackCommands)
{
    ASSERT_EQ(Compile("tool", "text B lzss value=\"bee bee bee bee\"\ntext A stored value=a\nwnd W lzw0 text=w\n"), 0);
    const std::string xrf = "'" + Scratch("tool.xrf") + "'";
    // name kind packer size, sorted by name (the packed sizes vary).
    const std::string list = Output(kVtptool + " xrf list " + xrf);
    EXPECT_EQ(list.substr(0, 8), "A 3 0 2\n");
    EXPECT_EQ(list.substr(8, 6), "B 3 1 ");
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
    std::ofstream(Scratch("b.lzss"), std::ios::binary).write(reinterpret_cast<const char*>(bytes), size);
    EXPECT_EQ(ExitCode(kVtptool + " unpack 1 '" + Scratch("b.lzss") + "' '" + Scratch("b.out") + "'"), 0);
    std::ifstream in(Scratch("b.out"), std::ios::binary);
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(out, std::string("\x0F") + "bee bee bee bee");
    EXPECT_EQ(ExitCode(kVtptool + " unpack 2 '" + Scratch("b.lzss") + "' '" + Scratch("b.out") + "'"), 2);
    EXPECT_EQ(ExitCode(kVtptool + " unpack 20 '" + Scratch("b.lzss") + "' '" + Scratch("b.out") + "'"), 2);
    EXPECT_EQ(ExitCode(kVtptool + " unpack 1 '" + Scratch("none") + "' '" + Scratch("b.out") + "'"), 10);
    EXPECT_EQ(ExitCode(kVtptool + " unpack x a b"), 64);
}
