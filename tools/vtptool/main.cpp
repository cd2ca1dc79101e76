// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool: project files, resource containers and exports from the shell.

#include <cstdio>
#include <cstring>

#include "base/Licence.h"
#include "tools/vtptool/CommandHelp.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"

// Prints the version with the licence line to standard output and always succeeds.
static int RunVersion(const CommandArgs&)
{
    std::printf("vtptool 0.1.0\n%s\n", kLicenceLine);
    return 0;
}

// No arguments print the overview; "--manual COMMAND" prints the manual-page options; a single
// command name prints its help; anything else is a usage error.
static int RunHelp(const CommandArgs& args)
{
    if (args.empty()) {
        PrintOverview(stdout);
        return 0;
    }
    // help --manual COMMAND: the options for the manual page (the build's).
    if (args[0] == "--manual" && args.size() == 2) {
        const CommandHelp* help = FindHelp(args[1]);
        if (!help) {
            std::fprintf(stderr, "vtptool help: no such command: %s (see vtptool --help)\n", args[1].c_str());
            return kUsageExit;
        }
        PrintCommandManual(stdout, *help);
        return 0;
    }
    const CommandHelp* help = FindHelp(args[0]);
    // An extra argument after a known name is refused too, and the message names only the first
    // argument.
    if (!help || args.size() > 1) {
        std::fprintf(stderr, "vtptool help: no such command: %s (see vtptool --help)\n", args[0].c_str());
        return kUsageExit;
    }
    PrintCommandHelp(stdout, *help);
    return 0;
}

const std::vector<Command>& AllCommands()
{
    // main matches the typed name against this table in order, by exact string, and runs the first
    // match.
    static const std::vector<Command> commands = {
        { "version", RunVersion },
        { "help", RunHelp },
        { "list", RunList },
        { "info", RunInfo },
        { "resave", RunResave },
        { "mail", RunMail },
        { "render", RunRender },
        { "import-glb", RunImportGlb },
        { "build", RunBuild },
        { "build-head", RunBuildHead },
        { "keyframe", RunKeyframe },
        { "export-vrml", RunExportVrml },
        { "export-gltf", RunExportGltf },
        { "export-obj", RunExportObj },
        { "fit-report", RunFitReport },
        { "hints", RunHints },
        { "contact-sheet", RunContactSheet },
        { "view", RunView },
        { "xrf", RunXrf },
        { "clips", RunClips },
        { "progress-frames", RunProgressFrames },
        { "skin-demo", RunSkinDemo },
        { "dialog-demo", RunDialogDemo },
        { "unpack", RunUnpack },
        { "export-video", RunExportVideo },
        { "convert", RunConvert },
        { "mask", RunMask },
        { "pictograms", RunPictograms },
        { "print", RunPrint },
        { "thumbnail", RunThumbnail },
        { "scan", RunScan },
    };
    return commands;
}

// --help anywhere after the command's name (before a "--"), or -h right
// after it, asks for the command's help instead of running it.
static bool AsksForHelp(int argc, char** argv)
{
    // -h counts only right after the command's name; --help counts anywhere before "--", so after
    // "--" it reaches the command as an ordinary argument.
    if (argc > 2 && !std::strcmp(argv[2], "-h"))
        return true;
    for (int i = 2; i < argc && std::strcmp(argv[i], "--"); ++i)
        if (!std::strcmp(argv[i], "--help"))
            return true;
    return false;
}

int main(int argc, char** argv)
{
    // Without a command the overview goes to standard error and the run ends with the usage
    // status.
    if (argc < 2) {
        PrintOverview(stderr);
        return kUsageExit;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help-all")) {
        // --help-all asks for the fuller overview; --help and -h ask for the short one.
        PrintOverview(stdout, !std::strcmp(argv[1], "--help-all"));
        return 0;
    }
    if (!std::strcmp(argv[1], "--version") || !std::strcmp(argv[1], "-V"))
        return RunVersion({});
    for (const Command& c : AllCommands()) {
        if (std::strcmp(argv[1], c.name))
            continue;
        // A help request ends with 0 even when the command has no help entry, in which case
        // nothing is printed.
        if (AsksForHelp(argc, argv)) {
            if (const CommandHelp* help = FindHelp(c.name))
                PrintCommandHelp(stdout, *help);
            return 0;
        }
        // The command sees only the arguments after its own name.
        return Diagnostics::Run(c, CommandArgs(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "vtptool: unknown command '%s' (see vtptool --help)\n", argv[1]);
    return kUsageExit;
}
