// SPDX-License-Identifier: GPL-3.0-or-later
// The three exports of a real head, made by vtptool from a project file and
// opened by independent programs: tovrmlx3d and view3dscene for the VRML
// world (and the OBJ and glTF files), the Khronos validator for glTF.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "tests/mesh/ExportFixtures.h"
#include "tools/glb/GlbMesh.h"
#include "tests/MissingTool.h"

using namespace export_fixtures;

namespace {

struct ShellRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& s)
{
    return "'" + s + "'";
}

// Runs a shell command, collecting its standard output and error.
ShellRun Shell(const std::string& command)
{
    const std::string errFile = Scratch("stderr-" + std::to_string(::getpid()) + ".txt");
    ShellRun run;
    FILE* pipe = ::popen((command + " 2>" + Quote(errFile)).c_str(), "r");
    if (!pipe)
        return run;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        run.out.append(buf, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile(errFile);
    return run;
}

bool Installed(const char* program)
{
    return Shell(std::string("command -v ") + program).status == 0;
}

ShellRun Vtptool(const std::string& arguments)
{
    return Shell(Quote(std::string(VT_BINARY_DIR) + "/tools/vtptool") + " " + arguments);
}

// The validator's script and the npm folder scripts/setup installs it into.
std::string ValidatorDir()
{
    return std::string(VT_TEST_DATA_DIR) + "/../../tools/gltf-validator";
}

class ExportPeers : public ::testing::Test {
protected:
    // The sample project the build makes; the head scan imported when the
    // build has not made it.
    static void SetUpTestSuite()
    {
        s_project = std::string(VT_BINARY_DIR) + "/samples/sample.vtp";
        if (std::filesystem::exists(s_project))
            return;
        const std::string head = std::string(VT_TEST_DATA_DIR) + "/head/";
        // Every test of the suite runs this in a process of its own, side by side.
        s_project = Scratch("head-" + std::to_string(::getpid()) + ".vtp");
        Vtptool("import-glb " + Quote(head + "LeePerrySmith.glb") + " " + Quote(head + "Map-COL.jpg") + " "
                + Quote(s_project) + " --texture-size 256");
    }

    // view3dscene's picture of the file: false when the picture is blank
    // (one colour, or nearly all background).
    static void ExpectPictureOfAHead(const std::string& model)
    {
        if (!Installed("view3dscene") || !Installed("xvfb-run"))
            VT_MISSING_TOOL("view3dscene or xvfb-run is missing (Debian packages view3dscene, xvfb)");
        const std::string shot = model + ".png";
        // view3dscene makes its settings folder on start and fails when a
        // second copy, started side by side by ctest, made it first: each
        // run gets a settings home of its own with the folder already there.
        const std::string config = Scratch("view3dscene-home-" + std::to_string(::getpid()));
        std::filesystem::create_directories(config + "/view3dscene");
        const ShellRun run = Shell("XDG_CONFIG_HOME=" + Quote(config) + " xvfb-run -a view3dscene " + Quote(model)
                                   + " --screenshot 0 " + Quote(shot));
        ASSERT_EQ(run.status, 0) << run.err;
        const QImage picture(QString::fromStdString(shot));
        ASSERT_FALSE(picture.isNull()) << "no screenshot";
        const QRgb background = picture.pixel(0, 0);
        std::set<QRgb> colours;
        long covered = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb c = picture.pixel(x, y);
                covered += c != background;
                colours.insert(c);
            }
        }
        // The head fills a good part of the view, textured and shaded.
        EXPECT_GT(covered, long(picture.width()) * picture.height() / 20);
        EXPECT_GT(colours.size(), 500u);
    }

    // The project's triangles that have an area to export: the face builder
    // leaves degenerate ones (two corners on one vertex) that the writers drop.
    static size_t Triangles()
    {
        CFaceProject project;
        project.New(0);
        if (!project.Load(s_project))
            return 0;
        size_t count = 0;
        for (const Triangle_Index& t : project.GetObject()->TriangleIndices())
            count += t.a != t.b && t.b != t.c && t.a != t.c;
        return count;
    }

    static std::string s_project;
};

std::string ExportPeers::s_project;

} // namespace

TEST_F(ExportPeers, VrmlWorldParsesAndRenders)
{
    ASSERT_TRUE(std::filesystem::exists(s_project)) << "no project file to export";
    const std::string world = Scratch("head.wrl");
    ASSERT_EQ(Vtptool("export-vrml " + Quote(s_project) + " " + Quote(world)).status, 0);
    EXPECT_EQ(ReadGzip(world).substr(0, 25), "#VRML V2.0 utf8 Vultora\r\n");

    if (!Installed("tovrmlx3d"))
        VT_MISSING_TOOL("tovrmlx3d is missing (Debian package view3dscene)");
    // tovrmlx3d reports problems on its standard error and exits 0 anyway.
    const ShellRun parsed = Shell("tovrmlx3d " + Quote(world));
    EXPECT_EQ(parsed.status, 0);
    EXPECT_EQ(parsed.err, "");
    EXPECT_NE(parsed.out.find("PixelTexture"), std::string::npos);
    EXPECT_NE(parsed.out.find("IndexedFaceSet"), std::string::npos);
    ExpectPictureOfAHead(world);
}

TEST_F(ExportPeers, GltfPassesTheValidatorWithoutWarnings)
{
    ASSERT_TRUE(std::filesystem::exists(s_project)) << "no project file to export";
    const std::string glb = Scratch("head.glb");
    ASSERT_EQ(Vtptool("export-gltf " + Quote(s_project) + " " + Quote(glb)).status, 0);

    GlbMesh::Mesh mesh;
    ASSERT_EQ(GlbMesh::Read(glb, mesh), "");
    EXPECT_EQ(mesh.indices.size(), Triangles() * 3);

    // The JSON form names its buffer and texture beside it; a blank in the
    // name must survive as a URI.
    const std::string folder = Scratch("gltf json");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string json = folder + "/my head.gltf";
    ASSERT_EQ(Vtptool("export-gltf " + Quote(s_project) + " " + Quote(json)).status, 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "/my head.bin"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/my head.png"));
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(ReadFile(json))).object()["asset"].toObject()["version"]
                  .toString(), "2.0");

    if (!Installed("node") || !std::filesystem::exists(ValidatorDir() + "/node_modules/gltf-validator"))
        VT_MISSING_TOOL("node or the glTF validator is missing");
    for (const std::string& file : { glb, json }) {
        SCOPED_TRACE(file);
        const ShellRun run = Shell("node " + Quote(ValidatorDir() + "/validate.js") + " " + Quote(file));
        const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
        const QJsonObject issues = report["issues"].toObject();
        ASSERT_FALSE(issues.isEmpty()) << run.out << run.err;
        EXPECT_EQ(issues["numErrors"].toInt(-1), 0) << run.out;
        EXPECT_EQ(issues["numWarnings"].toInt(-1), 0) << run.out;
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(report["info"].toObject()["totalTriangleCount"].toInt(), int(Triangles()));
        ExpectPictureOfAHead(file);
    }
}

// The animated exports of a project with three keyframes (the head, an
// effect at 60 %, another at full strength): the validator and tovrmlx3d
// take them without a word.
TEST_F(ExportPeers, AnimatedExportsPassTheirReaders)
{
    ASSERT_TRUE(std::filesystem::exists(s_project)) << "no project file to export";
    const std::string posed = Scratch("posed-" + std::to_string(::getpid()) + ".vtp");
    ASSERT_EQ(Vtptool("keyframe " + Quote(s_project) + " " + Quote(posed) + " 1").status, 0);
    ASSERT_EQ(Vtptool("keyframe " + Quote(posed) + " " + Quote(posed) + " 2 --effect egg --amount 60").status, 0);
    ASSERT_EQ(Vtptool("keyframe " + Quote(posed) + " " + Quote(posed) + " 3 --effect nose --rotate 0 30").status, 0);
    const std::string glb = Scratch("animated.glb"), world = Scratch("animated.wrl");
    ASSERT_EQ(Vtptool("export-gltf " + Quote(posed) + " " + Quote(glb) + " --animation --steps 10").status, 0);
    ASSERT_EQ(Vtptool("export-vrml " + Quote(posed) + " " + Quote(world) + " --animate").status, 0);
    const std::string text = ReadGzip(world);
    EXPECT_NE(text.find("DEF Motion CoordinateInterpolator"), std::string::npos);

    if (!Installed("tovrmlx3d"))
        VT_MISSING_TOOL("tovrmlx3d is missing (Debian package view3dscene)");
    const ShellRun parsed = Shell("tovrmlx3d " + Quote(world));
    EXPECT_EQ(parsed.status, 0);
    EXPECT_EQ(parsed.err, "");
    EXPECT_NE(parsed.out.find("ROUTE Motion.value_changed TO HeadShape.set_point"), std::string::npos);

    if (!Installed("node") || !std::filesystem::exists(ValidatorDir() + "/node_modules/gltf-validator"))
        VT_MISSING_TOOL("node or the glTF validator is missing");
    const ShellRun run = Shell("node " + Quote(ValidatorDir() + "/validate.js") + " " + Quote(glb));
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    const QJsonObject issues = report["issues"].toObject();
    ASSERT_FALSE(issues.isEmpty()) << run.out << run.err;
    EXPECT_EQ(issues["numErrors"].toInt(-1), 0) << run.out;
    EXPECT_EQ(issues["numWarnings"].toInt(-1), 0) << run.out;
    EXPECT_EQ(report["info"].toObject()["animationCount"].toInt(), 1);
    EXPECT_EQ(run.status, 0);
}

TEST_F(ExportPeers, ObjLoadsWithItsMaterialAndTexture)
{
    ASSERT_TRUE(std::filesystem::exists(s_project)) << "no project file to export";
    const std::string dir = Scratch("obj");
    std::filesystem::create_directories(dir);
    ASSERT_EQ(Vtptool("export-obj " + Quote(s_project) + " " + Quote(dir + "/head.obj")).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/head.mtl"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/head.png"));
    const std::string obj = ReadFile(dir + "/head.obj");
    size_t faces = 0;
    for (size_t at = obj.find("\nf "); at != std::string::npos; at = obj.find("\nf ", at + 1))
        ++faces;
    EXPECT_EQ(faces, Triangles());
    ExpectPictureOfAHead(dir + "/head.obj");
}

TEST_F(ExportPeers, ExitCodesAreTheErrorCodes)
{
    const std::string missing = Scratch("no such folder") + "/head.wrl";
    // A project without keyframes.
    const std::string head = std::string(VT_TEST_DATA_DIR) + "/head/";
    const std::string plain = Scratch("plain-" + std::to_string(::getpid()) + ".vtp");
    ASSERT_EQ(Vtptool("import-glb " + Quote(head + "LeePerrySmith.glb") + " " + Quote(head + "Map-COL.jpg") + " "
                      + Quote(plain) + " --texture-size 256").status, 0);
    struct Case {
        const char* name;
        std::string arguments;
        int status;
    } cases[] = {
        { "no arguments", "export-vrml", 64 },
        { "unknown option", "export-gltf " + Quote(s_project) + " x.glb --rotate 1 2", 64 },
        { "missing project", "export-vrml " + Quote(Scratch("none.vtp")) + " x.wrl", 15 },
        { "folder missing", "export-vrml " + Quote(s_project) + " " + Quote(missing), 14 },
        { "folder missing, glTF", "export-gltf " + Quote(s_project) + " " + Quote(missing + ".glb"), 14 },
        // Refused by its extension before any work, as a usage error.
        { "not an OBJ name", "export-obj " + Quote(s_project) + " " + Quote(Scratch("head.txt")), 64 },
        { "empty keyframe", "export-vrml " + Quote(s_project) + " " + Quote(Scratch("k.wrl")) + " --keyframe 16", 3 },
        // The moving forms start from the unmorphed head.
        { "morphs with an effect", "export-gltf " + Quote(s_project) + " " + Quote(Scratch("m.glb")) + " --morphs --effect egg", 64 },
        { "steps without animation", "export-gltf " + Quote(s_project) + " " + Quote(Scratch("m.glb")) + " --steps 5", 64 },
        { "animation without keyframes", "export-gltf " + Quote(plain) + " " + Quote(Scratch("a.glb")) + " --animation", 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Vtptool(c.arguments).status, c.status);
    }
}
