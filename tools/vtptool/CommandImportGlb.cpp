// vtptool import-glb: a project made from a glTF binary mesh and a texture.

#include <QImage>

#include <cstdio>
#include <string>

#include "base/ErrorCodes.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "project/CFaceProject.h"
#include "tools/glb/GlbMesh.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/SceneOptions.h"

namespace {

// Reads an image file into a 32-bit bitmap; a size above 0 scales it
// smoothly to size x size first.
bool ReadTexture(const std::string& path, CKXDib& dib, int size)
{
    QImage image(QString::fromStdString(path));
    if (image.isNull())
        return false;
    if (size > 0)
        image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return CDibPainter::FromQImage(image, dib);
}

} // namespace

int RunImportGlb(const CommandArgs& args)
{
    int textureSize = 0;
    if (args.size() == 5 && args[3] == "--texture-size") {
        if (!ParseIntArg(args[4], textureSize) || textureSize < 8 || textureSize > 2048) {
            std::fprintf(stderr, "import-glb: --texture-size takes 8 to 2048\n");
            return kUsageExit;
        }
    } else if (args.size() != 3) {
        std::fprintf(stderr, "import-glb: needs IN.glb TEXTURE OUT.vtp [--texture-size N]\n");
        return kUsageExit;
    }
    GlbMesh::Mesh mesh;
    const std::string error = GlbMesh::Read(args[0], mesh);
    if (!error.empty()) {
        std::fprintf(stderr, "import-glb: %s: %s\n", args[0].c_str(), error.c_str());
        return 1;
    }
    CFaceProject project;
    project.New(1);
    GlbMesh::Fill(mesh, *project.GetObject());
    if (!ReadTexture(args[1], *project.GetTexture(), textureSize)) {
        std::fprintf(stderr, "import-glb: cannot read the texture %s\n", args[1].c_str());
        return 1;
    }
    project.GetTexture()->SetModified(1);
    if (!project.Save(args[2])) {
        std::fprintf(stderr, "import-glb: cannot save %s (%s)\n", args[2].c_str(), ErrorCodeName(project.GetStatus()));
        return 1;
    }
    return 0;
}
