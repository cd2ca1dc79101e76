// vtptool resave: loads a project file and saves it again, which brings an
// older file to the current form (and must reproduce a current one exactly).

#include <cstdio>

#include "project/CFaceProject.h"
#include "base/ErrorCodes.h"
#include "tools/vtptool/Commands.h"

int RunResave(const CommandArgs& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vtptool resave IN.vtp OUT.vtp\n");
        return kUsageExit;
    }
    CFaceProject project;
    if (!project.Load(args[0]) || !project.Save(args[1])) {
        const char* name = ErrorCodeName(project.GetStatus());
        std::fprintf(stderr, "vtptool: %s\n", name ? name : "unknown error");
        return project.GetStatus();
    }
    return 0;
}
