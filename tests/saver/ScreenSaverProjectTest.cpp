// SPDX-License-Identifier: GPL-3.0-or-later
// ScreenSaverProject: reads the leading records of a project file and
// nothing after them; refuses foreign, damaged and missing files.

#include <gtest/gtest.h>

#include "model/C3DObject.h"
#include "saver/ScreenSaverProject.h"
#include "SaverTestUtil.h"

namespace {

using SaverTest::Environment;
using SaverTest::ProjectBytes;

using SaverProject = Environment;

TEST_F(SaverProject, ReadsTheLeadingRecordsOfASavedProject)
{
    const auto bytes = ProjectBytes({ 2, 5 });
    ASSERT_TRUE(SaverTest::WriteBytes(File("two.vtp"), bytes));
    ScreenSaverProject project;
    ASSERT_TRUE(project.Load(File("two.vtp")));
    EXPECT_EQ(project.GetVersion(), "1.30");
    EXPECT_EQ(project.GetObject().TriangleIndices().GetSize(), 2u);
    EXPECT_EQ(project.GetTexture().GetWidth(), 32);
    EXPECT_EQ(project.GetEffectArray().FirstKeyframe(), 2);
    EXPECT_EQ(project.GetEffectArray().NextKeyframe(2), 5);
    EXPECT_EQ(project.GetEffectArray().CountKeyframes(), 2);
}

// A newer program may write another version text and more records after
// the strip; what comes first is all the saver needs.
TEST_F(SaverProject, PlaysAFileOfANewerVersion)
{
    const auto original = ProjectBytes({ 1, 3 });
    // 1 length byte + "KX-VULTO", then 1 length byte + "1.30".
    ASSERT_EQ(original[0], 8);
    ASSERT_EQ(original[9], 4);
    const std::string newer = "7.02 beta";
    std::vector<uint8_t> bytes(original.begin(), original.begin() + 9);
    bytes.push_back(uint8_t(newer.size()));
    bytes.insert(bytes.end(), newer.begin(), newer.end());
    bytes.insert(bytes.end(), original.begin() + 14, original.end());
    // Records this program has never heard of, then half a record.
    for (int i = 0; i < 300; ++i)
        bytes.push_back(uint8_t(0xA5 ^ i));

    ScreenSaverProject project;
    ASSERT_TRUE(project.LoadFromMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(project.GetVersion(), newer);
    EXPECT_EQ(project.GetEffectArray().CountKeyframes(), 2);
    EXPECT_EQ(project.GetEffectArray().NextKeyframeWrapping(3), 1);
}

TEST_F(SaverProject, RefusesForeignDamagedAndMissingFiles)
{
    const auto good = ProjectBytes({ 1, 2 });
    auto foreign = good;
    ASSERT_TRUE(SaverTest::Patch(foreign, "KX-VULTO", "KX-VULTX"));
    // Cut in the middle of the records the saver reads.
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    ASSERT_TRUE(SaverTest::WriteBytes(File("foreign.vtp"), foreign));
    ASSERT_TRUE(SaverTest::WriteBytes(File("truncated.vtp"), truncated));
    ASSERT_TRUE(SaverTest::WriteBytes(File("empty.vtp"), {}));

    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        { "wrong signature", File("foreign.vtp") },
        { "cut in half", File("truncated.vtp") },
        { "empty file", File("empty.vtp") },
        { "missing file", File("missing.vtp") },
        { "empty path", "" },
        { "a folder", File("") },
        { "a device", "/dev/zero" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenSaverProject project;
        EXPECT_FALSE(project.Load(c.path));
    }
}

} // namespace
