// SPDX-License-Identifier: GPL-3.0-or-later
// The exports that write a set of files: no file of the set may be one of
// the inputs (under any name), and a name the folder cannot take is refused
// before anything is written, so no part of a set is left behind. (The
// one-file outputs of every command are in ContractTest.)

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/files/ToolRun.h"

using namespace files_test;
namespace fs = std::filesystem;

namespace {

std::string Sample()
{
    return std::string(VT_BINARY_DIR) + "/samples/sample.vtp";
}

} // namespace

TEST(InputKept, NoFileOfAnExportSetIsAnInput)
{
    const struct {
        const char* input;  // the project's name in the folder
        const char* output; // named on the line
        bool link;          // the input reached through a symbolic link
    } cases[] = {
        { "head.gltf", "head.gltf", false }, // the entry itself
        { "head.bin", "head.gltf", false },  // the buffer beside it
        { "head.png", "head.gltf", true },   // the texture, through a link
        { "head.obj", "head.obj", true },
        { "head.mtl", "head.obj", false },   // the material beside it
        { "head.png", "head.obj", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + (c.link ? " through a link" : "") + " for " + c.output);
        const std::string folder = FreshFolder("set");
        const std::string input = folder + "/" + c.input;
        fs::copy_file(Sample(), input);
        std::string named = input;
        if (c.link) {
            named = folder + "/project.vtp";
            fs::create_symlink(input, named);
        }
        const std::string command = std::string(c.output).ends_with(".obj") ? "export-obj" : "export-gltf";
        // --force: the companions may be replaced, but never an input.
        const ToolRun run = RunTool({ command, named, folder + "/" + c.output, "--force" });
        EXPECT_EQ(run.status, 18) << run.err;
        EXPECT_NE(run.err.find("will not write over an input"), std::string::npos) << run.err;
        EXPECT_EQ(ReadAll(input), ReadAll(Sample())) << "the input was changed";
        EXPECT_EQ(Listing(folder).size(), c.link ? 2u : 1u) << "nothing written beside it";
    }
}

TEST(InputKept, ANameTooLongForTheFolderLeavesNoPartOfTheSet)
{
    const std::string folder = FreshFolder("long");
    // The buffer's and texture's names (255 bytes) fit; the JSON's (256)
    // does not, nor do the OBJ's.
    for (const std::string& output : { std::string(251, 'h') + ".gltf", std::string(252, 'h') + ".obj" }) {
        SCOPED_TRACE(output.substr(250));
        const std::string command = output.ends_with(".obj") ? "export-obj" : "export-gltf";
        const ToolRun run = RunTool({ command, Sample(), folder + "/" + output });
        EXPECT_EQ(run.status, 18) << run.err;
        EXPECT_NE(run.err.find("the folder takes names of up to 255"), std::string::npos) << run.err;
        EXPECT_TRUE(Listing(folder).empty()) << "a part of the set was left";
    }
}
