// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/CVideoOutput.h"

#include <algorithm>
#include <cctype>

#include "video/CAvVideoOutput.h"
#include "video/CGifVideoOutput.h"

std::unique_ptr<CVideoOutput> CVideoOutput::ForFile(const std::string& fileName)
{
    // The extension comes only from the last path component. A dot before the final slash is
    // ignored, so "dir.gif/clip" has no extension and gets AVI.
    const size_t dot = fileName.find_last_of('.');
    const size_t slash = fileName.find_last_of('/');
    std::string ext;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        ext = fileName.substr(dot + 1);
    // The extension is compared in lower case, so "CLIP.GIF" gives the GIF writer.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == "gif")
        return std::make_unique<CGifVideoOutput>();
    if (ext == "mp4" || ext == "m4v")
        return std::make_unique<CAvVideoOutput>(CAvVideoOutput::Container::Mp4);
    if (ext == "webm")
        return std::make_unique<CAvVideoOutput>(CAvVideoOutput::Container::WebM);
    // Names with no extension or an unknown one fall back to AVI.
    return std::make_unique<CAvVideoOutput>(CAvVideoOutput::Container::Avi);
}
