// SPDX-License-Identifier: GPL-3.0-or-later
// The layer check on small trees of its own: the parts of app/ stand in the
// order their CMakeLists.txt name, and no room uses another room.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "tests/files/ToolRun.h"

using namespace files_test;

namespace {

struct CheckResult {
    int status = -1;
    std::string said;
};

// 2>&1 merges the script's errors into its output, so said holds everything the script printed.
CheckResult Check(const std::string& root)
{
    const std::string command =
        "python3 '" + std::string(VT_SOURCE_DIR) + "/scripts/check-layers' --root '" + root + "' 2>&1";
    CheckResult result;
    // If popen fails, the result keeps status -1 and nothing said, which fails both kinds of case
    // below.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
            result.said.append(buf, n);
        const int status = ::pclose(pipe);
        // A script stopped by a signal is also given -1, so it cannot pass as 0 or 1.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

// A two-folder tree whose app/ has a room base, two rooms and the program's
// main: the Head room stands on the room base, main on the Head room.
std::map<std::string, std::string> SoundTree()
{
    // The tree starts at a root with no shared folders. Each part's CMakeLists.txt names what it
    // uses, and its headers include only from those, so the unchanged tree passes.
    return {
        { "base/CMakeLists.txt", "vt_folder_library(base)\n" },
        { "base/CLog.h", "#pragma once\n" },
        { "skin/CMakeLists.txt", "vt_folder_library(skin QT USES base)\n" },
        { "skin/CTWnd.h", "#pragma once\n#include \"base/CLog.h\"\n" },
        { "app/CMakeLists.txt", "vt_folder_library(app QT USES base skin)\n" },
        { "app/room/CMakeLists.txt", "vt_app_part(room USES skin)\n" },
        { "app/room/CVTRoom.h", "#pragma once\n#include \"skin/CTWnd.h\"\n" },
        { "app/head/CMakeLists.txt", "vt_app_part(head ROOM USES app/room skin)\n" },
        { "app/head/CHeadRoom.h", "#pragma once\n#include \"app/room/CVTRoom.h\"\n#include <QWidget>\n" },
        { "app/head/CHeadRoom.cpp", "#include \"app/head/CHeadRoom.h\"\n#include \"skin/CTWnd.h\"\n" },
        { "app/ziruruz/CMakeLists.txt", "vt_app_part(ziruruz ROOM USES app/room)\n" },
        { "app/ziruruz/CZiruruzRoom.h", "#pragma once\n#include \"app/room/CVTRoom.h\"\n" },
        { "app/program/main.cpp", "#include \"app/head/CHeadRoom.h\"\n#include \"app/ziruruz/CZiruruzRoom.h\"\n" },
    };
}

void Write(const std::string& root, const std::map<std::string, std::string>& files)
{
    // Parent folders are made first, since paths such as app/head/CHeadRoom.h are several levels
    // deep.
    for (const auto& [path, text] : files) {
        std::filesystem::create_directories(std::filesystem::path(root + "/" + path).parent_path());
        WriteAll(root + "/" + path, text);
    }
}

} // namespace

TEST(LayerCheck, HoldsTheAppPartsToTheirOrder)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> change; // files replaced or added
        const char* says;                           // empty: the tree passes
    };
    // Each failing case changes one or two files of the sound tree, so the message it expects
    // comes from that change alone.
    const Case cases[] = {
        { "the sound tree", {}, "" },
        { "a room includes another room",
          { { "app/head/CHeadRoom.cpp", "#include \"app/ziruruz/CZiruruzRoom.h\"\n" } },
          "app/head does not use app/ziruruz" },
        { "a room names another room",
          { { "app/head/CMakeLists.txt", "vt_app_part(head ROOM USES app/room app/ziruruz skin)\n" },
            { "app/head/CHeadRoom.cpp", "#include \"app/ziruruz/CZiruruzRoom.h\"\n" } },
          "the room head uses the room ziruruz" },
        { "the room base reaches up to a room",
          { { "app/room/CMakeLists.txt", "vt_app_part(room USES app/head skin)\n" },
            { "app/room/CVTRoom.cpp", "#include \"app/head/CHeadRoom.h\"\n" } },
          "the parts of app/ use each other in a circle" },
        { "a file outside every part", { { "app/CStray.cpp", "int x;\n" } }, "lies outside every part" },
        { "a part includes a folder it does not name",
          { { "app/ziruruz/CZiruruzRoom.cpp", "#include \"base/CLog.h\"\n" } },
          "app/ziruruz does not use base" },
        { "a part names a folder app/ does not",
          { { "app/room/CMakeLists.txt", "vt_app_part(room USES skin mesh)\n" } },
          "uses mesh, which is not a library folder" },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // n++ gives each case its own folder, layers0 to layers6, so no case sees files left by
        // the one before.
        const std::string root = FreshFolder("layers" + std::to_string(n++));
        Write(root, SoundTree());
        // Written after the sound tree, so a changed path ends with the case's text and not the
        // sound one.
        Write(root, c.change);
        const CheckResult result = Check(root);
        // An empty says means the case must pass with status 0; otherwise the script must exit 1
        // and print that text.
        if (*c.says == 0) {
            EXPECT_EQ(result.status, 0) << result.said;
        } else {
            EXPECT_EQ(result.status, 1) << result.said;
            EXPECT_NE(result.said.find(c.says), std::string::npos) << result.said;
        }
    }
}

TEST(LayerCheck, ListsThePartsAboveTheFolders)
{
    const std::string root = FreshFolder("layers-list");
    Write(root, SoundTree());
    // Without 2>&1, only standard output is read, so an error message could not change the
    // listing.
    const std::string command =
        "python3 '" + std::string(VT_SOURCE_DIR) + "/scripts/check-layers' --root '" + root + "' --list";
    std::string listed;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
            listed.append(buf, n);
        ::pclose(pipe);
    }
    // Each entry's number is one more than the highest among what it uses: base 1, skin 2, app 3.
    // The app parts are counted among themselves: room uses only skin and is 1, while head and
    // ziruruz use app/room and are 2.
    EXPECT_EQ(listed, "1 base: -\n2 skin: base\n3 app: base, skin\n"
                      "1 app/room: skin\n2 app/head: app/room, skin\n2 app/ziruruz: app/room\n");
}
