// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool resave: loads a project file and saves it again, which brings an
// older file to the current form (and must reproduce a current one exactly).

#include <cstdio>

#include "project/CFaceProject.h"
#include "base/ErrorCodes.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"

int RunResave(const CommandArgs& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "vtptool resave: wrong usage: needs IN.vtp OUT.vtp (see vtptool resave --help)\n");
        return kUsageExit;
    }
    CFaceProject project;
    if (!project.Load(args[0]))
        return Diagnostics::Fail("resave", "loading the project failed", project.GetStatus());
    if (!project.Save(args[1]))
        return Diagnostics::Fail("resave", "saving the project failed", project.GetStatus());
    return 0;
}
