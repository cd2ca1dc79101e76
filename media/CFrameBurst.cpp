// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/CFrameBurst.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "video/CVideoFrameFormat.h"
#include "video/CVideoOutput.h"
#include "image/CKXDib.h"
#include "media/CCaptureSource.h"

CFrameBurst::~CFrameBurst()
{
    // Deleting the object also deletes the burst file and its directory.
    Remove();
}

void CFrameBurst::Remove()
{
    // The error_code overload does not throw, and a failed removal is not reported.
    std::error_code ignored;
    if (!m_dir.empty())
        std::filesystem::remove_all(m_dir, ignored);
    m_dir.clear();
    m_path.clear();
}

bool CFrameBurst::Fail(std::string why)
{
    Remove();
    m_error = std::move(why);
    return false;
}

bool CFrameBurst::Record(CCaptureSource& source, int frames)
{
    Remove();
    if (!source.IsOpen())
        return Fail("no camera is connected");
    std::error_code ec;
    // The X suffix is the template mkdtemp replaces. If the temporary directory cannot be found,
    // /tmp is used.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "vtplus-capture-XXXXXX").string();
    if (ec)
        pattern = "/tmp/vtplus-capture-XXXXXX";
    // mkdtemp rewrites the name in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) // mode 0700
        return Fail("cannot make a temporary folder");
    m_dir = name.data();
    m_path = m_dir + "/burst.avi";

    // The first frame is grabbed before the file is created, because its size sets the stream
    // format.
    CKXDib frame;
    if (!source.Grab(frame))
        return Fail(source.LastError());
    const int w = frame.GetWidth(), h = frame.GetHeight();
    const std::unique_ptr<CVideoOutput> output = CVideoOutput::ForFile(m_path);
    CVideoOutput::StreamFormat format;
    format.header = CVideoFrameFormat::Build(w, h, 32);
    format.compressor = 0;
    if (!output->Create(m_path) || !output->CreateStream(format))
        return Fail(output->LastError());
    for (int i = 0; i < frames; ++i) {
        // Frame 0 is the one already grabbed, and later frames are grabbed here.
        if (i > 0 && !source.Grab(frame)) {
            output->Abort();
            return Fail(source.LastError());
        }
        // Every frame must match the first frame's size, since the stream header fixes it.
        if (frame.GetWidth() != w || frame.GetHeight() != h) {
            output->Abort();
            return Fail("the camera changed its frame size");
        }
        if (!output->WriteFrame(i, frame.GetBits(), size_t(frame.GetImageSize()), true)) {
            output->Abort();
            return Fail(output->LastError());
        }
    }
    // Closing can still fail while finishing the file, and that removes it like any other failure.
    if (!output->Close())
        return Fail(output->LastError());
    m_error.clear();
    return true;
}
