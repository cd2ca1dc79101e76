// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the saver tests: a private settings and lock directory per
// test (tests may run in parallel), and small projects saved to files.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "tools/glb/GlbMesh.h"

namespace SaverTest {

// XDG_CONFIG_HOME and XDG_RUNTIME_DIR in a folder of the test's own.
class Environment : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = QStringLiteral(VT_TEST_SCRATCH_DIR "/saver-%1-%2")
                    .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()));
        QDir(m_dir).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_dir + "/config"));
        ASSERT_TRUE(QDir().mkpath(m_dir + "/run"));
        qputenv("XDG_CONFIG_HOME", (m_dir + "/config").toUtf8());
        qputenv("XDG_RUNTIME_DIR", (m_dir + "/run").toUtf8());
    }
    std::string File(const char* name) const { return (m_dir + "/" + name).toStdString(); }

    QString m_dir;
};

// A square of two triangles facing the camera, 400 units wide.
inline void FillSquare(C3DObject& object)
{
    const float a[5] = { -200, -200, 0, 0, 0 }, b[5] = { 200, -200, 0, 1, 0 };
    const float c[5] = { 200, 200, 0, 1, 1 }, d[5] = { -200, 200, 0, 0, 1 };
    object.AddTriangle(a, c, b);
    object.AddTriangle(a, d, c);
}

inline bool FillHead(CFaceProject& project)
{
    GlbMesh::Mesh mesh;
    if (!GlbMesh::Read(VT_TEST_DATA_DIR "/head/LeePerrySmith.glb", mesh).empty())
        return false;
    GlbMesh::Fill(mesh, *project.GetObject());
    QImage jpeg(VT_TEST_DATA_DIR "/head/Map-COL.jpg");
    if (jpeg.isNull())
        return false;
    jpeg = jpeg.convertToFormat(QImage::Format_ARGB32);
    CKXDib& texture = *project.GetTexture();
    texture.Create(jpeg.width(), jpeg.height(), 32);
    for (int y = 0; y < jpeg.height(); ++y)
        std::memcpy(texture.GetRow(jpeg.height() - 1 - y), jpeg.constScanLine(y), size_t(jpeg.width()) * 4);
    texture.SetModified(1);
    return true;
}

// Keyframes in the given filled, the camera 1000 x slot away and turned
// by 10 x slot degrees about the vertical axis.
inline void CaptureSlots(CFaceProject& project, std::initializer_list<int> filled)
{
    for (int slot : filled) {
        C3DCamera camera;
        camera.SetPosition(0, 0, 1000.0f * float(slot));
        camera.SetRotationY(10.0f * float(slot));
        C3DLights lights;
        lights.SetLightPreset(0, 0);
        project.GetEffectArray().Capture(slot, project.GetObject(), &camera, &lights);
    }
}

// A square (or the head scan) with keyframes in the given filled, as bytes.
inline std::vector<uint8_t> ProjectBytes(std::initializer_list<int> filled, bool head = false)
{
    CFaceProject project;
    project.New(1);
    if (head)
        EXPECT_TRUE(FillHead(project));
    else
        FillSquare(*project.GetObject());
    CaptureSlots(project, filled);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(project.SaveToMemory(bytes));
    return bytes;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Replaces the first occurrence of a text's bytes (same length).
inline bool Patch(std::vector<uint8_t>& bytes, const std::string& from, const std::string& to)
{
    for (size_t i = 0; i + from.size() <= bytes.size(); ++i) {
        if (std::memcmp(bytes.data() + i, from.data(), from.size()) == 0) {
            std::memcpy(bytes.data() + i, to.data(), to.size());
            return true;
        }
    }
    return false;
}

} // namespace SaverTest
