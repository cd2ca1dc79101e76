// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Clips for the player's tests, made by the ffmpeg program (scripts/setup
// installs it) from its generated sources: a solid colour, with or without
// a tone. Tests skip when the program is missing.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace cliptest {

inline std::string ScratchDir()
{
    static const std::string dir = [] {
        std::string path = std::string(VT_TEST_SCRATCH_DIR) + "/clips_" + std::to_string(getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

inline bool HaveFfmpeg()
{
    return std::system("ffmpeg -version > /dev/null 2>&1") == 0;
}

// A width x height clip of seconds in one colour at 25 frames a second,
// with a 440 Hz tone when sound; AVI with MPEG-4 pictures and PCM sound.
// Returns the path, or empty when ffmpeg failed.
inline std::string MakeClip(const std::string& name, const char* colour, int width, int height, double seconds,
                            bool sound)
{
    const std::string path = ScratchDir() + "/" + name;
    std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=" + std::string(colour) + ":s="
        + std::to_string(width) + "x" + std::to_string(height) + ":r=25:d=" + std::to_string(seconds);
    if (sound)
        command += " -f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds) + " -c:a pcm_s16le";
    command += " -c:v mpeg4 -q:v 3 -f avi '" + path + "'";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return path;
}

// The first part of a file, cut at a fraction of its length.
inline std::string Truncated(const std::string& from, const std::string& name, double fraction)
{
    const std::string path = ScratchDir() + "/" + name;
    const auto size = std::filesystem::file_size(from);
    std::ifstream in(from, std::ios::binary);
    std::string bytes(size_t(size * fraction), '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

inline std::string Garbage(const std::string& name, size_t size)
{
    const std::string path = ScratchDir() + "/" + name;
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 16);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

} // namespace cliptest
