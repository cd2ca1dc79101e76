// vtptool fit-report: how well a project's head matches its own photos, as
// one JSON object (figures of face/CFitReport). The head is measured as
// stored; the builder runs once on the stored photos and hints only to learn
// where the stored (centred) mesh sat in the photos.

#include <cstdio>
#include <string>

#include "face/CFitReport.h"
#include "face/CHeadBuild.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"
#include "project/CFaceProject.h"
#include "base/ErrorCodes.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/HeadBuild.h"

int RunFitReport(const CommandArgs& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "vtptool fit-report: wrong usage: needs IN.vtp (see vtptool fit-report --help)\n");
        return kUsageExit;
    }
    CFaceProject project;
    project.New(0);
    if (!project.Load(args[0])) {
        return Diagnostics::Fail("fit-report", "loading the project failed",
                                 project.GetStatus() ? project.GetStatus() : ERR_FILE_READ);
    }
    CFaceDescription description;
    float offset[3] = { 0, 0, 0 };
    std::string error;
    CFitReport report;
    CHeadBuild::Input hair;
    hair.frontHair = project.GetFrontHairHint();
    hair.sideHair = project.GetSideHairHint();
    report.SetLevelFront(!CHeadBuild::UsesHairline(hair));
    if (project.GetObject())
        project.GetObject()->ResetMorph();
    const bool measured = BuildProjectShell(project, description, offset, error)
        && project.GetTexture() && project.GetObject()
        && report.Measure(*project.GetFrontImage(), *project.GetSideImage(), *project.GetObject(), offset,
            *project.GetTexture(), project.GetNoseHint());
    if (!measured) {
        return Diagnostics::Fail("fit-report", "measuring the head failed",
                                 args[0] + ": " + (error.empty() ? report.Error() : error), ERR_WRONG_ARGUMENT);
    }
    std::printf("%s\n", report.Json().c_str());
    return 0;
}
