// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool import-glb: a project made from a glTF binary mesh and a texture.

#include <QImage>

#include <cstdio>
#include <string>
#include <vector>

#include "base/CFileFailure.h"
#include "base/CInputFile.h"
#include "base/ErrorCodes.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "project/CFaceProject.h"
#include "tools/glb/GlbMesh.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/SceneOptions.h"

namespace {

// Reads an image file into a 32-bit bitmap; a size above 0 scales it
// smoothly to size x size first.
bool ReadTexture(const std::string& path, CKXDib& dib, int size)
{
    std::vector<uint8_t> bytes;
    if (CInputFile::Read(path, CInputFile::kImageLimit, bytes) != 0)
        return false;
    QImage image = QImage::fromData(bytes.data(), int(bytes.size()));
    if (image.isNull()) {
        CFileFailure::Record(ERR_FILE_FORMAT, path, "not an image this program reads");
        return false;
    }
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
            std::fprintf(stderr, "vtptool import-glb: --texture-size takes 8 to 2048\n");
            return kUsageExit;
        }
    } else if (args.size() != 3) {
        std::fprintf(stderr, "vtptool import-glb: wrong usage: needs IN.glb TEXTURE OUT.vtp [--texture-size N] (see vtptool import-glb --help)\n");
        return kUsageExit;
    }
    GlbMesh::Mesh mesh;
    const std::string error = GlbMesh::Read(args[0], mesh);
    if (!error.empty()) {
        Diagnostics::Fail("import-glb", "reading the mesh failed",
                          error.rfind(args[0], 0) == 0 ? error : args[0] + ": " + error, 1);
        return 1;
    }
    CFaceProject project;
    project.New(1);
    GlbMesh::Fill(mesh, *project.GetObject());
    if (!ReadTexture(args[1], *project.GetTexture(), textureSize)) {
        Diagnostics::Fail("import-glb", "reading the texture failed", ERR_IMAGE_LIBRARY);
        return 1;
    }
    project.GetTexture()->SetModified(1);
    if (!project.Save(args[2])) {
        Diagnostics::Fail("import-glb", "saving the project failed", project.GetStatus());
        return 1;
    }
    return 0;
}
