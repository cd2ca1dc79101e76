// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/qt/CSoundOutput.h"

#include "base/CLazyLibrary.h"

// The module is found beside the program and loaded once, on first use; the text is given when it
// cannot be loaded.
static CLazyLibrary& SoundModule()
{
    static CLazyLibrary library({ CLazyLibrary::BesideProgram(VT_MODULE_DIR_FROM_PROGRAM "/libvtplus-sound.so") },
                                "sounds and the clips' sound need it (reinstall VTPlus)");
    return library;
}

VT_LAZY_FORWARD(SoundModule, CSoundOutput*, vtplus_open_sound,
                (int sampleRate, int channels, int exact, char* error, size_t errorSize),
                (sampleRate, channels, exact, error, errorSize))

std::unique_ptr<CSoundOutput> CSoundOutput::Open(const Format& wanted, bool exact, std::string& error)
{
    if (!SoundModule().Load(&error))
        return nullptr;
    char why[256] = {};
    // The module writes its reason into why when it returns null; a returned output is owned here
    // from then on.
    std::unique_ptr<CSoundOutput> output(vtplus_open_sound(wanted.sampleRate, wanted.channels, exact, why, sizeof why));
    if (!output)
        error = why;
    return output;
}
