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
