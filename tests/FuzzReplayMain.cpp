// SPDX-License-Identifier: GPL-3.0-or-later
// Replays fuzzer inputs without libFuzzer: every regular file below the
// directories named on the command line is fed once to the fuzz entry point
// (dot files, which keep an empty folder in git, are not inputs). A crash
// fails the test, and so does a directory that is missing or holds nothing:
// a target whose regressions folder went astray would replay nothing and
// pass. This build has no sanitizers; scripts/test replays the same inputs
// through the libFuzzer targets built with AddressSanitizer and
// UndefinedBehaviorSanitizer, where any report they make fails too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY...\n", argv[0]);
        return 2;
    }
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (!fs::is_directory(argv[i], ec)) {
            std::fprintf(stderr, "%s: no such directory (every fuzz target keeps one, if empty)\n", argv[i]);
            return 1;
        }
        for (const auto& entry : fs::recursive_directory_iterator(argv[i])) {
            if (!entry.is_regular_file() || entry.path().filename().string().front() == '.')
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    if (replayed == 0) {
        std::fprintf(stderr, "no inputs: the corpus at least holds seeds\n");
        return 1;
    }
    return 0;
}
