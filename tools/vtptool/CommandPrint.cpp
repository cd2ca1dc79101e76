// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool print: the head's view, as the Ziruruz room prints it (640 x 480
// from the 3D window's camera), on one A4 page at 300 dpi in a PDF file.

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cstdio>
#include <string>

#include "video/COffscreenScene.h"
#include "image/CKXDib.h"
#include "image/qt/CPrintDib.h"
#include "project/C3DEffectArray.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "base/ErrorCodes.h"
#include "base/CFileTarget.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/OffscreenArgs.h"
#include "tools/vtptool/OutputFormats.h"
#include "tools/vtptool/SceneOptions.h"

int RunPrint(const CommandArgs& args)
{
    if (args.size() < 2) {
        std::fprintf(stderr, "vtptool print: wrong usage: needs IN.vtp OUT.pdf [--keyframe N] [--fit] [--centre] (see vtptool print --help)\n");
        return kUsageExit;
    }
    if (!CheckOutputExtension("print", args[1]))
        return kUsageExit;
    // Fonts and the PDF writer need a GUI application; no display is used.
    OffscreenArgs qtArgs;
    QGuiApplication app(qtArgs.argc, qtArgs.argv);
    CPrintDib print;
    print.m_fit = 0;
    print.m_centre = 0;
    int keyframe = 0;
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--fit") {
            print.m_fit = 1;
        } else if (args[i] == "--centre" || args[i] == "--center") {
            print.m_centre = 1;
        } else if (args[i] == "--keyframe" && i + 1 < args.size() && ParseIntArg(args[i + 1], keyframe)
                   && keyframe >= 1 && keyframe <= 16) {
            ++i;
        } else {
            std::fprintf(stderr, "vtptool print: unknown or incomplete option '%s' (see vtptool print --help)\n", args[i].c_str());
            return kUsageExit;
        }
    }
    // The target is looked at first, so a missing folder is said plainly.
    if (const int status = CFileTarget::Check(args[1])) {
        Diagnostics::Fail("print", "writing the PDF failed", status);
        return 1;
    }
    CFaceProject project;
    if (!project.Load(args[0])) {
        Diagnostics::Fail("print", "loading the project failed", project.GetStatus() ? project.GetStatus() : ERR_FILE_READ);
        return 1;
    }
    C3DObject* object = project.GetObject();
    if (!object || object->TriangleIndices().GetSize() == 0) {
        Diagnostics::Fail("print", "reading the project failed", args[0] + ": it holds no head", 1);
        return 1;
    }
    COffscreenScene scene;
    if (!scene.IsReady()) {
        std::fprintf(stderr, "vtptool print: rendering failed: the renderer did not start\n");
        return 1;
    }
    scene.SetObject(object);
    if (CKXDib* texture = project.GetTexture(); texture && !texture->IsEmpty())
        scene.SetTexture(*texture);
    C3DEffectArray& strip = project.GetEffectArray();
    if (keyframe) {
        if (!strip.IsFilled(keyframe)) {
            std::fprintf(stderr, "vtptool print: posing the head failed: %s: keyframe %d is empty\n", args[0].c_str(), keyframe);
            return 1;
        }
        strip.ApplyKeyframe(keyframe, object, &scene.Camera(), &scene.Lights());
    }
    CKXDib picture(640, 480, 24);
    if (!scene.RenderToBitmap(&picture, 0)) {
        std::fprintf(stderr, "vtptool print: rendering failed: the head could not be drawn\n");
        return 1;
    }
    QPdfWriter pdf(QString::fromStdString(args[1]));
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    if (print.Print(&picture, &pdf) != 1) {
        std::fprintf(stderr, "vtptool print: printing failed: %s: the PDF could not be written\n", args[1].c_str());
        return 1;
    }
    return 0;
}
