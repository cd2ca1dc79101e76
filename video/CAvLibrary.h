// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FFmpeg, loaded the first time something reads or writes a video (a
// CLazyLibrary). The programs link none of FFmpeg's libraries: linked,
// libavcodec and libavformat alone bring some eighty shared libraries
// (codecs, network, fonts) into every start and its memory, though most runs
// never touch a video. CAvLibrary.cpp forwards each FFmpeg function the
// tree calls to the loaded library, so the code using FFmpeg reads as it
// would with FFmpeg linked. Every class that uses FFmpeg calls Load before
// its first FFmpeg call and fails with the reason when it returns false.

#include <string>

class CAvLibrary {
public:
    // Loads libavutil, libswresample, libswscale, libavcodec and
    // libavformat (the versions the tree was built with) once per process.
    // False, with why set to a sentence naming the missing library, when
    // any cannot be loaded; the answer is the same on every later call.
    static bool Load(std::string* why = nullptr);
    // Load, then FFmpeg's input devices (libavdevice, for cameras), which
    // are loaded apart as they bring some sixty libraries of their own
    // (filters, speech, sound servers).
    static bool LoadDevices(std::string* why = nullptr);
};
