// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/vtptool/OutputFormats.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <unistd.h>

namespace {

// The picture extensions shared by render and convert.
const std::vector<std::string> kImages = { ".png", ".bmp", ".gif", ".jpg", ".tga", ".tif" };

std::string ExtensionOf(const std::string& path)
{
    // The extension counts only when the last dot comes after the last slash: "out.v2/head" gives
    // "", "a/b.PNG" gives ".png", and "w.wrl.gz" gives ".gz".
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

} // namespace

const std::vector<OutputFormat>& AllOutputFormats()
{
    // Only entries with a third member (render, export-vrml, export-gltf) accept "-" as the
    // output.
    static const std::vector<OutputFormat> formats = {
        { "render", kImages, "PNG" },
        { "convert", kImages },
        { "mask", { ".png", ".bmp", ".tga", ".tif" } },
        { "export-video", { ".avi", ".mp4", ".webm", ".gif" } },
        // Gzip worlds go by all three names.
        { "export-vrml", { ".wrl", ".wrz", ".wrl.gz" }, "gzip-compressed VRML" },
        { "export-gltf", { ".glb", ".gltf" }, "glTF binary" },
        { "export-obj", { ".obj" } },
        { "print", { ".pdf" } },
    };
    return formats;
}

bool CheckOutputExtension(const std::string& command, const std::string& path)
{
    // The first entry with the command's name decides; a command missing from the table passes
    // unchecked.
    for (const OutputFormat& format : AllOutputFormats()) {
        if (command != format.command)
            continue;
        // "-" is settled before any extension is looked at.
        if (path == "-") {
            if (!format.toStandardOutput) {
                std::fprintf(stderr, "vtptool %s: cannot write the output: -: %s writes only named files\n",
                             command.c_str(), command.c_str());
                return false;
            }
            if (::isatty(STDOUT_FILENO)) {
                std::fprintf(stderr, "vtptool %s: cannot write the output: -: standard output is a terminal; "
                             "redirect it to a file or a pipe\n", command.c_str());
                return false;
            }
            return true;
        }
        const std::string extension = ExtensionOf(path);
        std::string lower = path;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // Matching on suffixes of the lower-cased path, rather than on ExtensionOf, lets ".wrl.gz"
        // match "HEAD.WRL.GZ"; the strict size test refuses a name that is only ".png".
        for (const std::string& e : format.extensions)
            if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0)
                return true;
        // The allowed extensions are joined with ", " for the message.
        std::string list;
        for (const std::string& e : format.extensions)
            list += (list.empty() ? "" : ", ") + e;
        std::fprintf(stderr, "vtptool %s: cannot write the output: %s: %s; %s writes %s\n", command.c_str(),
                     path.c_str(), extension.empty() ? "the name has no extension" : ("unsupported extension " + extension).c_str(),
                     command.c_str(), list.c_str());
        return false;
    }
    return true;
}
