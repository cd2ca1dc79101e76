// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool contact-sheet: the two photos of a project next to its head drawn
// at three quarters lit from the side, from the side and from behind, as
// one PNG, to look at what the builder made.

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <string>

#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "base/CFileFailure.h"
#include "base/CFileTarget.h"
#include "base/ErrorCodes.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/FrameRenderer.h"

namespace {

constexpr int kPanel = 320;

struct Pose {
    float rotX, rotY;
    float distance, raise;
    float lightX, lightY, lightZ;   // one white light, seen from the camera; the rest is ambient
    const char* label;
};

// Camera distance and height that frame the head (not the shoulders) of a
// head built from photos a few hundred pixels tall.
constexpr float kDistance = 1000;
constexpr float kHeadRaise = -110;

} // namespace

int RunContactSheet(const CommandArgs& args)
{
    CommandLine line("contact-sheet");
    if (!line.Parse(args, 2, 2))
        return kUsageExit;
    const std::string& in = line.Operand(0);
    const std::string& out = line.Operand(1);
    if (!line.Apart(out, { in }))
        return ERR_FILE_NAME;
    // Labels need fonts, fonts an application; no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "vtptool";
    char* argv[] = { name, nullptr };
    QGuiApplication app(argc, argv);
    CFaceProject project;
    project.New(0);
    if (!project.Load(in))
        return Diagnostics::Fail("contact-sheet", "loading the project failed", project.GetStatus());
    C3DObject* object = project.GetObject();
    if (!object || object->TriangleIndices().GetSize() == 0) {
        return Diagnostics::Fail("contact-sheet", "reading the project failed", in + ": it holds no head", ERR_WRONG_ARGUMENT);
    }
    CKXDib texture;
    if (project.GetTexture())
        texture.CopyFrom(*project.GetTexture());
    object->ResetMorph();
    object->ComputeNormals();

    const Pose poses[] = {
        { 0, -35, kDistance, kHeadRaise, -500, 150, 150, "three quarters, lit from the side" },
        { 0, -90, kDistance, kHeadRaise, -150, 150, 500, "side" },
        { 0, 180, kDistance, kHeadRaise, 150, 150, 500, "back" },
        { 0, 0, kDistance, kHeadRaise, 500, 100, 50, "front, lit from the side" },
        { 0, -35, kDistance * 0.5f, kHeadRaise + 20, -500, 150, 150, "face at three quarters, close" },
        { 0, -35, kDistance * 0.5f, kHeadRaise + 20, 500, 150, 150, "the same, lit from the other side" },
        { 0, -120, kDistance * 0.4f, kHeadRaise + 20, -300, 150, 300, "ear from behind, close" },
        { 0, 180, kDistance * 0.5f, kHeadRaise + 20, 150, 150, 500, "back of the head, close" },
    };
    const int count = int(sizeof poses / sizeof poses[0]);
    QImage sheet(kPanel * (2 + count), kPanel + 24, QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 40));
    QPainter painter(&sheet);
    painter.setPen(Qt::white);
    int x = 0;
    for (CKXDib* photo : { project.GetFrontImage(), project.GetSideImage() }) {
        if (photo && !photo->IsEmpty())
            painter.drawImage(QRect(x, 0, kPanel, kPanel), CDibPainter::ToQImage(*photo, false));
        painter.drawText(QRect(x, kPanel, kPanel, 24), Qt::AlignCenter, x == 0 ? "front photo" : "side photo");
        x += kPanel;
    }
    for (const Pose& pose : poses) {
        C3DCamera camera;
        C3DLights lights;
        // The light turns with the camera, so each pose is lit alike.
        const float a = pose.rotY * 3.14159265f / 180;
        lights.AddLight(pose.lightX * std::cos(a) - pose.lightZ * std::sin(a), pose.lightY,
            pose.lightX * std::sin(a) + pose.lightZ * std::cos(a));
        lights.SetRed(0.35f, 0.75f, 0, 0);
        lights.SetGreen(0.35f, 0.75f, 0, 0);
        lights.SetBlue(0.35f, 0.75f, 0, 0);
        camera.SetPosition(0, pose.raise, pose.distance);
        camera.SetRotationX(pose.rotX);
        camera.SetRotationY(pose.rotY);
        CKXDib frame;
        if (!RenderFrame("contact-sheet", *object, camera, lights, texture, kPanel, kPanel, false, "CCW", frame))
            return ERR_UNKNOWN;
        painter.drawImage(QRect(x, 0, kPanel, kPanel), CDibPainter::ToQImage(frame, false));
        painter.drawText(QRect(x, kPanel, kPanel, 24), Qt::AlignCenter, pose.label);
        x += kPanel;
    }
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!sheet.save(&buffer, "PNG"))
        return Diagnostics::Fail("contact-sheet", "writing the sheet failed", "the picture could not be encoded",
                                 ERR_IMAGE_LIBRARY);
    CFileFailure::Clear();
    if (const int status = CFileTarget::WriteBytes(out, png.constData(), size_t(png.size())))
        return Diagnostics::Fail("contact-sheet", "writing the sheet failed", status);
    return 0;
}
