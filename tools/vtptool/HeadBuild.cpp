// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/vtptool/HeadBuild.h"

#include "face/CFitReport.h"
#include "image/CKXDib.h"
#include "model/CFaceDescription.h"
#include "platform/CProfile.h"
#include "project/CFaceProject.h"
#include "project/ProjectBuildInput.h"
#include "tools/vtptool/CommandLine.h"

static std::string Why(CHeadBuild::Result result)
{
    // kOk and any unlisted result give an empty text, so error is cleared after a success.
    switch (result) {
    case CHeadBuild::kNoPhotos: return "the project has no front and side photos";
    case CHeadBuild::kNoHead: return "no head found in the photos";
    case CHeadBuild::kNoTexture: return "the texture could not be made";
    default: return {};
    }
}

bool ReadTextureSize(CommandLine& line, int& size)
{
    size = 0;
    // size stays 0 when the command does not take --texture-size or the option was not given.
    if (!line.Takes("--texture-size") || !line.Has("--texture-size"))
        return true;
    int choice = 0;
    if (!line.Choice("--texture-size", { "512", "1024", "2048" }, false, choice))
        return false;
    // The choice index maps by doubling: 0 gives 512, 1 gives 1024, 2 gives 2048.
    size = 512 << choice;
    return true;
}

bool AdjustsIllumination()
{
    // A missing AdjustIllumination setting reads as 1, so illumination is adjusted unless it was
    // turned off.
    return CProfile().GetProfileInt("Current", "AdjustIllumination", 1) != 0;
}

bool PaintProjectTexture(CFaceProject& project, int size, CKXDib& texture, std::string& error)
{
    const CHeadBuild::Result result =
        CHeadBuild().PaintTexture(ProjectBuildInput(project, AdjustsIllumination()), size, texture);
    error = Why(result);
    return result == CHeadBuild::kOk;
}

bool BuildProjectShell(CFaceProject& project, CFaceDescription& description, float offset[3], std::string& error)
{
    // The shell is built with illumination adjustment off, unlike the texture.
    const CHeadBuild::Result result = CHeadBuild().BuildShell(ProjectBuildInput(project, false), description);
    error = Why(result);
    if (result != CHeadBuild::kOk)
        return false;
    // offset is filled only after a successful build; on failure it keeps what the caller passed.
    CFitReport::CentreOffset(description, offset);
    return true;
}
