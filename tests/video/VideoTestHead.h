// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The head scan (credit in tests/data/SOURCES.md) as a project with three
// keyframes, in slots 1, 4 and 9 (front; turned left with an effect; turned
// right from above under another light), shown by an off-screen scene; and
// a way to ask ffprobe about a file.

#include <QImage>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "video/COffscreenScene.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "tools/glb/GlbMesh.h"

struct VideoTestHead {
    CFaceProject project;
    std::unique_ptr<COffscreenScene> scene;

    // False (with the reason) when the test data cannot be read.
    bool Build(std::string& why, int steps = 25)
    {
        GlbMesh::Mesh mesh;
        why = GlbMesh::Read(VT_TEST_DATA_DIR "/head/LeePerrySmith.glb", mesh);
        if (!why.empty())
            return false;
        project.New(0);
        GlbMesh::Fill(mesh, *project.GetObject());
        QImage jpeg(VT_TEST_DATA_DIR "/head/Map-COL.jpg");
        if (jpeg.isNull()) {
            why = "cannot read Map-COL.jpg";
            return false;
        }
        jpeg = jpeg.convertToFormat(QImage::Format_ARGB32);
        CKXDib& texture = *project.GetTexture();
        texture.Create(jpeg.width(), jpeg.height(), 32);
        for (int y = 0; y < jpeg.height(); ++y)
            std::memcpy(texture.GetRow(jpeg.height() - 1 - y), jpeg.constScanLine(y), size_t(jpeg.width()) * 4);
        scene = std::make_unique<COffscreenScene>();
        if (!scene->IsReady()) {
            why = "the renderer did not start";
            return false;
        }
        C3DObject* head = project.GetObject();
        scene->SetObject(head);
        scene->SetTexture(texture);
        scene->SetSteps(steps);
        C3DEffectArray& strip = project.GetEffectArray();
        C3DCamera& camera = scene->Camera();
        C3DLights& lights = scene->Lights();
        strip.Capture(1, head, &camera, &lights);
        camera.SetRotationY(40);
        head->ComputeEffect(3);
        head->ApplyEffectAmount(100);
        strip.Capture(4, head, &camera, &lights);
        head->ResetMorph();
        camera.SetRotationX(-20);
        camera.SetRotationY(-40);
        lights.SetLightPreset(3, 60);
        strip.Capture(9, head, &camera, &lights);
        strip.ApplyKeyframe(1, head, &camera, &lights);
        return true;
    }
};

// "key=value" lines of ffprobe about the first video stream (frames
// counted by decoding); empty when ffprobe rejects the file.
inline std::map<std::string, std::string> Probe(const std::string& file)
{
    std::map<std::string, std::string> values;
    const std::string command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=codec_name,codec_tag_string,width,height,pix_fmt,nb_read_frames,r_frame_rate "
                                "-of default=nw=1 '" + file + "' 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return values;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        const size_t eq = s.find('=');
        if (eq != std::string::npos)
            values[s.substr(0, eq)] = s.substr(eq + 1);
    }
    if (pclose(p) != 0)
        values.clear();
    return values;
}

// Whether "ffmpeg -v error -i FILE -f null -" decodes the file without a word.
inline bool DecodesCleanly(const std::string& file)
{
    const std::string command = "ffmpeg -nostdin -v error -i '" + file + "' -f null - 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return false;
    char buffer[256];
    bool quiet = true;
    while (std::fgets(buffer, sizeof buffer, p))
        quiet = false;
    return pclose(p) == 0 && quiet;
}
