// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/vtptool/CommandHelp.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Each line is an option with its values, a tab, then what it means; PrintCommandHelp and
// PrintCommandManual split every line at its first tab. This is a std::string, not a const char*,
// so render can append it to its literal options with + and keyframe can use it as its whole
// options text.
const std::string kSceneOptions =
    "--keyframe N\tpose from keyframe N (1..16)\n"
    "--effect NAME|N\ta shape effect, by name or number (vtptool list effects)\n"
    "--amount P\tthe effect's strength in percent, 0..100 (default 100)\n"
    "--light NAME|N STRENGTH\ta light preset, by name or number (vtptool list lights), and its strength in percent, 0..100; neutral, the default light, is the same at any strength\n"
    "--rotate X Y\tturn the head X and Y degrees, -360..360 each\n"
    "--zoom Z\tZ times closer than the default view, 0.01..100, towards the face's centre (1: the head fills the frame, 0.5: half as large)\n";

// A subset of kSceneOptions: only the lines that change the head's shape. It is a const char*, so
// export-vrml wraps it in std::string before it appends its own lines.
const char* const kShapeOptions =
    "--keyframe N\tshape from keyframe N (1..16)\n"
    "--effect NAME|N\ta shape effect, by name or number (vtptool list effects)\n"
    "--amount P\tthe effect's strength in percent, 0..100 (default 100)\n";

// The statuses every command shares: the result code of what failed.
const char* const kResult = "any other status is the result code of what failed, the same in every command: 3 the input "
                            "cannot be used (a project without a head), 9 not enough memory, 10 the disk is full "
                            "(also behind standard output), 12 an output could not be written for another reason "
                            "(said), 13 an input is too large, 14 the output's folder does not exist, 15 an input "
                            "cannot be opened (missing, a folder, a pipe), 17 an input is damaged or of another kind "
                            "(a vertex far outside any head too), 18 the output is one of the inputs or a name the "
                            "folder cannot take, 19 the output is read-only";
// export-obj uses this as its whole exit text. export-gltf writes the same words inline, because
// its text has to start with status 4 first.
const char* const kCompanionResult = "18 also when a file beside the output exists and --force was not given; any other "
                                     "status is the result code of what failed, as for every command (vtptool --help)";

// Each entry holds the name, usage, summary, options, example and exits. The overview keeps this
// order within each of its two groups. An empty usage leaves no trailing space in the synopsis,
// empty options drop the Options heading, and empty exits leave only the common statuses. FindHelp
// returns the first entry whose name matches, so a repeated name would hide every later entry. No
// exits text ends with a full stop, because PrintCommandHelp adds one.
const std::vector<CommandHelp> s_help = {
    { "version", "", "Print the version.", "", "version", "" },
    { "help", "[COMMAND]", "Print the list of commands, or the help of one.", "", "help render", "" },
    { "list", "effects|lights|codecs|formats",
      "List the effect and light preset names with their numbers, the video compressors, or the output formats "
      "with their extensions.",
      "", "list effects", "" },
    { "info", "FILE.vtp", "Describe a project file as one JSON object on standard output.", "", "info head.vtp",
      "the project's status (0 loaded)" },
    { "resave", "IN.vtp OUT.vtp", "Load a project file and save it again.", "", "resave old.vtp new.vtp",
      "the project's status" },
    { "mail",
      "--server HOST[:PORT] --from ADDR --to ADDR --body-file F [OPTIONS]",
      "Send one message over SMTP; settings not given come from the \"E-Mail\" section.",
      "--server HOST[:PORT]\tthe SMTP server (port 25 unless given)\n"
      "--from ADDR\tthe sender's address\n"
      "--to ADDR\tthe recipient\n"
      "--body-file F\tthe message text, UTF-8\n"
      "--cc LIST\tcopies, addresses separated by commas\n"
      "--subject S\tthe subject line\n"
      "--name NAME\tthe sender's display name\n"
      "--attach FILE\tattach FILE\n"
      "--type T\tthe attachment's MIME type (default: from its extension)\n"
      "--security none|starttls|tls\thow the connection is protected (default none)\n"
      "--user U\tlog in as U\n"
      "--password-file P\tthe password, the first line of file P\n"
      "--ca-file PEM\ttrust the certificates in PEM\n"
      "--helo NAME\tthe name to greet the server with\n",
      "mail --server smtp.example.org:587 --security starttls --from me@example.org --to you@example.org "
      "--body-file note.txt --attach head.png",
      "the mail result (0 sent)" },
    { "render", "IN.vtp|IN.glb OUT.png|- [OPTIONS]",
      "Render one frame off-screen (no display needed) into an image file of any format vtptool list formats names "
      "for render, or as PNG to standard output for -. The head fills the picture unless a keyframe gives the view.",
      "--size WxH\tpicture size in pixels, 1..16384 each (default 453x331)\n"
      "--device software|accelerated\tthe renderer (default accelerated)\n"
      "--cull CCW|CW|NONE\twhich faces are hidden (default CCW)\n"
      "--texture IMAGE\tuse IMAGE as the texture\n"
      "--texture-size 512|1024|2048\tthe texture's side in pixels, baked again from the photos (default: the "
      "project's own texture, 256)\n" + kSceneOptions,
      "render head.vtp head.png --size 1024x1024 --texture-size 1024", kResult },
    { "import-glb", "IN.glb TEXTURE OUT.vtp [--texture-size N]",
      "Make a project from a glTF binary mesh and a texture image.",
      "--texture-size N\tthe stored texture's side in pixels, 8..2048 (default: the image's own size)\n", "import-glb head.glb skin.png head.vtp", kResult },
    { "build", "--front F.png --side S.png [OPTIONS] OUT.vtp", "Build a textured head from two photos (as build-head, with the photos named).",
      "--front F.png\tthe front photo\n"
      "--side S.png\tthe left-facing side photo\n"
      "--hints H.txt\tthe marked points (nose, ears ...)\n"
      "--hair-front M.png\tthe front photo's hair mask (with --hair-side)\n"
      "--hair-side M.png\tthe side photo's hair mask (with --hair-front)\n"
      "--curve-width 0|1|2\tthe outline curve's width (default 0)\n"
      "-q, --quiet\tno progress bar and no summary line (warnings stay)\n",
      "build --front me-front.png --side me-side.png --hints me.txt me.vtp", kResult },
    { "build-head", "FRONT.png SIDE.png OUT.vtp [OPTIONS]",
      "Build a textured head from a front and a left-facing side photo; nose and ears come from the hints, else "
      "they are placed from the photos.",
      "--hints H.txt\tthe marked points (nose, ears ...)\n"
      "--hair-front M.png\tthe front photo's hair mask (with --hair-side)\n"
      "--hair-side M.png\tthe side photo's hair mask (with --hair-front)\n"
      "--curve-width 0|1|2\tthe outline curve's width (default 0)\n"
      "-q, --quiet\tno progress bar and no summary line (warnings stay)\n",
      "build-head me-front.png me-side.png me.vtp --hints me.txt", kResult },
    { "keyframe", "IN.vtp OUT.vtp SLOT [OPTIONS]",
      "Pose the head and store the pose, with its thumbnail, as keyframe SLOT (1..16); the project's own head is "
      "kept as it was.", kSceneOptions,
      "keyframe head.vtp posed.vtp 2 --effect egg --rotate 0 30", kResult },
    { "export-vrml", "IN.vtp OUT.wrl|OUT.wrz|OUT.wrl.gz|- [OPTIONS]",
      "Write the head as a gzip-compressed VRML97 world, texture at 256 x 256 (- for standard output). With --animate "
      "the world plays the keyframes in a loop (a CoordinateInterpolator on a looping TimeSensor), starting from the "
      "first keyframe's shape; the camera and the lights stay as the world's own.",
      std::string(kShapeOptions)
          + "--animate\tplay the keyframes' shapes in a loop, at the playback speed (not with the options above)\n"
            "--steps N\tsteps of 50 ms from one keyframe to the next, 1..1000 (default 50, the room's default speed)\n",
      "export-vrml head.vtp head.wrl --animate", "4 nothing to play (--animate and the project has no keyframes); "
      "any other status is the result code of what failed, as for every command (vtptool --help)" },
    { "export-gltf", "IN.vtp OUT.glb|OUT.gltf|- [OPTIONS]",
      "Write the head as glTF 2.0 in metres (0.25 m tall), y up: OUT.glb one binary file with the texture inside, "
      "OUT.gltf JSON with OUT.bin and OUT.png beside it, - the binary form to standard output.",
      "--keyframe N\tshape from keyframe N (1..16)\n"
      "--effect NAME|N\ta shape effect, by name or number\n"
      "--amount P\tthe effect's strength in percent, 0..100 (default 100)\n"
      "--texture-size 512|1024|2048\tthe texture's side in pixels, baked again from the photos (default: the project's own texture, 256)\n"
      "--force\treplace OUT.bin and OUT.png when they exist (.gltf only)\n"
      "--morphs\tthe unmorphed head with the twenty shape effects as morph targets, named after them, at weight 0 (not "
      "with --keyframe, --effect, --amount)\n"
      "--animation\talso the keyframes as one looping animation of the morph weights and, when the keyframes hold "
      "one, the camera (implies --morphs); the light presets are not exported (glTF cannot express them) and the "
      "file's asset.extras says so\n"
      "--steps N\tsteps of 50 ms from one keyframe to the next, 1..1000 (default 50, the room's default speed)\n",
      "export-gltf head.vtp head.glb --animation", "4 nothing to play (--animation and the project has no "
      "keyframes); 18 also when a file beside the output exists and --force was not given; any other status is the "
      "result code of what failed, as for every command (vtptool --help)" },
    { "export-obj", "IN.vtp OUT.obj [OPTIONS]",
      "Write the head as OBJ with OUT.mtl and OUT.png beside it, in metres, y up.",
      "--keyframe N\tshape from keyframe N (1..16)\n"
      "--effect NAME|N\ta shape effect, by name or number\n"
      "--amount P\tthe effect's strength in percent, 0..100 (default 100)\n"
      "--texture-size 512|1024|2048\tthe texture's side in pixels, baked again from the photos (default: the project's own texture, 256)\n"
      "--force\treplace OUT.mtl and OUT.png when they exist\n",
      "export-obj head.vtp head.obj", kCompanionResult },
    { "fit-report", "IN.vtp [--against FRONT SIDE] [--outline-distance]",
      "Measure the head against the project's photos (silhouette, outline, texture, nose, crown); JSON on standard "
      "output.",
      "--against FRONT SIDE\tmeasure against these photos (same sizes as the project's) instead, the head placed "
      "as in its own\n"
      "--outline-distance\talso outline_max_px and outline_mean_px: each outline pixel against the nearest pixel of "
      "the other outline\n",
      "fit-report head.vtp --against clean-front.png clean-side.png", kResult },
    { "hints", "IN.vtp OUT.txt",
      "Write the project's nose and ear hints as a hints file (what build --hints reads).", "",
      "hints head.vtp head-hints.txt", kResult },
    { "contact-sheet", "IN.vtp OUT.png",
      "Draw the photos next to the head lit at three quarters, from the side and from behind.", "",
      "contact-sheet head.vtp sheet.png", kResult },
    { "view", "IN.vtp [--steps N]", "Show a project in the 3D window and play its keyframes (needs a display).",
      "--steps N\tframes between two keyframes, 1..1000 (default 25)\n", "view head.vtp --steps 50",
      "1 no display; any other status is the result code of what failed" },
    { "xrf", "list|text|class|check|png FILE [NAME [OUT]]",
      "Look into a resource container: list its entries, check them, print a text or an object's class, save a "
      "bitmap as PNG.",
      "", "xrf png skin.xrf Logo logo.png", "the container's result code (16 no entry, 2 unreadable, 3 bad container)" },
    { "clips", "PROJECT.vtp WHOOSH.wav FOLDER",
      "Write the room transition clips (three sizes, every pair of rooms).", "", "clips sample.vtp whoosh.wav clips",
      kResult },
    { "progress-frames", "PROJECT.vtp FOLDER",
      "Render the progress display's turning-head pictures (each also at twice the size, NAME@2x) and their "
      "manifest.", "",
      "progress-frames sample.vtp frames", kResult },
    { "skin-demo", "CONTAINER RECORD OUT.png",
      "Compose a small skinned room (RECORD and its Label, Button1-3, Caption, Slider, Progress records) into a "
      "picture.",
      "", "skin-demo skin.xrf Main demo.png", "the container's result code; 2 the room could not be built" },
    { "dialog-demo", "OUT_DIR [CONTAINER.xrf | FRAGMENT.txt]",
      "Compose the message boxes, a menu, a tooltip, the splash and the help overlay into PNG files.", "",
      "dialog-demo shots", kResult },
    { "unpack", "PACKER IN OUT",
      "Unpack a stored block with packer number PACKER (0 stored, 1 LZSS, 2..5 LZW, 6..15 gzip).", "",
      "unpack 6 block.bin plain.bin", "17 the block is damaged or not of that packer (gzip data lacks its magic bytes); "
      "any other status is the result code of what failed" },
    { "export-video", "IN.vtp OUT.avi|.mp4|.webm|.gif [OPTIONS]",
      "Write the keyframe animation as a video; settings not given come from the \"Video\" section.",
      "--size WxH\tframe size in pixels, 1..4096 each (default: the \"Video\" settings, at first 320x240); MP4, WebM and AVI with MJPG, FMP4, XVID or H264 round odd "
      "sides down (and say so)\n"
      "--fps F\tframes per second, 1..1000\n"
      "--codec FOURCC|0\tthe AVI compressor (vtptool list codecs), 0 for none; MP4 is always H.264, WebM VP9\n"
      "--depth 8|16|24|32\tbits per pixel of uncompressed AVI frames\n"
      "--steps S\tframes between two keyframes, 1..10000 (default 25)\n"
      "--quality Q\tcompression quality in percent, 1..100\n"
      "--software\trender without the graphics card\n"
      "-q, --quiet\tno progress bar (it is drawn only on a terminal)\n",
      "export-video head.vtp head.mp4 --size 1280x720 --fps 25",
      "4 nothing to play (the project has no keyframes); 128 + N the signal N cancelled the export (no file is left); "
      "any other status is the result code of what failed, as for every command (vtptool --help)" },
    { "convert", "IN OUT [--quality 2..255] [--bmp32]",
      "Read an image file and write it in the format of OUT's extension (vtptool list formats).",
      "--quality Q\tJPEG quality, 2 (best, the default) to 255 (smallest)\n"
      "--bmp32\tkeep 32-bit BMP pictures at 32 bits\n",
      "convert photo.bmp photo.jpg --quality 90",
      "a JPEG or PNG cut short is converted with a warning; any other status is the result code of what failed, as for "
      "every command (vtptool --help)" },
    { "mask", "PHOTO OUT.png [--side] [--keep X,Y[,X,Y...]] [--remove X,Y[,X,Y...]] [-q]",
      "Write the photo with everything but the head (neck and shoulders as far as they show) in the mask colour, "
      "as the photo dialog's Remove background does; the head's box and the head-and-shoulders crop vtptool build makes go to standard output. "
      "A photo whose background is already the mask colour is written as it is. "
      "Keep and remove points are the photo dialog's Keep and Remove strokes: the photo is cut again with them as "
      "head and background for sure, and that cut is taken where it touches them.",
      "--side\tthe photo shows the head from the side\n"
      "--keep POINTS\tpixels (X,Y pairs, from the top left) that are head\n"
      "--remove POINTS\tpixels (X,Y pairs) that are background\n"
      "-q, --quiet\tno line on standard output\n",
      "mask me.jpg me-masked.png", "3 no head stands out from the background (as for build); any other status is the "
      "result code of what failed, as for every command (vtptool --help)" },
    { "pictograms", "HEAD.glb TEXTURE OUTDIR",
      "Render the Ziruruz room's effect and light buttons and progress frames from a head (PNG files and a manifest "
      "fragment).",
      "", "pictograms head.glb skin.png art", kResult },
    { "print", "IN.vtp OUT.pdf [--keyframe N] [--fit] [--margin MM] [--corner]",
      "Print the head's view on one A4 page at 300 dpi into a PDF file, centred inside the page's margins.",
      "--keyframe N\tthe pose of keyframe N (1..16)\n"
      "--fit\tscale the picture to the page inside its margins\n"
      "--margin MM\tthe margin round the page in millimetres, 0..50 (default 15)\n"
      "--corner\tthe picture at the margins' top left corner instead of centred\n"
      "--centre, --center\tcentre the picture (the default)\n",
      "print head.vtp head.pdf --fit", kResult },
    { "thumbnail", "IN.vtp OUT.png SIZE",
      "The project's picture for file managers: the first keyframe's thumbnail, else a render of the head, with its "
      "longer side SIZE pixels.",
      "SIZE\tthe longer side in pixels, 1..4096\n",
      "thumbnail head.vtp head.png 256", kResult },
    { "scan", "[OPTIONS] OUT | --list", "Acquire one picture from a scanner (SANE) and save it.",
      "--list\tlist the scanners, one a line (none found: an empty list, status 0)\n"
      "--device NAME\tthe scanner (default the first)\n"
      "--dpi N\tresolution in dots per inch, 25..9600 (default 150)\n"
      "--gray\tscan in grey levels\n"
      "--option NAME=VALUE\tset a scanner option; may be repeated\n",
      "scan --dpi 300 photo.png", "6 the scan or the save failed; 8 no scanner found (scanning), or SANE failed" },
};

// PrintCommandHelp puts this before each command's own exits text. PrintOverview puts it before
// kResult.
const char* const kCommonExits = "0 done; 64 wrong usage; 70 internal failure; 100 a result above 125 (printed); 141 "
                                 "standard output was closed (a pipe whose reader ended)";

// Commands that build the program's own resources or look into them: listed
// apart, under their own heading.
const char* const kDeveloperCommands[] = { "xrf", "unpack", "clips", "progress-frames", "skin-demo", "dialog-demo",
                                           "pictograms" };

// Writes the text as it is and adds no newline. The result of fputs is ignored, so a failed write
// to out is not reported here.
void Put(FILE* out, const std::string& text)
{
    std::fputs(text.c_str(), out);
}

} // namespace

// Returns the static table itself, so the reference stays valid for the whole run.
const std::vector<CommandHelp>& AllHelp()
{
    return s_help;
}

// A linear, case-sensitive search for an exact match. The pointer points into s_help, and nullptr
// means no command has that name.
const CommandHelp* FindHelp(const std::string& name)
{
    for (const CommandHelp& h : s_help)
        if (name == h.name)
            return &h;
    return nullptr;
}

// Returns 80 when out is not a terminal, when the ioctl fails, or when the terminal reports fewer
// than 40 columns. A 40-column minimum leaves at least 10 columns to the right of the 30-column
// option indent that PrintCommandHelp uses.
int HelpWidth(FILE* out)
{
    winsize size {};
    if (isatty(fileno(out)) && ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col >= 40)
        return size.ws_col;
    return 80;
}

// A greedy word wrap. Words are read with >>, so runs of spaces, tabs and newlines in text all
// become one space. The first line starts with `first` spaces and every later line with `indent`.
// A word longer than the room left is never split: it stands alone on its line and runs past
// width. The result always ends in '\n'; text with no words gives just `first` spaces and the
// newline.
std::string WrapText(const std::string& text, int width, int indent, int first)
{
    std::istringstream words(text);
    // The `first` leading spaces are placeholders. Callers that print their own left column cut
    // them off with substr(first) and put that column in their place.
    std::string word, result(size_t(first), ' ');
    int column = first;
    // True until a word has been placed on the current line. Breaks happen only after a word, so
    // an overlong word never leaves an empty line above it.
    bool lineEmpty = true;
    while (words >> word) {
        // Breaks before a word that, with its separating space, would pass width. Example: width
        // 80, column 75, a 5-letter word needs 75 + 1 + 5 = 81, so it breaks; a 4-letter word
        // reaches exactly 80 and stays.
        if (!lineEmpty && column + 1 + int(word.size()) > width) {
            result += '\n' + std::string(size_t(indent), ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            result += ' ';
            ++column;
        }
        result += word;
        column += int(word.size());
        lineEmpty = false;
    }
    // The final newline lets each wrapped block be printed straight after the one before.
    return result + '\n';
}

// Compares against kDeveloperCommands. Any other name, including one that is in no table, counts
// as a user command.
bool IsDeveloperCommand(const std::string& name)
{
    for (const char* d : kDeveloperCommands)
        if (name == d)
            return true;
    return false;
}

// Prints the usage lines, the user commands, and then either the developer commands (with all) or
// one line pointing to --help-all. It ends with the option syntax and the exit statuses, all
// wrapped to HelpWidth(out).
void PrintOverview(FILE* out, bool all)
{
    const int width = HelpWidth(out);
    Put(out, "usage: vtptool COMMAND [ARGS...]\n       vtptool COMMAND --help\n       vtptool --version\n");
    // Two passes over the same table: the first prints the user commands, the second the developer
    // ones, each in table order.
    for (const bool developer : { false, true }) {
        // Without all, the second pass prints only the hint and stops before any developer
        // heading.
        if (developer && !all) {
            Put(out, "\n" + WrapText("Commands for building the program's resources: vtptool --help-all.", width, 0, 0));
            break;
        }
        Put(out, developer ? "\nDeveloper commands:\n" : "\nCommands:\n");
        for (const CommandHelp& h : s_help) {
            if (IsDeveloperCommand(h.name) != developer)
                continue;
            std::string left = std::string("  ") + h.name;
            // The name column is at least 18 wide; a longer name gets one space after it instead.
            // Example: "  info" is 6 characters and is padded to 18; "  progress-frames" is 17, so
            // max(18, 18) = 18.
            left.resize(std::max<size_t>(left.size() + 1, 18), ' ');
            // Wrapping from column left.size() and cutting off that many placeholder spaces puts
            // the summary right after the padded name. Continuation lines line up at column 18.
            Put(out, left + WrapText(h.summary, width, 18, int(left.size())).substr(left.size()));
        }
    }
    Put(out, "\n" + WrapText("Options go anywhere after the command, as --opt VALUE or --opt=VALUE; -- ends them.",
                             width, 0, 0));
    // The overview's exit text is the common statuses followed by kResult, indented 4 on every
    // line.
    Put(out, "\nExit status:\n" + WrapText(std::string(kCommonExits) + "; " + kResult + ".", width, 4, 4));
}

// Prints usage, summary, options (when there are any), example and exit status, each wrapped to
// HelpWidth(out).
void PrintCommandHelp(FILE* out, const CommandHelp& h)
{
    const int width = HelpWidth(out);
    // *h.usage is false for an empty usage, as with version, which gives "vtptool version" with no
    // trailing space.
    const std::string synopsis = std::string("vtptool ") + h.name + (*h.usage ? " " : "") + h.usage;
    Put(out, WrapText("usage: " + synopsis, width, 9, 0));
    Put(out, "\n" + WrapText(h.summary, width, 0, 0));
    if (!h.options.empty()) {
        Put(out, "\nOptions:\n");
        std::istringstream lines(h.options);
        std::string line;
        // The text before the first tab is the left column. A line with no tab is all left column,
        // and its meaning is empty, so WrapText returns only spaces and a newline.
        while (std::getline(lines, line)) {
            const size_t tab = line.find('\t');
            std::string left = "  " + line.substr(0, tab);
            const std::string meaning = tab == std::string::npos ? "" : line.substr(tab + 1);
            // The option column is 30 wide and needs a gap of at least 2. Example: "  --light
            // NAME|N STRENGTH" is 25 characters, 27 with the gap, so its meaning follows on the
            // same line. "  --texture-size 512|1024|2048" is 30, 32 with the gap, so its meaning
            // starts on the next line at column 30.
            if (left.size() + 2 > 30) {
                Put(out, left + "\n" + WrapText(meaning, width, 30, 30));
            } else {
                left.resize(30, ' ');
                // Padding to 30 and cutting off WrapText's 30 placeholder spaces puts the
                // meaning's first line right after the option. Its later lines come out indented
                // 30 by WrapText.
                Put(out, left + WrapText(meaning, width, 30, 30).substr(30));
            }
        }
    }
    // The example starts 2 columns in, and its continuation lines are indented 4, so a long
    // example stands out from its own wrapped tail.
    Put(out, "\nExample:\n" + WrapText(std::string("vtptool ") + h.example, width, 4, 2));
    // The command's own exits follow the common ones after "; " only when it has any. The final
    // full stop is added here for every command.
    std::string exits = std::string(kCommonExits) + (*h.exits ? "; " : "") + h.exits + ".";
    Put(out, "\nExit status:\n" + WrapText(exits, width, 2, 2));
}

// Text for scdoc: its markup characters taken literally.
static std::string ScdocText(const std::string& text)
{
    // Puts a backslash before \, * and _, the characters scdoc reads as escape, bold and
    // underline. Every other character is copied unchanged.
    std::string escaped;
    for (char c : text) {
        if (c == '\\' || c == '*' || c == '_')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Writes one scdoc list entry per option line: a tab and the formatted option, a newline, two tabs
// and the meaning, then a blank line. A command with no options writes nothing.
void PrintCommandManual(FILE* out, const CommandHelp& h)
{
    std::istringstream lines(h.options);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        // "--centre, --center" or "--light NAME|N STRENGTH": the names in
        // bold, the values they take underlined.
        std::istringstream words(line.substr(0, tab));
        std::string word, left;
        while (words >> word) {
            // A trailing comma is taken off and added back after the closing marker, so
            // "--centre," becomes "*--centre*," rather than bolding the comma too.
            const bool comma = word.back() == ',';
            if (comma)
                word.pop_back();
            // A word starting with '-' is an option name and goes between *; any other word is a
            // value and goes between _. Example: "--light NAME|N STRENGTH" becomes "*--light*
            // _NAME|N_ _STRENGTH_".
            left += (left.empty() ? "" : " ") + std::string(word[0] == '-' ? "*" : "_") + ScdocText(word)
                + (word[0] == '-' ? "*" : "_") + (comma ? "," : "");
        }
        const std::string meaning = tab == std::string::npos ? "" : line.substr(tab + 1);
        Put(out, "\t" + left + "\n\t\t" + ScdocText(meaning) + "\n\n");
    }
}
