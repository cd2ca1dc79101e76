// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The subcommands of vtptool. Each returns the process exit code; args holds
// the words after the subcommand's name.

#include <string>
#include <vector>

using CommandArgs = std::vector<std::string>;

struct Command {
    const char* name;     // its help is in CommandHelp.cpp under the same name
    int (*run)(const CommandArgs& args);
};

// The subcommands and the functions that run them.
const std::vector<Command>& AllCommands();

// Exit code for wrong arguments (the container's codes are 0..17).
constexpr int kUsageExit = 64;

// The subcommands, each in its own Command<Name>.cpp.
int RunXrf(const CommandArgs& args);
int RunClips(const CommandArgs& args);
int RunProgressFrames(const CommandArgs& args);
int RunXrfCheck(const std::string& path);
int RunXrfPng(const std::string& path, const std::string& name, const std::string& out);
int RunUnpack(const CommandArgs& args);
int RunMail(const CommandArgs& args);
int RunRender(const CommandArgs& args);
int RunImportGlb(const CommandArgs& args);
int RunBuildHead(const CommandArgs& args);
int RunBuild(const CommandArgs& args);
int RunView(const CommandArgs& args);
int RunInfo(const CommandArgs& args);
int RunResave(const CommandArgs& args);
int RunKeyframe(const CommandArgs& args);
int RunExportVideo(const CommandArgs& args);
int RunConvert(const CommandArgs& args);
int RunMask(const CommandArgs& args);
int RunScan(const CommandArgs& args);
int RunSkinDemo(const CommandArgs& args);
int RunDialogDemo(const CommandArgs& args);
int RunExportVrml(const CommandArgs& args);
int RunExportGltf(const CommandArgs& args);
int RunExportObj(const CommandArgs& args);
int RunPictograms(const CommandArgs& args);
int RunPrint(const CommandArgs& args);
int RunFitReport(const CommandArgs& args);
int RunHints(const CommandArgs& args);
int RunContactSheet(const CommandArgs& args);
int RunThumbnail(const CommandArgs& args);
int RunList(const CommandArgs& args);
