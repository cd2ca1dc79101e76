// vtptool build-head: a textured head from a front and a side photo (head
// facing left, background in the mask colour or plain enough for the magic
// wand), saved as a project, with the nose and ears from a hints file or,
// without one, placed from the photos.
//
// Hints file: text, one point per line "NAME FX FY SX SY" (NAME nose, ear1
// for the image-left ear, ear2; front x, y and side x, y in photo pixels, y
// down), the points of each hint in its order; "#" starts a comment line.
//
// Hair masks (--hair-front, --hair-side): images of the photo's size in
// which every light opaque pixel is hair; with both the hairline builder
// runs, putting the hairline on the rings.

#include <QImage>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "face/CAutoHints.h"
#include "face/CEarHint.h"
#include "face/CFaceBitmapProcessor.h"
#include "face/CFaceBuilder.h"
#include "face/CHeadBuild.h"
#include "face/CHairHint.h"
#include "face/CNoseHint.h"
#include "face/CPhotoCheck.h"
#include "image/CBitmapProcessor.h"
#include "model/CVArray.h"
#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"
#include "project/CFaceProject.h"
#include "project/ProjectBuildInput.h"
#include "base/ErrorCodes.h"
#include "platform/CProfile.h"
#include "base/CInputFile.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/HeadBuild.h"
#include "tools/vtptool/TerminalProgress.h"

namespace {

// Photos and masks are read as the program reads them: TGA files too, the
// camera's orientation applied, animations and multi-page files refused.
bool ReadPhoto(const std::string& path, CKXDib& dib)
{
    return CBitmapLoader().Load(path, &dib) == 0;
}

// Points per hint name; false with a message for an unreadable file or line.
bool ReadHints(const char* command, const std::string& path, std::map<std::string, std::unique_ptr<CVArray>>& hints)
{
    std::string text;
    if (const int result = CInputFile::Read(path, CInputFile::kTextLimit, text)) {
        Diagnostics::Fail(command, "reading the hints failed", result);
        return false;
    }
    std::istringstream file(text);
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string name;
        float fx, fy, sx, sy;
        if (!(in >> name >> fx >> fy >> sx >> sy) || (name != "nose" && name != "ear1" && name != "ear2")) {
            std::fprintf(stderr, "vtptool %s: reading the hints failed: %s: line %d is not NAME FX FY SX SY\n", command,
                         path.c_str(), number);
            return false;
        }
        auto& list = hints[name];
        if (!list)
            list = std::make_unique<CVArray>();
        list->Add(CVertex(fx, fy, sx, sy, 0, 0, 0, 0, 0));
    }
    return true;
}

// The hairline hint of a mask image, split at the head's centre column in
// the photo; false with a message when the mask is unusable.
bool ReadHair(const char* command, const std::string& path, const CKXDib& photo, CHairHint& hint)
{
    constexpr uint32_t kHair = 0xff000000u | 0x402010u;
    CKXDib mask;
    if (!ReadPhoto(path, mask)) {
        Diagnostics::Fail(command, "reading the hair mask failed", ERR_IMAGE_LIBRARY);
        return false;
    }
    if (mask.GetWidth() != photo.GetWidth() || mask.GetHeight() != photo.GetHeight()) {
        std::fprintf(stderr, "vtptool %s: reading the hair mask failed: %s: it differs in size from its photo\n", command,
                     path.c_str());
        return false;
    }
    const CFaceBitmapProcessor bp;
    for (int y = 0; y < mask.GetHeight(); ++y)
        for (int x = 0; x < mask.GetWidth(); ++x) {
            const uint32_t q = bp.GetPixelQuad(mask, x, y);
            const int light = int((q >> 16) & 0xff) + int((q >> 8) & 0xff) + int(q & 0xff);
            bp.SetPixelQuad(mask, x, y, (q >> 24) > 127 && light > 3 * 127 ? kHair : 0);
        }
    CKXDib masked;
    masked.CopyFrom(photo);
    bp.MagicWand(masked, 10, 10);
    const int centre = bp.FindCenterColumn(masked);
    hint.SetSpans({}, {}, 0, centre, kHair);
    if (!hint.SetSplitColumn(centre) || !hint.FromMask(mask)) {
        std::fprintf(stderr, "vtptool %s: reading the hair mask failed: %s: it has no usable centre column\n", command,
                         path.c_str());
        return false;
    }
    return true;
}

// The hint names a hints file gives and what each is called in messages.
const char* const kHintNames[][2] = { { "nose", "the nose" }, { "ear1", "the image-left ear" }, { "ear2", "the other ear" } };

int BuildHead(const char* command, const CommandArgs& args)
{
    int curveWidth = 0;
    std::string hintsPath, hairFront, hairSide;
    bool quiet = false;
    bool ok = args.size() >= 3;
    for (size_t i = 3; ok && i < args.size(); i += 2) {
        if (args[i] == "-q" || args[i] == "--quiet") {
            quiet = true;
            --i;
        } else if (i + 1 >= args.size())
            ok = false;
        else if (args[i] == "--curve-width" && (args[i + 1] == "0" || args[i + 1] == "1" || args[i + 1] == "2"))
            curveWidth = args[i + 1][0] - '0';
        else if (args[i] == "--hints")
            hintsPath = args[i + 1];
        else if (args[i] == "--hair-front")
            hairFront = args[i + 1];
        else if (args[i] == "--hair-side")
            hairSide = args[i + 1];
        else
            ok = false;
    }
    if (hairFront.empty() != hairSide.empty())
        ok = false;
    if (!ok) {
        std::fprintf(stderr, "vtptool %s: wrong usage: see vtptool %s --help\n", command, command);
        return kUsageExit;
    }
    std::map<std::string, std::unique_ptr<CVArray>> hints;
    if (!hintsPath.empty() && !ReadHints(command, hintsPath, hints))
        return 1;
    CFaceProject project;
    project.New(1);
    CKXDib* front = project.GetFrontImage();
    CKXDib* side = project.GetSideImage();
    for (int i = 0; i < 2; ++i) {
        CKXDib* photo = i == 0 ? front : side;
        if (!photo || !ReadPhoto(args[size_t(i)], *photo)) {
            Diagnostics::Fail(command, i == 0 ? "reading the front photo failed" : "reading the side photo failed",
                              ERR_IMAGE_LIBRARY);
            return 1;
        }
    }
    // Wrong photos are said as the program says them; a profile facing
    // right is stored mirrored, so the hints are placed on the face.
    const CPhotoCheck::Verdict verdict = CPhotoCheck::Check(*front, *side);
    if (!verdict.Fine()) {
        std::string warning = CPhotoCheck::Warning(verdict);
        warning[0] = char(std::tolower(static_cast<unsigned char>(warning[0])));
        std::fprintf(stderr, "vtptool %s: warning: %s\n", command, warning.c_str());
    }
    if (verdict.MirrorSide())
        CBitmapProcessor().Mirror(*side);
    // Without a hints file the nose and ears are placed from the photos.
    if (hintsPath.empty())
        std::fprintf(stderr, "vtptool %s: warning: no hints given: the nose and ears are placed from the photos "
                     "(--hints places them where you marked them)\n", command);
    else
        for (const auto& [name, words] : kHintNames)
            if (!hints[name])
                std::fprintf(stderr, "vtptool %s: warning: %s has no points for %s (%s): it is built without it\n",
                             command, hintsPath.c_str(), words, name);
    std::string used;
    for (const auto& [name, words] : kHintNames)
        if (hintsPath.empty() || hints[name])
            used += std::string(used.empty() ? "" : ", ") + name;
    if (hintsPath.empty())
        CAutoHints().Place(*front, *side, *project.GetNoseHint(), *project.GetRightEarHint(), *project.GetLeftEarHint());
    if (hints["nose"])
        project.GetNoseHint()->SetPointList(std::move(hints["nose"]));
    if (hints["ear1"])
        project.GetRightEarHint()->SetPointList(std::move(hints["ear1"]));  // the person's right ear
    if (hints["ear2"])
        project.GetLeftEarHint()->SetPointList(std::move(hints["ear2"]));
    const bool hair = !hairFront.empty();
    if (hair && (!ReadHair(command, hairFront, *front, *project.GetFrontHairHint())
                 || !ReadHair(command, hairSide, *side, *project.GetSideHairHint())))
        return 1;
    // The same route as the Head room: photos cut to their bands (the
    // whole photos here), hints on copies, the hairline builder with both
    // hairline hints.
    CHeadBuild::Input input =
        ProjectBuildInput(project, CProfile().GetProfileInt("Current", "AdjustIllumination", 1) != 0);
    input.curveWidth = curveWidth;
    CHeadBuild::Result built;
    {
        TerminalProgress progress("building the head", quiet);
        built = CHeadBuild().Run(input, *project.GetTexture(), *project.GetObject(), &progress);
    }
    switch (built) {
    case CHeadBuild::kOk: break;
    case CHeadBuild::kNoTexture:
        std::fprintf(stderr, "vtptool %s: building the head failed: the texture could not be made\n", command);
        return 1;
    default:
        std::fprintf(stderr, "vtptool %s: building the head failed: no head stands out from the photos' background\n",
                     command);
        return 1;
    }
    project.SetCurveWidth(curveWidth);
    front->SetModified(1);
    side->SetModified(1);
    project.GetTexture()->SetModified(1);
    if (!project.Save(args[2])) {
        Diagnostics::Fail(command, "saving the project failed", project.GetStatus());
        return 1;
    }
    if (!quiet) {
        const C3DObject& object = *project.GetObject();
        std::printf("%s: %zu vertices, %zu triangles; hints: %s%s%s\n", args[2].c_str(), object.ModelVertices().GetSize(),
                    object.TriangleIndices().GetSize(), used.empty() ? "none" : used.c_str(),
                    hintsPath.empty() ? " placed from the photos" : (" from " + hintsPath).c_str(),
                    hair ? ", hairline from the masks" : "");
    }
    return 0;
}

} // namespace

int RunBuildHead(const CommandArgs& args)
{
    return BuildHead("build-head", args);
}

// The same with named photos: build --front F --side S [options] OUT.vtp.
int RunBuild(const CommandArgs& args)
{
    std::string front, side, out;
    CommandArgs options;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--front" && hasValue) {
            front = args[++i];
        } else if (args[i] == "--side" && hasValue) {
            side = args[++i];
        } else if (args[i] == "-q" || args[i] == "--quiet") {
            options.push_back(args[i]);
        } else if (args[i].rfind("--", 0) == 0 && hasValue) {
            options.push_back(args[i]);
            options.push_back(args[++i]);
        } else if (out.empty() && args[i].rfind("--", 0) != 0) {
            out = args[i];
        } else {
            std::fprintf(stderr, "vtptool build: unexpected '%s' (see vtptool build --help)\n", args[i].c_str());
            return kUsageExit;
        }
    }
    if (front.empty() || side.empty() || out.empty()) {
        std::fprintf(stderr, "vtptool build: wrong usage: needs --front F.png --side S.png and OUT.vtp (see vtptool build --help)\n");
        return kUsageExit;
    }
    CommandArgs forwarded { front, side, out };
    forwarded.insert(forwarded.end(), options.begin(), options.end());
    return BuildHead("build", forwarded);
}
