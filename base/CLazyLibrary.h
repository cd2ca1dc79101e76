// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A C library that only some uses of the programs need, loaded the first
// time one of them comes (FFmpeg for videos, OpenSSL for mail, SANE for
// scanners). Linked, each would be loaded, relocated and kept resident by
// every start, most of which never touch it.
//
// The code using the library includes its headers and calls it as usual;
// one file per library defines each function the tree calls with
// VT_LAZY_FORWARD, a forwarder of the same signature (the compiler holds it
// to the header's declaration) that calls the loaded library's function.
// Code that uses the library asks Load first and fails with the reason
// when it cannot be loaded; a forwarder called without the library ends the
// program with a message, as that is a fault of ours.

#include <mutex>
#include <string>
#include <vector>

class CLazyLibrary {
public:
    // sonames: loaded in this order (the ones the others use first); purpose
    // finishes the sentence a failure gives ("video files need FFmpeg").
    CLazyLibrary(std::vector<std::string> sonames, std::string purpose);
    CLazyLibrary(const CLazyLibrary&) = delete;
    CLazyLibrary& operator=(const CLazyLibrary&) = delete;

    // Loads every library once per process (never unloaded: what they hand
    // out lives until the process ends). False, with why set to a sentence
    // naming the library that is missing, when one cannot be loaded; the
    // answer is the same on every later call.
    bool Load(std::string* why = nullptr);
    // The address of a function of the loaded libraries; ends the program
    // when they cannot be loaded or lack it.
    void* Resolve(const char* name);

    // A path relative to the running program's folder, made absolute: for a
    // module of our own, which lies at the same place relative to the
    // programs in the build tree and once installed.
    static std::string BesideProgram(const std::string& relative);

private:
    std::vector<std::string> m_sonames;
    std::string m_purpose;
    std::once_flag m_once;
    std::vector<void*> m_handles;
    std::string m_error;
};

// Defines the forwarder of one function: ret name params, calling through
// the CLazyLibrary that library() returns with args.
#define VT_LAZY_FORWARD(library, ret, name, params, args)                                            \
    extern "C" ret name params                                                                        \
    {                                                                                                 \
        static const auto function = reinterpret_cast<decltype(&::name)>((library)().Resolve(#name)); \
        return function args;                                                                         \
    }
