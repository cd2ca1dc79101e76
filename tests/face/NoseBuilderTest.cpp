// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "FaceTestUtil.h"
#include "face/CEarHint.h"
#include "face/CFaceBuilder.h"
#include "face/CFaceBitmapProcessor.h"
#include "face/CNoseBuilder.h"
#include "face/CNoseHint.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"
#include "model/CVArray.h"

namespace {

struct Vec {
    double x, y, z;
};
Vec Sub(const Vec& a, const Vec& b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
Vec Cross(const Vec& a, const Vec& b) { return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x }; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }
double Degrees(const Vec& a, const Vec& b)
{
    return std::acos(std::clamp(Dot(a, b) / (Length(a) * Length(b)), -1.0, 1.0)) * 180 / M_PI;
}

// The bundled head with the hand-placed nose hint (no ears), built through
// to its object; the object's triangles keep the description's order, so
// the nose's follow the middle row's 128 shell triangles.
struct Head {
    CKXDib front = facetest::LoadPng("head/lps_front.png");
    CKXDib side = facetest::LoadPng("head/lps_profile_left.png");
    CFaceDescription description;
    C3DObject object;
    size_t noseFirst = 0, noseEnd = 0;

    Head()
    {
        CNoseHint nose;
        CEarHint first, second;
        if (front.IsEmpty() || !facetest::ReadHandHints(nose, first, second))
            return;
        CFaceBuilder builder;
        builder.SetImages(&front, &side, nullptr);
        builder.SetAdjustIllumination(false);
        builder.SetHints(&nose, nullptr, nullptr);
        CKXDib texture;
        if (builder.BuildShell(&description, nullptr) != 1 || builder.AddFeatures(&description) != 1
            || builder.BuildTexture(&description, &texture, nullptr) != 1)
            return;
        builder.BuildObject(&description, &object, nullptr);
        const int rows = description.RowCount();
        noseFirst = size_t(rows / 2 + 1) * CFaceBuilder::kShellTriangles;
        noseEnd = noseFirst + description.GetRow(rows / 2)->size() - CFaceBuilder::kShellTriangles;
    }

    Vec Corner(size_t triangle, int k) const
    {
        const auto& t = object.TriangleIndices()[triangle];
        const auto& p = object.ModelVertices()[k == 0 ? t.a : k == 1 ? t.b : t.c].position;
        return { p.x, p.y, p.z };
    }
    Vec FaceNormal(size_t triangle) const
    {
        return Cross(Sub(Corner(triangle, 1), Corner(triangle, 0)), Sub(Corner(triangle, 2), Corner(triangle, 0)));
    }
};

std::array<long, 3> Key(const Vec& p)
{
    return { std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000) };
}

} // namespace

TEST(NoseBuilder, ReliefIsLevelOnTheRidgeAndAtTheBase)
{
    EXPECT_FLOAT_EQ(1.0f, CNoseBuilder::Relief(0));
    for (const float a : { 1.0f, -1.0f, 1.5f })
        EXPECT_FLOAT_EQ(0.0f, CNoseBuilder::Relief(a)) << a;
    // Level at both ends (no crease on the ridge, none where it meets the
    // face), falling all the way between.
    const float h = 1e-3f;
    EXPECT_NEAR(CNoseBuilder::Relief(h), 1.0f, 1e-5f);
    EXPECT_NEAR(CNoseBuilder::Relief(1 - h), 0.0f, 1e-5f);
    for (float a = 0; a < 1; a += 0.05f)
        EXPECT_GT(CNoseBuilder::Relief(a), CNoseBuilder::Relief(a + 0.05f)) << a;
}

TEST(NoseBuilder, MeetsTheFaceAtTheShellsOwnCornersWithoutACrease)
{
    const Head head;
    ASSERT_LT(head.noseFirst, head.noseEnd);
    const auto& triangles = head.object.TriangleIndices();
    // Every edge of the nose (its triangles with an area) is shared by
    // another nose triangle or by one of the shell's: no gap, no edge
    // standing off the face.
    struct Side {
        std::vector<size_t> nose, shell;
    };
    std::map<std::array<long, 6>, Side> edges;
    for (size_t n = 0; n < triangles.GetSize(); ++n) {
        if (Length(head.FaceNormal(n)) < 1e-4)
            continue;
        for (int k = 0; k < 3; ++k) {
            const auto a = Key(head.Corner(n, k)), b = Key(head.Corner(n, (k + 1) % 3));
            const auto key = std::min(a, b) == a ? std::array<long, 6> { a[0], a[1], a[2], b[0], b[1], b[2] }
                                                 : std::array<long, 6> { b[0], b[1], b[2], a[0], a[1], a[2] };
            (n >= head.noseFirst && n < head.noseEnd ? edges[key].nose : edges[key].shell).push_back(n);
        }
    }
    int open = 0, seam = 0;
    double worst = 0;
    std::map<std::array<long, 3>, int> seamCorners;
    for (const auto& [key, side] : edges) {
        if (side.nose.empty())
            continue;
        if (side.nose.size() + side.shell.size() != 2) {
            ++open;
            continue;
        }
        if (side.shell.size() != 1)
            continue;
        // Across the seam the surface turns no more than the shell's rows
        // turn one to the next (10 to 25 degrees where they ripple), far
        // below a crease (the shading keeps edges over 70 degrees).
        ++seam;
        worst = std::max(worst, Degrees(head.FaceNormal(side.nose[0]), head.FaceNormal(side.shell[0])));
        seamCorners[{ key[0], key[1], key[2] }] = 0;
        seamCorners[{ key[3], key[4], key[5] }] = 0;
    }
    EXPECT_EQ(0, open) << "nose edges not joined to the face";
    EXPECT_GT(seam, 20);
    EXPECT_LE(worst, 20.0) << "a crease where the nose meets the face";
    // And shaded alike: the corners on the seam have one normal, whichever
    // side's vertex the renderer lights.
    const auto& vertices = head.object.ModelVertices();
    std::map<std::array<long, 3>, std::vector<Vec>> normals;
    for (size_t i = 0; i < vertices.GetSize(); ++i) {
        const auto& v = vertices[i];
        const auto key = Key({ v.position.x, v.position.y, v.position.z });
        if (seamCorners.count(key))
            normals[key].push_back({ v.normal.x, v.normal.y, v.normal.z });
    }
    double apart = 0;
    for (const auto& [key, list] : normals)
        for (const Vec& n : list)
            apart = std::max(apart, Degrees(n, list.front()));
    EXPECT_LE(apart, 1.0);
}

TEST(NoseBuilder, StandsOutAtThreeQuartersAsFarAsTheProfileShows)
{
    const Head head;
    ASSERT_LT(head.noseFirst, head.noseEnd);
    const CFaceDescription& d = head.description;
    const CFaceDescription::Row& middle = *d.GetRow(d.RowCount() / 2);
    // The tip as the side photo shows it (the hand-placed hint lies on the
    // profile), in mesh units.
    CNoseHint hint;
    CEarHint first, second;
    ASSERT_TRUE(facetest::ReadHandHints(hint, first, second));
    CVArray points;
    ASSERT_EQ(1, hint.GetPoints(points, 1, head.front.GetHeight(), head.side.GetHeight()));
    const CFaceBitmapProcessor bp;
    const float ratio = float(head.front.GetHeight()) / float(head.side.GetHeight());
    const double tipX = points[4].x - float(bp.FindCenterColumn(head.front));
    const double tipY = points[4].sideY * ratio;
    const double tipZ = (float(bp.FindCenterColumn(head.side)) - points[4].z) * ratio;
    float face = 0;
    ASSERT_TRUE(CNoseBuilder::ShellFrontZ(d, float(tipX), float(tipY), face));
    ASSERT_GT(tipZ - face, 15) << "the profile's nose";
    double deepest = 0;
    for (size_t n = CFaceBuilder::kShellTriangles; n < middle.size(); ++n)
        for (const CVertex& c : middle[n].corners) {
            float z = 0;
            if (CNoseBuilder::ShellFrontZ(d, c.x, c.y, z))
                deepest = std::max(deepest, double(z - c.z));
        }
    EXPECT_LE(deepest, 1.0) << "a nose corner lies inside the face";
    // Seen turned either way, the nose's outline over the tip's rows reaches
    // where the profile's tip would: it keeps the side photo's depth off
    // its axis.
    for (const double degrees : { 35.0, -35.0, 50.0, -50.0, 60.0, -60.0 }) {
        SCOPED_TRACE(testing::Message() << degrees << " degrees");
        const double a = degrees * M_PI / 180, side = degrees > 0 ? 1 : -1;
        auto reach = [&](double x, double z) { return z * std::sin(std::fabs(a)) + side * x * std::cos(a); };
        double nose = -1e30;
        for (size_t n = CFaceBuilder::kShellTriangles; n < middle.size(); ++n)
            for (const CVertex& c : middle[n].corners)
                if (std::fabs(c.y - tipY) < 4)
                    nose = std::max(nose, reach(c.x, c.z));
        EXPECT_GE(nose, reach(tipX, tipZ) - 1.0);
    }
}
