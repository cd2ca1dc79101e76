// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output files each vtptool command writes, by extension: what
// `vtptool list formats` prints and what commands check before any work,
// so an output is always what its name says.

#include <string>
#include <vector>

struct OutputFormat {
    const char* command;
    std::vector<std::string> extensions; // lower case, with the dot
    const char* toStandardOutput = nullptr; // what "-" writes; null: "-" is refused
};

const std::vector<OutputFormat>& AllOutputFormats();

// True when path's extension (any case) is one command writes, or path is
// "-" and the command writes to standard output (which must not be a
// terminal); else prints
// "vtptool COMMAND: cannot write PATH: ..." with the supported extensions
// and answers false.
bool CheckOutputExtension(const std::string& command, const std::string& path);
