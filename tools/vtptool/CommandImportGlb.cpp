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
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/ImageInput.h"

namespace {

// Reads an image file into a 32-bit bitmap; a size above 0 scales it
// smoothly to size x size first.
bool ReadTexture(const std::string& path, CKXDib& dib, int size)
{
    std::vector<uint8_t> bytes;
    // Reads at most CInputFile::kImageLimit bytes. On a failed read it returns false at once, and
    // this function records nothing itself.
    if (CInputFile::Read(path, CInputFile::kImageLimit, bytes) != 0)
        return false;
    QImage image = QImage::fromData(bytes.data(), int(bytes.size()));
    if (image.isNull()) {
        // Bytes that Qt cannot decode are recorded as ERR_FILE_FORMAT, so the caller's
        // CFileFailure::Last() carries that status.
        CFileFailure::Record(ERR_FILE_FORMAT, path, "not an image this program reads");
        return false;
    }
    // A size of 0 keeps the image's own size. Any other size makes it square, stretching a
    // non-square image, since the aspect ratio is ignored.
    if (size > 0)
        image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return CDibPainter::FromQImage(image, dib);
}

} // namespace

int RunImportGlb(const CommandArgs& args)
{
    CommandLine line("import-glb");
    int textureSize = 0;
    // --texture-size is optional: when it is absent, textureSize stays 0 and the image keeps its
    // own size. When it is given, Int holds it to 8..2048.
    if (!line.Parse(args, 3, 3) || !line.Int("--texture-size", 8, 2048, textureSize))
        return kUsageExit;
    const std::string& mesh = line.Operand(0);
    const std::string& texture = line.Operand(1);
    const std::string& out = line.Operand(2);
    // Refuses an output that is also one of the inputs, with ERR_FILE_NAME, before anything is
    // read.
    if (!line.Apart(out, { mesh, texture }))
        return ERR_FILE_NAME;
    CFaceProject project;
    project.New(1);
    // ReadMesh's nonzero status is returned unchanged.
    if (const int status = ReadMesh("import-glb", mesh, *project.GetObject()))
        return status;
    // Clearing first means Last() only shows a failure from reading the texture. If nothing was
    // recorded there, ERR_IMAGE_LIBRARY is used.
    CFileFailure::Clear();
    if (!ReadTexture(texture, *project.GetTexture(), textureSize))
        return Diagnostics::Fail("import-glb", "reading the texture failed",
                                 CFileFailure::Last().result ? CFileFailure::Last().result : ERR_IMAGE_LIBRARY);
    project.GetTexture()->SetModified(1);
    if (!project.Save(out))
        return Diagnostics::Fail("import-glb", "saving the project failed", project.GetStatus());
    return 0;
}
