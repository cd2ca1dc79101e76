// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool fit-report: how well a project's head matches its own photos, as
// one JSON object (figures of face/CFitReport). The head is measured as
// stored; the builder runs once on the stored photos and hints only to learn
// where the stored (centred) mesh sat in the photos. --against FRONT SIDE
// holds the head against other photos of the same size instead (a head
// built from flawed photos against the clean ones); --outline-distance adds
// the outline figures measured to the nearest outline point.

#include <cstdio>
#include <string>

#include "face/CFitReport.h"
#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"
#include "project/CFaceProject.h"
#include "project/ProjectBuildInput.h"
#include "base/ErrorCodes.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/HeadBuild.h"
#include "tools/vtptool/ImageInput.h"

int RunFitReport(const CommandArgs& args)
{
    CommandLine line("fit-report");
    if (!line.Parse(args, 1, 1))
        return kUsageExit;
    const std::string& in = line.Operand(0);
    const bool against = line.Has("--against"), outlineDistance = line.Has("--outline-distance");
    std::string againstPaths[2];
    if (against) {
        againstPaths[0] = line.Values("--against")[0];
        againstPaths[1] = line.Values("--against")[1];
    }
    CFaceProject project;
    project.New(0);
    if (!project.Load(in))
        return Diagnostics::Fail("fit-report", "loading the project failed", project.GetStatus());
    // Read as build-head reads its photos.
    CKXDib againstPhotos[2];
    for (int k = 0; against && k < 2; ++k) {
        if (const int result = ReadImage("fit-report", k == 0 ? "reading the front photo to measure against failed"
                                                              : "reading the side photo to measure against failed",
                                         againstPaths[k], againstPhotos[k], kExact))
            return result;
    }
    CFaceDescription description;
    float offset[3] = { 0, 0, 0 };
    std::string error;
    CFitReport report;
    report.SetOutlineDistance(outlineDistance);
    if (project.GetObject())
        project.GetObject()->ResetMorph();
    // The head against the photos as its build saw them: cut to their bands,
    // the nose hint moved with them; other photos are cut the same way.
    const CHeadBuild::Input input = ProjectBuildInput(project, false);
    CHeadBuild::Input againstInput = input;
    againstInput.front = &againstPhotos[0];
    againstInput.side = &againstPhotos[1];
    CHeadBuild::Cut cut, againstCut;
    if (!CHeadBuild::CutToBands(input, cut))
        error = "the project has no front and side photos";
    else if (against && !CHeadBuild::CutToBands(againstInput, againstCut))
        error = "the photos to measure against are not usable";
    if (against)
        report.SetAgainst(&againstCut.front, &againstCut.side);
    const bool measured = error.empty() && BuildProjectShell(project, description, offset, error)
        && project.GetTexture() && project.GetObject()
        && report.Measure(cut.front, cut.side, *project.GetObject(), offset, *project.GetTexture(), &cut.nose);
    if (!measured) {
        return Diagnostics::Fail("fit-report", "measuring the head failed",
                                 in + ": " + (error.empty() ? report.Error() : error), ERR_WRONG_ARGUMENT);
    }
    std::printf("%s\n", report.Json().c_str());
    return 0;
}
