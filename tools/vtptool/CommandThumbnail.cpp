// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool thumbnail: the picture file managers show for a project, through
// the freedesktop thumbnailer entry: the first keyframe's thumbnail, or a
// render of the head when no keyframe has one, scaled so its longer side is
// SIZE pixels.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/CFileFailure.h"
#include "base/CFileTarget.h"
#include "base/ErrorCodes.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "model/C3DObject.h"
#include "project/C3DEffectArray.h"
#include "project/CFaceProject.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/FrameRenderer.h"
#include "tools/vtptool/SceneOptions.h"

// The 3D window's size, as the keyframe thumbnails have it.
static constexpr int kRenderWidth = 453;
static constexpr int kRenderHeight = 331;
static constexpr int kMaxSize = 4096;

// The first keyframe's stored thumbnail, or a null image.
static QImage KeyframeThumbnail(const C3DEffectArray& strip)
{
    for (int slot = strip.FirstKeyframe(); slot > 0; slot = strip.NextKeyframe(slot)) {
        const CKXDib* thumbnail = strip.GetThumbnail(slot);
        if (thumbnail && thumbnail->GetWidth() > 0)
            return CDibPainter::ToQImage(*thumbnail, false);
    }
    return {};
}

static QImage HeadRender(CFaceProject& project)
{
    C3DObject* object = project.GetObject();
    if (!object || object->TriangleIndices().GetSize() == 0)
        return {};
    CKXDib texture;
    if (project.GetTexture())
        texture.CopyFrom(*project.GetTexture());
    C3DCamera camera;
    C3DLights lights;
    SceneOptions scene;
    if (!scene.Apply("thumbnail", project.GetEffectArray(), *object, camera, lights, false, kRenderWidth, kRenderHeight))
        return {};
    CKXDib frame;
    if (!RenderFrame("thumbnail", *object, camera, lights, texture, kRenderWidth, kRenderHeight, false, "CCW", frame))
        return {};
    return CDibPainter::ToQImage(frame, false);
}

int RunThumbnail(const CommandArgs& args)
{
    CommandLine line("thumbnail");
    if (!line.Parse(args, 3, 3))
        return kUsageExit;
    int side = 0;
    if (!line.IntOperand(2, "SIZE", 1, kMaxSize, side))
        return kUsageExit;
    const std::string& in = line.Operand(0);
    const std::string& out = line.Operand(1);
    if (!line.Apart(out, { in }))
        return ERR_FILE_NAME;
    CFaceProject project;
    project.New(0);
    if (!project.Load(in))
        return Diagnostics::Fail("thumbnail", "loading the project failed", project.GetStatus());
    QImage picture = KeyframeThumbnail(project.GetEffectArray());
    if (picture.isNull())
        picture = HeadRender(project);
    if (picture.isNull()) {
        return Diagnostics::Fail("thumbnail", "reading the project failed",
                                 in + ": it holds neither a keyframe picture nor a head", ERR_WRONG_ARGUMENT);
    }
    const QImage scaled = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!scaled.save(&buffer, "PNG"))
        return Diagnostics::Fail("thumbnail", "writing the picture failed", "the picture could not be encoded",
                                 ERR_IMAGE_LIBRARY);
    // Written aside and renamed over the target: a full disk or a signal
    // leaves the earlier picture as it was.
    CFileFailure::Clear();
    if (const int status = CFileTarget::WriteBytes(out, png.constData(), size_t(png.size())))
        return Diagnostics::Fail("thumbnail", "writing the picture failed", status);
    return 0;
}
