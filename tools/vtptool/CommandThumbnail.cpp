// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool thumbnail: the picture file managers show for a project, through
// the freedesktop thumbnailer entry: the first keyframe's thumbnail, or a
// render of the head when no keyframe has one, scaled so its longer side is
// SIZE pixels.

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/ErrorCodes.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "model/C3DObject.h"
#include "project/C3DEffectArray.h"
#include "project/CFaceProject.h"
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
    char* end = nullptr;
    const long size = args.size() == 3 ? std::strtol(args[2].c_str(), &end, 10) : 0;
    if (args.size() != 3 || *end || size < 1 || size > kMaxSize) {
        std::fprintf(stderr, "vtptool thumbnail: wrong usage: needs IN.vtp OUT.png SIZE, SIZE 1 to %d (see vtptool "
                     "thumbnail --help)\n", kMaxSize);
        return kUsageExit;
    }
    CFaceProject project;
    project.New(0);
    if (!project.Load(args[0])) {
        return Diagnostics::Fail("thumbnail", "loading the project failed", project.GetStatus() ? project.GetStatus() : 1);
    }
    QImage picture = KeyframeThumbnail(project.GetEffectArray());
    if (picture.isNull())
        picture = HeadRender(project);
    if (picture.isNull()) {
        return Diagnostics::Fail("thumbnail", "reading the project failed",
                                 args[0] + ": it holds neither a keyframe picture nor a head", ERR_FILE_FORMAT);
    }
    const int side = static_cast<int>(size);
    const QImage scaled = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!scaled.save(QString::fromStdString(args[1]), "PNG")) {
        std::fprintf(stderr, "vtptool thumbnail: writing the picture failed: %s: it could not be written\n", args[1].c_str());
        return 1;
    }
    return 0;
}
