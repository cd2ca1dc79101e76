// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/project/ProjectTestFiles.h"

#include <fstream>
#include <iterator>
#include <memory>

#include <unistd.h>

#include "face/CEarHint.h"
#include "face/CHairHint.h"
#include "face/CNoseHint.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "base/CArchiveWriter.h"
#include "project/CFaceProject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"

namespace project_files {

namespace {

std::unique_ptr<CVArray> Points(int count, float base)
{
    auto list = std::make_unique<CVArray>();
    for (int i = 0; i < count; ++i)
        list->Add(CVertex(base + float(i), base + 2.0f * float(i), float(i), base - float(i), 0, 0, 0, 0, 0));
    return list;
}

// An empty mesh record: "Unknown", kind 0, flag 1, not centred, not
// modified, reserved 0, two identity matrices, six empty arrays, the white
// material, no morph deltas.
void EmptyMesh(CArchiveWriter& w)
{
    w.WriteText("Unknown");
    w.WriteDword(0);
    w.WriteDword(1);
    for (int i = 0; i < 3; ++i)
        w.WriteInt(0);
    for (int matrix = 0; matrix < 2; ++matrix)
        for (int i = 0; i < 16; ++i)
            w.WriteFloat(i % 5 == 0 ? 1.0f : 0.0f);
    for (int i = 0; i < 6; ++i)
        w.WriteCount(0);
    for (int i = 0; i < 9; ++i)
        w.WriteFloat(1.0f);
    w.WriteCount(0);
}

// Form 2 without content.
void EmptyImage(CArchiveWriter& w)
{
    w.WriteDword(2);
    w.WriteInt(0);
}

// Form 1: two CMemObj object records, the bitmap header (width 2 at byte 4,
// height 1 at byte 8, one plane, 32 bits at byte 14) and the pixels. The
// first record carries the class name, the second refers to class index 1.
void Form1Image(CArchiveWriter& w)
{
    const uint8_t record[] = {
        0x01, 0x00, 0x00, 0x00,                    // form 1
        0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00,        // new class, schema 1, name of 7 bytes
        'C', 'M', 'e', 'm', 'O', 'b', 'j',
        0x01, 0x00, 0x00, 0x00,                    // CMemObj record version 1
        0x20, 0x00, 0x00, 0x00,                    // alignment 32
        0x10, 0x00, 0x00, 0x00,                    // 16 header bytes follow
        0x28, 0x00, 0x00, 0x00,                    //   header size 40
        0x02, 0x00, 0x00, 0x00,                    //   width 2
        0x01, 0x00, 0x00, 0x00,                    //   height 1
        0x01, 0x00, 0x20, 0x00,                    //   planes 1, 32 bits
        0x01, 0x80,                                // class index 1 (CMemObj)
        0x01, 0x00, 0x00, 0x00,                    // record version 1
        0x20, 0x00, 0x00, 0x00,                    // alignment 32
        0x08, 0x00, 0x00, 0x00,                    // 8 pixel bytes follow
        0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80,
    };
    w.WriteBytes(record, sizeof record);
}

// DWORD 1, not set, colour, no selection, selection colour, angle range
// -45..45, both angles 0, handle 2, tolerance 6, then the outline schema 2.
void EmptyOutline(CArchiveWriter& w, uint32_t colour)
{
    w.WriteDword(1);
    w.WriteInt(0);
    w.WriteDword(colour);
    w.WriteInt(-1);
    w.WriteDword(0xff0000ff);
    for (int32_t v : { -45, 45, 0, 0, 2, 6 })
        w.WriteInt(v);
    w.WriteDword(2);
}

// DWORD 1, hair colour, 3 rows, width 40, split 20, brush 1, three left
// spans, then three right spans.
void HairHint(CArchiveWriter& w)
{
    w.WriteDword(1);
    w.WriteDword(0xff123456);
    for (int32_t v : { 3, 40, 20, 1 })
        w.WriteInt(v);
    for (int32_t v : { 5, 1, -1, -1, 7, 0 })
        w.WriteInt(v);
    for (int32_t v : { 0, 4, -1, -1, 1, 9 })
        w.WriteInt(v);
}

} // namespace

void FillProject(CFaceProject& project)
{
    C3DObject& object = *project.GetObject();
    const float corners[4][5] = { { 0, 0, 0, 0, 0 }, { 10, 0, 0, 1, 0 }, { 0, 10, 5, 0, 1 }, { 10, 10, 5, 1, 1 } };
    object.AddTriangle(corners[0], corners[1], corners[2]);
    object.AddTriangle(corners[1], corners[3], corners[2]);
    object.SetName("Test head");
    object.ComputeNormals();
    object.ComputeEffect(1);
    object.ApplyEffectAmount(50);

    project.GetFrontImage()->Create(4, 3, 32);
    project.GetFrontImage()->FillValue(0xff102030);
    project.GetSideImage()->Create(3, 2, 24);
    project.GetSideImage()->Fill(0x5a);
    project.GetTexture()->Create(2, 2, 32);
    project.GetTexture()->FillValue(0x80ffffff);

    C3DCamera camera;
    C3DLights lights;
    lights.SetLightPreset(2, 80);
    C3DEffectArray& strip = project.GetEffectArray();
    strip.Capture(2, &object, &camera, &lights);
    camera.SetRotationY(45);
    strip.Capture(9, &object, &camera, &lights);
    for (int slot : { 2, 9 }) {
        strip.GetThumbnail(slot)->Create(2, 2, 32);
        strip.GetThumbnail(slot)->FillValue(0xff000000u | uint32_t(slot));
    }

    project.GetNoseHint()->SetPointList(Points(5, 100));
    project.GetRightEarHint()->SetPointList(Points(9, 200));
    project.GetLeftEarHint()->SetPointList(Points(9, 300));
    project.GetFrontHairHint()->SetSpans({ { 5, 1 }, { -1, -1 } }, { { 0, 4 }, { 2, 6 } }, 40, 20, 0xff00ff00);
    project.GetSideHairHint()->SetSpans({ { 3, 0 } }, { { -1, -1 } }, 30, 12, 0xff00ff00);
    project.SetFrontBand(10, 200);
    project.SetSideBand(20, 180);
    project.SetHelpLine(33);
    project.SetCurveWidth(2);
}

std::vector<uint8_t> Build(const HandBuilt& o)
{
    CArchiveWriter w;
    w.WriteText(o.signature);                 // 1 signature
    w.WriteText(o.version);                   // 2 version
    EmptyMesh(w);                             // 3 object
    if (o.form1Front)                         // 4 front photo
        Form1Image(w);
    else
        EmptyImage(w);
    EmptyImage(w);                            // 5 side photo
    if (o.auxiliaryForm == 2) {               // 6 auxiliary image
        EmptyImage(w);
    } else {
        w.WriteDword(o.auxiliaryForm);
        if (o.auxiliaryHeader) {
            w.WriteDword(108);
            w.WriteDword(108);
            for (int i = 4; i < 108; i += 4)
                w.WriteDword(0);
        }
    }
    EmptyImage(w);                            // 7 texture
    for (int set = 0; set < 48; ++set)        // 8 strip: 16 vertex, 16 camera, 16 light sets
        w.WriteCount(0);
    for (int slot = 0; slot < 16; ++slot)     //   and 16 thumbnails
        EmptyImage(w);
    EmptyOutline(w, 0xffff7f7f);              // 9 nose
    EmptyOutline(w, 0xff00ff00);              // 10 right ear
    EmptyOutline(w, 0xff00ff00);              // 11 left ear
    if (o.bandsAndHair) {
        for (int32_t v : { 11, 222, 7, 33, 444, 5, 6 }) // 12-18 front band top, bottom, help
            w.WriteInt(v);                    //   line, side band top, bottom, reserved B, A
        HairHint(w);                          // 19 front hairline
        HairHint(w);                          // 20 side hairline
    }
    if (o.curveWidth)
        w.WriteInt(o.curveWidthValue);        // 21 curve width
    return w.Bytes();
}

std::string ScratchPath(const std::string& name)
{
    return std::string(VT_TEST_SCRATCH_DIR) + "/project-" + std::to_string(::getpid()) + "-" + name;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace project_files
