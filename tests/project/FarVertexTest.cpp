// SPDX-License-Identifier: GPL-3.0-or-later
// A coordinate far outside any head is a damaged number: the file is
// refused with the vertex and the value named; a head within reach (also a
// large one, also a coordinate that is not a number) still opens.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/CFileFailure.h"
#include "base/ErrorCodes.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "tests/project/ProjectTestFiles.h"

namespace {

enum class Where { kBase, kShaped, kKeyframe };

// A project with every record kind whose vertex 1 has y set in one place.
std::string SavedWith(Where where, float y)
{
    CFaceProject project;
    project_files::FillProject(project);
    C3DObject& object = *project.GetObject();
    if (where == Where::kBase)
        object.EditBasePositions()[1].y = y;
    if (where == Where::kShaped)
        object.ModelVertices()[1].position.y = y;
    if (where == Where::kKeyframe)
        (*project.GetEffectArray().EditVertexSet(9))[1].y = y;
    const std::string path = project_files::ScratchPath("far.vtp");
    EXPECT_TRUE(project.Save(path));
    return path;
}

} // namespace

TEST(FarVertex, AFileWithACoordinateOutOfReachIsRefusedAndSaysWhere)
{
    const struct {
        Where where;
        float y;
        const char* said;
    } cases[] = {
        { Where::kBase, 1e10f, "vertex 1 of the head has y = 1e+10, far outside any head" },
        { Where::kShaped, -2e5f, "vertex 1 of the shaped head has y = -200000, far outside any head" },
        { Where::kShaped, INFINITY, "vertex 1 of the shaped head has y = inf" },
        { Where::kKeyframe, 3e38f, "vertex 1 of keyframe 9 has y = 3e+38" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string path = SavedWith(c.where, c.y);
        CFaceProject project;
        CFileFailure::Clear();
        EXPECT_FALSE(project.Load(path));
        EXPECT_EQ(project.GetStatus(), ERR_FILE_FORMAT);
        EXPECT_EQ(CFileFailure::Last().file, path);
        EXPECT_NE(CFileFailure::Last().reason.find(c.said), std::string::npos) << CFileFailure::Last().reason;
    }
}

TEST(FarVertex, HeadsWithinReachStillOpen)
{
    for (const float y : { 9e4f, -1e4f, NAN }) {
        SCOPED_TRACE(y);
        CFaceProject project;
        EXPECT_TRUE(project.Load(SavedWith(Where::kShaped, y))) << CFileFailure::Last().Text();
        EXPECT_EQ(project.GetStatus(), 0);
    }
}
