// SPDX-License-Identifier: GPL-3.0-or-later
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

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "face/CAutoHints.h"
#include "face/CBackgroundRemover.h"
#include "face/CEarHint.h"
#include "face/CFaceBitmapProcessor.h"
#include "face/CFaceBuilder.h"
#include "face/CHeadBuild.h"
#include "face/CHeadFrame.h"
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
#include "base/CFileFailure.h"
#include "base/CInputFile.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/ImageInput.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/HeadBuild.h"
#include "tools/vtptool/TerminalProgress.h"

namespace {

// The longest side a photo is looked at for its head, and the rows a
// framed photo keeps: as many as the sample's photos have, which the 3D
// view and the contact sheet frame the head for (larger photos showed a
// close-up of the mouth), and the project stores (a 12-megapixel pair's
// project is 4 MB instead of 99).
constexpr int kLargestSide = 2048;
constexpr int kFramedRows = 512;

// Points per hint name; 0, or the result after a message for an
// unreadable file or line.
int ReadHints(const char* command, const std::string& path, std::map<std::string, std::unique_ptr<CVArray>>& hints)
{
    std::string text;
    CFileFailure::Clear();
    if (const int result = CInputFile::Read(path, CInputFile::kTextLimit, text))
        return Diagnostics::Fail(command, "reading the hints failed", result);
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
            return Diagnostics::Fail(command, "reading the hints failed",
                                     path + ": line " + std::to_string(number) + " is not NAME FX FY SX SY", ERR_FILE_FORMAT);
        }
        auto& list = hints[name];
        if (!list)
            list = std::make_unique<CVArray>();
        list->Add(CVertex(fx, fy, sx, sy, 0, 0, 0, 0, 0));
    }
    return 0;
}

// The hairline hint of a mask image, split at the head's centre column in
// the photo; 0, or the result after a message when the mask is unusable.
// Every pixel of a mask counts, so a file cut short is refused.
int ReadHair(const char* command, const std::string& path, const CKXDib& photo, CHairHint& hint)
{
    constexpr uint32_t kHair = 0xff000000u | 0x402010u;
    CKXDib mask;
    if (const int result = ReadImage(command, "reading the hair mask failed", path, mask, kExact))
        return result;
    if (mask.GetWidth() != photo.GetWidth() || mask.GetHeight() != photo.GetHeight())
        return Diagnostics::Fail(command, "reading the hair mask failed", path + ": it differs in size from its photo",
                                 ERR_WRONG_ARGUMENT);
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
    if (!hint.SetSplitColumn(centre) || !hint.FromMask(mask))
        return Diagnostics::Fail(command, "reading the hair mask failed", path + ": it has no usable centre column",
                                 ERR_WRONG_ARGUMENT);
    return 0;
}

// The hint names a hints file gives and what each is called in messages.
const char* const kHintNames[][2] = { { "nose", "the nose" }, { "ear1", "the image-left ear" }, { "ear2", "the other ear" } };

// Builds from the photos named and saves OUT; the options come from line.
int BuildHead(CommandLine& line, const std::string& frontPath, const std::string& sidePath, const std::string& out)
{
    const char* command = line.Command().c_str();
    int curveWidth = 0;
    std::string hintsPath, hairFront, hairSide;
    if (!line.Int("--curve-width", 0, 2, curveWidth) || !line.Text("--hints", hintsPath)
        || !line.Text("--hair-front", hairFront) || !line.Text("--hair-side", hairSide))
        return kUsageExit;
    if (hairFront.empty() != hairSide.empty())
        return line.Usage("--hair-front and --hair-side go together");
    const bool quiet = line.Has("--quiet");
    if (!line.Apart(out, { frontPath, sidePath, hintsPath, hairFront, hairSide }))
        return ERR_FILE_NAME;
    std::map<std::string, std::unique_ptr<CVArray>> hints;
    if (!hintsPath.empty())
        if (const int result = ReadHints(command, hintsPath, hints))
            return result;
    CFaceProject project;
    project.New(1);
    CKXDib* front = project.GetFrontImage();
    CKXDib* side = project.GetSideImage();
    if (!front || !side)
        return Diagnostics::Fail(command, "making the project failed", ERR_INSUFFICIENT_MEMORY);
    if (const int result = ReadImage(command, "reading the front photo failed", frontPath, *front, kLenient))
        return result;
    if (const int result = ReadImage(command, "reading the side photo failed", sidePath, *side, kLenient))
        return result;
    // Photos taken against anything but the mask colour get their
    // background removed as the photo dialog does it, on a copy of at most
    // kLargestSide pixels a side (a phone's 12 megapixels hold four times
    // what the head's texture can use).
    bool removed = false;
    for (int i = 0; i < 2; ++i) {
        CKXDib* photo = i == 0 ? front : side;
        const std::string& path = i == 0 ? frontPath : sidePath;
        if (CBackgroundRemover::HasMaskedBackground(*photo))
            continue;
        if (const int longer = std::max(photo->GetWidth(), photo->GetHeight()); longer > kLargestSide)
            CBitmapProcessor().Resample(*photo, photo->GetWidth() * kLargestSide / longer,
                                        photo->GetHeight() * kLargestSide / longer);
        removed = true;
        const auto view = i == 0 ? CBackgroundRemover::View::Front : CBackgroundRemover::View::Side;
        if (!CBackgroundRemover().Remove(*photo, view)) {
            std::fprintf(stderr, "vtptool %s: no head found: %s: %sno head stands out from the background where a "
                         "portrait has it (the head upright, about in the middle); mask the photo yourself (the "
                         "mask colour is 255, 0, 255)\n", command, path.c_str(), i == 0 ? "no face was found, and " : "");
            return ERR_WRONG_ARGUMENT;
        }
        // Said with -q too, as warnings are: the photo was changed.
        std::fprintf(stderr, "vtptool %s: %s has no background in the mask colour: the background was removed "
                         "automatically (vtptool mask shows the result)\n", command, path.c_str());
    }
    // A phone's photos are cut to head and shoulders, the side brought to
    // the front's scale and height (photos masked by hand, or showing head
    // and shoulders already, no larger than the project keeps, are built
    // as they are framed); the hints read from a file move with the photos.
    const bool framed = CHeadFrame::IsFramed(*front) && CHeadFrame::IsFramed(*side, true);
    if ((removed && !framed) || std::max(front->GetHeight(), side->GetHeight()) > kFramedRows) {
        CHeadFrame::Pair pair;
        if (!CHeadFrame::FramePair(*front, *side, kFramedRows, &pair)) {
            std::fprintf(stderr, "vtptool %s: no head found: %s: no head and neck stand out in both photos: take "
                         "them again with the whole head and the shoulders in the picture\n", command,
                         CHeadFrame::Find(*front).Found() ? sidePath.c_str() : frontPath.c_str());
            return ERR_WRONG_ARGUMENT;
        }
        for (auto& [name, list] : hints)
            for (int i = 0; list && i < list->GetSize(); ++i) {
                CVertex& p = (*list)[i];
                p.x = float((p.x - pair.front.left) * pair.frontScale);
                p.y = float((p.y - pair.front.top) * pair.frontScale);
                p.z = float((p.z - pair.side.left) * pair.sideScale);
                p.sideY = float((p.sideY - pair.side.top) * pair.sideScale);
            }
        if (!quiet)
            std::printf("framed head and shoulders: front %d,%d %dx%d, side %d,%d %dx%d, both %d rows\n",
                        pair.front.left, pair.front.top, pair.front.Width(), pair.front.Height(), pair.side.left,
                        pair.side.top, pair.side.Width(), pair.side.Height(), front->GetHeight());
    }
    // Wrong photos are said as the program says them; a profile facing
    // right is stored mirrored, so the hints are placed on the face.
    const CPhotoCheck::Verdict verdict = CPhotoCheck::Check(*front, *side);
    // A profile whose face does not say which way it looks is not guessed:
    // mirrored the wrong way it builds a head facing backwards.
    if (verdict.front == CPhotoCheck::kFront && verdict.side == CPhotoCheck::kUnknown
        && CPhotoCheck::Measure(*side).asymmetry >= 0) {
        std::fprintf(stderr, "vtptool %s: the side photo cannot be used: %s: which way the face looks cannot be told "
                     "from its outline; take it again in profile, the nose, the lips and the chin against a plain "
                     "background, or mask it yourself facing left\n", command, sidePath.c_str());
        return ERR_WRONG_ARGUMENT;
    }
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
    if (hair) {
        if (const int result = ReadHair(command, hairFront, *front, *project.GetFrontHairHint()))
            return result;
        if (const int result = ReadHair(command, hairSide, *side, *project.GetSideHairHint()))
            return result;
    }
    // The same route as the Head room: photos cut to their bands (the
    // whole photos here), hints on copies, the hairline builder with both
    // hairline hints.
    CHeadBuild::Input input = ProjectBuildInput(project, AdjustsIllumination());
    input.curveWidth = curveWidth;
    CHeadBuild::Result built;
    {
        TerminalProgress progress("building the head", quiet);
        built = CHeadBuild().Run(input, *project.GetTexture(), *project.GetObject(), &progress);
    }
    switch (built) {
    case CHeadBuild::kOk: break;
    case CHeadBuild::kNoTexture:
        return Diagnostics::Fail(command, "building the head failed", "the texture could not be made", ERR_UNKNOWN);
    default:
        return Diagnostics::Fail(command, "building the head failed", "no head stands out from the photos' background",
                                 ERR_WRONG_ARGUMENT);
    }
    project.SetCurveWidth(curveWidth);
    front->SetModified(1);
    side->SetModified(1);
    project.GetTexture()->SetModified(1);
    if (!project.Save(out))
        return Diagnostics::Fail(command, "saving the project failed", project.GetStatus());
    if (!quiet) {
        const C3DObject& object = *project.GetObject();
        std::printf("%s: %zu vertices, %zu triangles; hints: %s%s%s\n", out.c_str(), object.ModelVertices().GetSize(),
                    object.TriangleIndices().GetSize(), used.empty() ? "none" : used.c_str(),
                    hintsPath.empty() ? " placed from the photos" : (" from " + hintsPath).c_str(),
                    hair ? ", hairline from the masks" : "");
    }
    return 0;
}

} // namespace

int RunBuildHead(const CommandArgs& args)
{
    CommandLine line("build-head");
    if (!line.Parse(args, 3, 3))
        return kUsageExit;
    return BuildHead(line, line.Operand(0), line.Operand(1), line.Operand(2));
}

// The same with named photos: build --front F --side S [options] OUT.vtp.
int RunBuild(const CommandArgs& args)
{
    CommandLine line("build");
    if (!line.Parse(args, 1, 1))
        return kUsageExit;
    std::string front, side;
    if (!line.Text("--front", front) || !line.Text("--side", side))
        return kUsageExit;
    if (front.empty() || side.empty())
        return line.Usage("wrong usage: needs --front F.png and --side S.png");
    return BuildHead(line, front, side, line.Operand(0));
}
