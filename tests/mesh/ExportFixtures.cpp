// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/mesh/ExportFixtures.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <zlib.h>

#include "image/CBitmapProcessor.h"

namespace export_fixtures {

// Each corner is five floats, x, y, z, u, v, so the three corners span a unit right triangle in
// the z = 0 plane.
std::unique_ptr<C3DObject> OneTriangle()
{
    auto object = std::make_unique<C3DObject>();
    const float a[5] = { 0, 0, 0, 0, 0.25f }, b[5] = { 1, 0, 0, 1, 0.5f }, c[5] = { 0, 1, 0, 0.5f, 1 };
    object->AddTriangle(a, b, c);
    return object;
}

std::unique_ptr<C3DObject> Tetrahedron()
{
    auto object = std::make_unique<C3DObject>();
    // Apex on top, base below; corners x, y, z, u, v.
    const float top[5] = { 0, 50, 0, 0.5f, 0 };
    // The base corners average to x 0, z 0, so the apex sits above the base centre. The height
    // runs from y -50 to y 50, giving 100 units.
    const float front[5] = { 0, -50, 40, 0.5f, 1 };
    const float left[5] = { -40, -50, -20, 0, 1 };
    const float right[5] = { 40, -50, -20, 1, 1 };
    // Clockwise seen from outside.
    object->AddTriangle(top, front, left);
    object->AddTriangle(top, right, front);
    object->AddTriangle(top, left, right);
    object->AddTriangle(front, right, left);
    // Normals are computed once all four faces exist. OneTriangle skips this step.
    object->ComputeNormals();
    return object;
}

CKXDib FourColours()
{
    CKXDib dib(2, 2, 32);
    const CBitmapProcessor bp;
    // The values are 0xAARRGGBB, so this top-left pixel is opaque red.
    bp.SetPixelQuad(dib, 0, 0, 0xffff0000);  // quads: alpha, red, green, blue
    bp.SetPixelQuad(dib, 1, 0, 0xff000000);
    bp.SetPixelQuad(dib, 0, 1, 0xff00ff00);
    bp.SetPixelQuad(dib, 1, 1, 0xff0000ff);
    return dib;
}

std::string Scratch(const std::string& name)
{
    const std::string dir = std::string(VT_TEST_SCRATCH_DIR) + "/export";
    // The error_code overload of remove_all makes a missing old file harmless. The returned path
    // itself is not created.
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + name;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadGzip(const std::string& path)
{
    std::string text;
    gzFile file = ::gzopen(path.c_str(), "rb");
    // gzdirect is true when zlib is reading the file as plain, uncompressed data. Returning empty
    // here makes a file that is not gzip read as "none".
    if (!file || ::gzdirect(file)) {
        if (file)
            ::gzclose(file);
        return text;
    }
    char buffer[65536];
    int n;
    // gzread returns 0 at the end and a negative value on error. Both end the loop and keep
    // whatever was already read.
    while ((n = ::gzread(file, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    ::gzclose(file);
    return text;
}

} // namespace export_fixtures
