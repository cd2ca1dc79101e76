// SPDX-License-Identifier: GPL-3.0-or-later
// A project read ahead on a thread of its own: handed over whole for the
// file it read, once; anything else (another file, a damaged one) is left
// for the caller to read itself, its project untouched.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "project/CProjectPreload.h"
#include "tests/project/ProjectTestFiles.h"

using namespace project_files;

TEST(ProjectPreload, HandsTheProjectItReadOverOnceForThatFile)
{
    CFaceProject saved;
    FillProject(saved);
    const std::string path = ScratchPath("preload.vtp");
    ASSERT_TRUE(saved.Save(path)) << saved.GetStatus();

    CProjectPreload preload(path);
    CFaceProject project;
    EXPECT_FALSE(preload.Take(path + "x", project)) << "another file";
    ASSERT_TRUE(preload.Take(path, project));
    EXPECT_EQ(project.GetPathName(), path);
    EXPECT_EQ(project.GetObject()->Name(), "Test head");
    EXPECT_EQ(project.GetEffectArray().NextKeyframe(2), 9);
    EXPECT_EQ(project.GetCurveWidth(), 2);

    // The head's normals were worked out on the reading thread, as the
    // window showing it would have: showing it leaves them as they are.
    CFaceProject plain;
    ASSERT_TRUE(plain.Load(path));
    plain.GetObject()->ComputeNormals();
    const C3DObject& computed = *plain.GetObject();
    for (bool shown : { false, true }) {
        SCOPED_TRACE(shown ? "shown" : "handed over");
        if (shown)
            project.GetObject()->ComputeNormalsUnlessPrepared();
        const C3DObject& read = *project.GetObject();
        ASSERT_EQ(read.ModelVertices().GetSize(), computed.ModelVertices().GetSize());
        for (size_t i = 0; i < read.ModelVertices().GetSize(); ++i) {
            const Original_Vertex& a = read.ModelVertices()[i];
            const Original_Vertex& b = computed.ModelVertices()[i];
            EXPECT_EQ(a.count, b.count) << i;
            EXPECT_EQ(a.normal.x, b.normal.x) << i;
            EXPECT_EQ(a.normal.y, b.normal.y) << i;
            EXPECT_EQ(a.normal.z, b.normal.z) << i;
        }
    }

    CFaceProject again;
    EXPECT_FALSE(preload.Take(path, again)) << "handed over twice";
    EXPECT_TRUE(again.GetPathName().empty());
    std::filesystem::remove(path);
}

TEST(ProjectPreload, AFileItCannotReadIsLeftToTheCaller)
{
    const std::string damaged = ScratchPath("preload-damaged.vtp");
    HandBuilt options;
    options.signature = "KX-WRONG";
    WriteBytes(damaged, Build(options));
    for (const std::string& path : { damaged, ScratchPath("preload-missing.vtp") }) {
        SCOPED_TRACE(path);
        CProjectPreload preload(path);
        CFaceProject project;
        FillProject(project);
        EXPECT_FALSE(preload.Take(path, project));
        EXPECT_EQ(project.GetObject()->Name(), "Test head") << "the caller's project was touched";
    }
    // Never asked for: the read ends with the preload.
    { CProjectPreload unused(damaged); }
    std::filesystem::remove(damaged);
}
