// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool resave: loads a project file and saves it again, which brings an
// older file to the current form (and must reproduce a current one exactly).

#include <cstdio>

#include "project/CFaceProject.h"
#include "base/CInputGuard.h"
#include "base/ErrorCodes.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"

int RunResave(const CommandArgs& args)
{
    // Saving over the file read is what resave is for.
    CommandLine line("resave");
    if (!line.Parse(args, 2, 2))
        return kUsageExit;
    CInputGuard::Allow(line.Operand(0));
    CFaceProject project;
    if (!project.Load(line.Operand(0)))
        return Diagnostics::Fail("resave", "loading the project failed", project.GetStatus());
    if (!project.Save(line.Operand(1)))
        return Diagnostics::Fail("resave", "saving the project failed", project.GetStatus());
    return 0;
}
