// vtptool build-head: a textured head from a front and a side photo (head
// facing left, background in the mask colour or plain enough for the magic
// wand), saved as a project. No hints yet: the head has no nose or ears.

#include <QImage>

#include <cstdio>
#include <cstring>
#include <string>

#include "face/CFaceBuilder.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"
#include "model/CFaceProject.h"
#include "model/ErrorCodes.h"
#include "tools/vtptool/Commands.h"

namespace {

bool ReadPhoto(const std::string& path, CKXDib& dib)
{
    QImage image(QString::fromStdString(path));
    if (image.isNull())
        return false;
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (!dib.Create(image.width(), image.height(), 32))
        return false;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(dib.GetRow(image.height() - 1 - y), image.constScanLine(y), size_t(image.width()) * 4);
    return true;
}

} // namespace

int RunBuildHead(const CommandArgs& args)
{
    int curveWidth = 0;
    if (args.size() == 5 && args[3] == "--curve-width" && (args[4] == "0" || args[4] == "1" || args[4] == "2")) {
        curveWidth = args[4][0] - '0';
    } else if (args.size() != 3) {
        std::fprintf(stderr, "build-head: needs FRONT.png SIDE.png OUT.vtp [--curve-width 0|1|2]\n");
        return kUsageExit;
    }
    CFaceProject project;
    project.New(1);
    CKXDib* front = project.GetFrontImage();
    CKXDib* side = project.GetSideImage();
    if (!front || !side || !ReadPhoto(args[0], *front) || !ReadPhoto(args[1], *side)) {
        std::fprintf(stderr, "build-head: cannot read the photos %s and %s\n", args[0].c_str(), args[1].c_str());
        return 1;
    }
    // The builder evens out the lighting of the photos in place; the
    // project keeps the photos as they were read.
    CKXDib frontWork, sideWork;
    frontWork.CopyFrom(*front);
    sideWork.CopyFrom(*side);
    CFaceBuilder builder;
    builder.SetImages(&frontWork, &sideWork, nullptr);
    builder.SetShapeType(curveWidth);
    CFaceDescription description;
    if (!builder.BuildShell(&description, nullptr) || description.RowCount() == 0) {
        std::fprintf(stderr, "build-head: no head found in the photos\n");
        return 1;
    }
    builder.AddFeatures(&description);
    if (!builder.BuildTexture(&description, project.GetTexture(), nullptr)) {
        std::fprintf(stderr, "build-head: the texture could not be made\n");
        return 1;
    }
    builder.BuildObject(&description, project.GetObject(), nullptr);
    project.SetCurveWidth(curveWidth);
    front->SetModified(1);
    side->SetModified(1);
    project.GetTexture()->SetModified(1);
    if (!project.Save(args[2])) {
        std::fprintf(stderr, "build-head: cannot save %s (%s)\n", args[2].c_str(), ErrorCodeName(project.GetStatus()));
        return 1;
    }
    return 0;
}
