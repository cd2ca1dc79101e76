// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic object: reciprocal square roots, normalising per variant,
// the scalar helpers, matrix conventions, and the packed-pair operations
// against the scalar ones.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "math/AMDMath.h"
#include "math/CCpuInfo.h"
#include "math/CMatrix_4x4.h"
#include "math/FPUMath.h"
#include "math/KatmaiMath.h"
#include "math/MathObject.h"
#include "math/RsqrtTable.h"

namespace {

// Builds one object of each variant directly, whatever the processor or VTPLUS_MATH says.
std::vector<std::unique_ptr<MathObject>> AllVariants()
{
    std::vector<std::unique_ptr<MathObject>> v;
    v.push_back(std::make_unique<FPUMath>());
    v.push_back(std::make_unique<KatmaiMath>());
    v.push_back(std::make_unique<AMDMath>());
    return v;
}

} // namespace

TEST(Math, TableReciprocalSquareRoot)
{
    // 0.99951171875 is 1 − 1/2048, a little under the exact value 1. The result for 4 is exactly
    // half of it, since a step of two in the exponent halves the estimate.
    EXPECT_EQ(RsqrtTable::Approx(1.0f), 0.99951171875f);
    EXPECT_EQ(RsqrtTable::Approx(4.0f), 0.499755859375f);
    EXPECT_EQ(RsqrtTable::Approx(2.0f), 0.70703125f);
    // About ten bits across the whole table and a wide range of exponents.
    for (float v = 1e-30f; v < 1e30f; v *= 1.0137f) {
        double exact = 1.0 / std::sqrt(double(v));
        double approx = RsqrtTable::Approx(v);
        ASSERT_NEAR(approx / exact, 1.0, 2.0 / 1024) << v;
    }
}

TEST(Math, NormalizePerVariant)
{
    for (const auto& m : AllVariants()) {
        SCOPED_TRACE(m->Name());
        Vektor_3 v { 0, 0, 2 };
        m->Normalize3(v);
        // The amd variant only has to give unit length. The others must match the table: the
        // squared length is 4, the estimate is 0.499755859375, and times 2 that gives
        // 0.99951171875.
        if (std::string(m->Name()) == "amd")
            EXPECT_NEAR(m->Length3(v), 1.0f, 1e-4);
        else
            EXPECT_EQ(v.z, 0.99951171875f);
        EXPECT_EQ(v.x, 0);

        Vektor_3 zero { 0, 0, 0 };
        // A zero vector must stay zero, rather than turning into NaN or infinity.
        m->Normalize3(zero);
        EXPECT_EQ(zero.x, 0);
        EXPECT_EQ(zero.z, 0);

        // This vector has length 5. The looser 1e-3 tolerance allows for the table estimate.
        Vektor_4 w { 3, 0, 4, 0 };
        m->Normalize4(w);
        EXPECT_NEAR(m->Length4(w), 1.0f, 1e-3);
        Vektor_4 zero4 { 0, 0, 0, 0 };
        m->Normalize4(zero4);
        EXPECT_EQ(zero4.y, 0);
    }
}

TEST(Math, ScalarHelpers)
{
    FPUMath m;
    struct Case {
        float in;
        uint8_t out;
    };
    // ToByte clamps to 0..255, maps NaN to 0 and rounds halves to even: 127.5 gives 128 and 126.5
    // gives 126.
    for (const Case& c : { Case { -3, 0 }, Case { 300, 255 }, Case { 127.5f, 128 }, Case { 126.5f, 126 },
             Case { 254.6f, 255 }, Case { 0.49f, 0 }, Case { NAN, 0 } }) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(m.ToByte(c.in), c.out);
    }
    // Clamp takes the bounds first and the value last.
    EXPECT_EQ(m.Clamp(0, 1, 1.5f), 1);
    EXPECT_EQ(m.Clamp(0, 1, -0.5f), 0);
    EXPECT_EQ(m.LimitHigh(5, 3, 1), 3);
    EXPECT_EQ(m.LimitHigh(2, 3, 1), 1);
    EXPECT_EQ(m.LimitLow(-1, 0, 2), 0);
    EXPECT_EQ(m.LimitLow(1, 0, 2), 2);
    EXPECT_EQ(m.Min(2, 1), 1);
    EXPECT_EQ(m.Max(2, 1), 2);
    EXPECT_EQ(m.Saturate(1.5f), 1);
    Vektor_4 h { 2, 4, 6, 2 };
    // Divides every component by w, so (2,4,6,2) becomes (1,2,3,1).
    m.Homogenize(h);
    EXPECT_EQ(h.x, 1);
    EXPECT_EQ(h.z, 3);
    EXPECT_EQ(h.w, 1);
    Vektor_4 c;
    // The cross product of the x and y axes is the z axis. w is set to 1, whatever the inputs' w
    // of 7.
    m.Cross4To({ 1, 0, 0, 7 }, { 0, 1, 0, 7 }, c);
    EXPECT_EQ(c.z, 1);
    EXPECT_EQ(c.w, 1);
}

// Column vectors, post-multiplication, right-handed rotations in degrees.
TEST(Math, MatrixConventions)
{
    FPUMath m;
    float r[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    m.RotateZ(r, 90);
    // x axis to y axis: column 0 is (cos, sin).
    EXPECT_NEAR(r[4], 1, 1e-6);
    EXPECT_NEAR(r[1], -1, 1e-6);
    float t[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    m.Translate(t, 10, 0, 0);
    m.RotateY(t, 90);  // T x Ry: the point is rotated first, then moved
    Original_Vertex v {};
    v.position = { 0, 0, 1 };
    World_Vertex w {};
    // The position has three components; the expected w of 1 shows it is extended as a point.
    m.TransformPositions(t, &v, &w, 1);
    EXPECT_NEAR(w.world.x, 11, 1e-5);  // Ry turns +z into +x
    EXPECT_NEAR(w.world.z, 0, 1e-5);
    EXPECT_EQ(w.world.w, 1);

    // A default-constructed matrix is the identity, with ones at indices 0, 5, 10 and 15.
    CMatrix_4x4 identity;
    EXPECT_EQ(identity[0], 1);
    EXPECT_EQ(identity[3], 0);
    EXPECT_EQ(identity[15], 1);
}

// The packed-pair variant must agree with the scalar one where the results
// are defined exactly (everything but normalising).
TEST(Math, PackedPairOperationsMatchScalar)
{
    FPUMath f;
    AMDMath a;
    const Vektor_3 vs[] = { { 1, 2, 3 }, { -4.5f, 0.25f, 8 }, { 1e-3f, -7, 1e5f } };
    for (const Vektor_3& p : vs) {
        for (const Vektor_3& q : vs) {
            Vektor_3 x1, x2;
            f.Cross3To(p, q, x1);
            a.Cross3To(p, q, x2);
            // Exact equality is required for cross, dot, subtraction and addition.
            EXPECT_EQ(x1.x, x2.x);
            EXPECT_EQ(x1.y, x2.y);
            EXPECT_EQ(x1.z, x2.z);
            EXPECT_EQ(f.Dot3(p, q), a.Dot3(p, q));
            Vektor_3 s1 = p, s2 = p;
            f.Sub3(s1, q);
            a.Sub3(s2, q);
            EXPECT_EQ(s1.z, s2.z);
            // Overwrites the Sub3 result held in s2.
            a.Add3To(p, q, s2);
            EXPECT_EQ(s2.y, p.y + q.y);
        }
    }
    Vektor_4 z { 1, 2, 3, 4 };
    a.Zero4(z);
    EXPECT_EQ(z.w, 0);
    Vektor_4 d;
    a.Sub4To({ 5, 5, 5, 1 }, { 1, 2, 3, 1 }, d);
    EXPECT_EQ(d.x, 4);
    // w is 1 − 1 = 0.
    EXPECT_EQ(d.w, 0);

    float m1[16], m2[16], r[16];
    for (int i = 0; i < 16; ++i) {
        m1[i] = m2[i] = float(i) * 0.5f - 3;
        r[i] = float(15 - i) * 0.25f;
    }
    // Multiply updates its first argument in place, so m1 and m2, equal before the call, are
    // compared afterwards. EXPECT_FLOAT_EQ allows a few units in the last place.
    f.Multiply(m1, r);
    a.Multiply(m2, r);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m1[i], m2[i]) << i;
}

TEST(Math, TheMathFollowsTheProcessorOrTheOverride)
{
    // VTPLUS_MATH as the user sets it; the one it was started with is put
    // back afterwards.
    const char* started = std::getenv("VTPLUS_MATH");
    // Copied because a later setenv may invalidate the pointer that getenv returned.
    const std::string saved = started ? started : "";
    const struct {
        const char* value;  // null: unset
        const char* name;
    } cases[] = {
        { "fpu", "fpu" },
        { "katmai", "katmai" },
        { "amd", "amd" },
        { nullptr, "katmai" },   // every x86-64 processor saves with FXSAVE
        { "", "katmai" },
        { "FPU", "katmai" },     // names are exact; anything else is ignored
        { "sse9", "katmai" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            ::setenv("VTPLUS_MATH", c.value, 1);
        else
            ::unsetenv("VTPLUS_MATH");
        // Each call gives a new object, chosen from the variable as it is set now.
        EXPECT_STREQ(CreateMath()->Name(), c.name);
    }
    if (started)
        ::setenv("VTPLUS_MATH", saved.c_str(), 1);
    else
        ::unsetenv("VTPLUS_MATH");
    // The process keeps one, chosen as above.
    EXPECT_STREQ(TheMath().Name(), CreateMath()->Name());
    // Each call returns the same object.
    EXPECT_EQ(&TheMath(), &TheMath());
}

TEST(Math, ProcessorNames)
{
    struct Case {
        const char* vendor;
        CCpuInfo::Flags flags;
        const char* name;
        const char* features;
    };
    // The last case differs from the first only in its first flag, and it gives Unknown CPU. So
    // does the unrecognised vendor string paired with the first case's flags.
    const Case cases[] = {
        { "GenuineIntel", { true, true, true, true, false, true }, "Intel PentiumIII",
            "Features : MMX-Technology and Internet Streaming SIMD Extensions" },
        { "GenuineIntel", { true, false, true, true, false, false }, "Intel PentiumPro", "Features : None" },
        { "GenuineIntel", { true, true, false, true, false, false }, "Intel Pentium", "Features : MMX-Technology" },
        { "AuthenticAMD", { true, true, true, true, true, false }, "AMD K6-2", "Features : MMX-Technology and 3DNow!" },
        { "AuthenticAMD", { true, false, false, true, false, false }, "AMD K5", "Features : None" },
        { "CentaurHauls", { true, true, false, true, false, false }, "IDT Winchip", "Features : MMX-Technology" },
        { "CyrixInstead", { true, true, false, true, false, false }, "Cyrix/IBM 6x86MX", "Features : MMX-Technology" },
        { "HygonGenuine", { true, true, true, true, false, true }, "Unknown CPU", "Features : Unknown" },
        { "GenuineIntel", { false, true, true, true, false, true }, "Unknown CPU", "Features : Unknown" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name, features;
        // Describe works only from the given vendor and flags, so no real processor is needed.
        CCpuInfo::Describe(c.vendor, c.flags, name, features);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(features, c.features);
    }
    // Instance reads the processor the test runs on, so this assumes an MMX-capable one.
    EXPECT_TRUE(CCpuInfo::Instance().GetFlags().mmx);
}
