// vtptool: project files, resource containers and exports from the shell.

#include <cstdio>
#include <cstring>

#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"

static int RunVersion(const CommandArgs&)
{
    std::printf("vtptool 0.1.0\n");
    return 0;
}

const std::vector<Command>& AllCommands()
{
    static const std::vector<Command> commands = {
        { "version", "", "print the version", RunVersion },
        { "info", "FILE.vtp", "describe a project file as one JSON object; exit code = project status", RunInfo },
        { "resave", "IN.vtp OUT.vtp", "load a project file and save it again; exit code = project status", RunResave },
        { "mail",
          "--server HOST[:PORT] --from ADDR --to ADDR --body-file F [--cc LIST] [--subject S] [--name NAME] "
          "[--attach FILE [--type T]] [--security none|starttls|tls] [--user U --password-file P] [--ca-file PEM] "
          "[--helo NAME]",
          "send one message; exit code = result (100 for results above 125), settings from \"E-Mail\"", RunMail },
        { "render",
          "IN.vtp|IN.glb OUT.png [--size WxH] [--keyframe N] [--effect TYPE --amount P] [--light PRESET STRENGTH] "
          "[--rotate X Y] [--device software|accelerated] [--cull CCW|CW|NONE] [--texture IMAGE]",
          "render one frame off-screen (no display needed)", RunRender },
        { "import-glb", "IN.glb TEXTURE OUT.vtp [--texture-size N]", "make a project from a glTF binary mesh and a texture image",
          RunImportGlb },
        { "build", "--front F.png --side S.png [--hints H.txt] [--hair-front M.png --hair-side M.png] [--curve-width 0|1|2] OUT.vtp",
          "the same as build-head, with the photos named", RunBuild },
        { "build-head", "FRONT.png SIDE.png OUT.vtp [--hints H.txt] [--hair-front M.png --hair-side M.png] [--curve-width 0|1|2]",
          "build a textured head from a front and a left-facing side photo (nose and ears from the hints, else placed from the photos)", RunBuildHead },
        { "keyframe", "IN.vtp OUT.vtp SLOT [--keyframe N] [--effect TYPE --amount P] [--light PRESET STRENGTH] [--rotate X Y] [--zoom Z]",
          "pose the head and store the pose, with its thumbnail, as keyframe SLOT (1-16)", RunKeyframe },
        { "export-vrml", "IN.vtp OUT.wrl [--keyframe N] [--effect TYPE --amount P]",
          "the head as a gzip-compressed VRML97 world, texture at 256 x 256; exit code = error code", RunExportVrml },
        { "export-gltf", "IN.vtp OUT.glb [--keyframe N] [--effect TYPE --amount P] [--texture-size 512|1024]",
          "the head as glTF 2.0 binary, texture embedded as PNG, metres (0.25 m tall), y up; exit code = error code",
          RunExportGltf },
        { "export-obj", "IN.vtp OUT.obj [--keyframe N] [--effect TYPE --amount P] [--texture-size 512|1024]",
          "the head as OBJ with OUT.mtl and OUT.png beside it, metres, y up; exit code = error code", RunExportObj },
        { "fit-report", "IN.vtp", "measure the head against the project's photos (silhouette, outline, texture, nose, crown) as JSON",
          RunFitReport },
        { "contact-sheet", "IN.vtp OUT.png", "the photos next to the head lit at three quarters, from the side and from behind",
          RunContactSheet },
        { "view", "IN.vtp [--steps N]", "show a project in the 3D window and play its keyframes (needs a display)",
          RunView },
        { "xrf", "list|text|class|check|png FILE [NAME [OUT]]", "list or check a resource container, print a text or an object's class, save a bitmap", RunXrf },
        { "clips", "PROJECT.vtp WHOOSH.wav FOLDER", "write the room transition clips (three sizes, every pair of rooms)", RunClips },
        { "progress-frames", "PROJECT.vtp FOLDER", "render the progress display's turning-head pictures and their manifest", RunProgressFrames },
        { "skin-demo", "CONTAINER RECORD OUT.png",
          "compose a small skinned room (RECORD and its Label, Button1-3, Caption, Slider, Progress records) into a picture",
          RunSkinDemo },
        { "dialog-demo", "OUT_DIR [CONTAINER.xrf | FRAGMENT.txt]",
          "compose the message boxes, a menu, a tooltip, the splash and the help overlay into PNGs", RunDialogDemo },
        { "unpack", "PACKER IN OUT", "unpack a stored block with packer number PACKER (0..15)", RunUnpack },
        { "export-video",
          "IN.vtp OUT.avi|.mp4|.webm|.gif [--size WxH] [--fps F] [--codec FOURCC|0] [--depth 8|16|24|32] "
          "[--steps S] [--quality Q] [--software]",
          "the keyframe animation as a video (settings from \"Video\"); exit code = result code", RunExportVideo },
        { "convert", "IN OUT [--quality 2..255] [--bmp32]",
          "read an image file and write it in the format of OUT's extension; exit code = loader result", RunConvert },
        { "pictograms", "HEAD.glb TEXTURE OUTDIR",
          "render the Ziruruz room's effect and light buttons and progress frames from a head (PNG files and a manifest fragment)",
          RunPictograms },
        { "print", "IN.vtp OUT.pdf [--keyframe N] [--fit] [--centre]",
          "print the head's view on one A4 page at 300 dpi into a PDF file; exit code 0 printed, 1 failed", RunPrint },
        { "thumbnail", "IN.vtp OUT.png SIZE",
          "the project's picture for file managers (first keyframe's thumbnail, else the head), longer side SIZE", RunThumbnail },
        { "scan", "[--device NAME] [--dpi N] [--gray] [--option NAME=VALUE]... OUT | --list",
          "acquire one picture from a scanner (SANE) and save it; exit code = loader result", RunScan },
    };
    return commands;
}

static void PrintHelp(FILE* out)
{
    std::fprintf(out, "usage: vtptool COMMAND [ARGS...]\n\nCommands:\n");
    for (const Command& c : AllCommands()) {
        std::string left = std::string(c.name) + (*c.usage ? " " : "") + c.usage;
        std::fprintf(out, "  %-36s %s\n", left.c_str(), c.summary);
    }
    std::fprintf(out, "\n  --help                               show this text\n");
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintHelp(stderr);
        return kUsageExit;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        PrintHelp(stdout);
        return 0;
    }
    for (const Command& c : AllCommands()) {
        if (!std::strcmp(argv[1], c.name))
            return Diagnostics::Run(c, CommandArgs(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "vtptool: unknown command '%s' (see vtptool --help)\n", argv[1]);
    return kUsageExit;
}
