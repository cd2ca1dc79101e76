// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool print: the head's view, as the Ziruruz room prints it (640 x 480
// from the 3D window's camera), on one A4 page at 300 dpi in a PDF file;
// centred inside a margin a printer can print up to, as a photo printer
// places a picture, unless --corner asks for the margin's top left corner.

#include <QBuffer>
#include <QByteArray>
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
#include "base/CFileFailure.h"
#include "base/CFileTarget.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/OffscreenArgs.h"
#include "tools/vtptool/OutputFormats.h"
#include "tools/vtptool/SceneOptions.h"

int RunPrint(const CommandArgs& args)
{
    CommandLine line("print");
    if (!line.Parse(args, 2, 2))
        return kUsageExit;
    int keyframe = 0;
    int margin = 15;
    if (!line.Int("--keyframe", 1, 16, keyframe) || !line.Int("--margin", 0, 50, margin))
        return kUsageExit;
    if (line.Has("--corner") && (line.Has("--centre") || line.Has("--center")))
        return line.Usage("--corner and --centre place the picture in two ways: give one");
    const std::string& in = line.Operand(0);
    const std::string& out = line.Operand(1);
    if (!CheckOutputExtension("print", out))
        return kUsageExit;
    if (!line.Apart(out, { in }))
        return ERR_FILE_NAME;
    // Fonts and the PDF writer need a GUI application; no display is used.
    OffscreenArgs qtArgs;
    QGuiApplication app(qtArgs.argc, qtArgs.argv);
    CPrintDib print;
    print.m_fit = line.Has("--fit") ? 1 : 0;
    print.m_centre = line.Has("--corner") ? 0 : 1;
    // The target is looked at first, so a missing folder or a read-only
    // file is said before the work.
    CFileFailure::Clear();
    if (const int status = CFileTarget::Check(out))
        return Diagnostics::Fail("print", "writing the PDF failed", status);
    CFaceProject project;
    if (!project.Load(in))
        return Diagnostics::Fail("print", "loading the project failed", project.GetStatus());
    C3DObject* object = project.GetObject();
    if (!object || object->TriangleIndices().GetSize() == 0)
        return Diagnostics::Fail("print", "reading the project failed", in + ": it holds no head", ERR_WRONG_ARGUMENT);
    COffscreenScene scene;
    if (!scene.IsReady())
        return Diagnostics::Fail("print", "rendering failed", "the renderer did not start", ERR_UNKNOWN);
    scene.SetObject(object);
    if (CKXDib* texture = project.GetTexture(); texture && !texture->IsEmpty())
        scene.SetTexture(*texture);
    C3DEffectArray& strip = project.GetEffectArray();
    if (keyframe) {
        if (!strip.IsFilled(keyframe))
            return Diagnostics::Fail("print", "posing the head failed",
                                     in + ": keyframe " + std::to_string(keyframe) + " is empty", ERR_WRONG_ARGUMENT);
        strip.ApplyKeyframe(keyframe, object, &scene.Camera(), &scene.Lights());
    }
    CKXDib picture(640, 480, 24);
    if (!scene.RenderToBitmap(&picture, 0))
        return Diagnostics::Fail("print", "rendering failed", "the head could not be drawn", ERR_UNKNOWN);
    // The page is made in memory, then written aside and renamed over the
    // target: a signal or a full disk leaves the earlier PDF as it was.
    QByteArray document;
    {
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter));
        if (print.Print(&picture, &pdf) != 1)
            return Diagnostics::Fail("print", "printing failed", "the page could not be drawn", ERR_UNKNOWN);
    }
    CFileFailure::Clear();
    if (const int status = CFileTarget::WriteBytes(out, document.constData(), size_t(document.size())))
        return Diagnostics::Fail("print", "writing the PDF failed", status);
    return 0;
}
