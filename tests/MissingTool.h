// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test that needs a program scripts/setup installs (ffmpeg, view3dscene,
// the glTF validator, ...) skips without it on a developer's machine, but
// fails in CI (CI=true), where setup has run and a skip would hide that the
// check never ran:
//
//     if (!HaveFfmpeg())
//         VT_MISSING_TOOL("ffmpeg is needed to make the clips");

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace vttest {

inline bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci && (!std::strcmp(ci, "true") || !std::strcmp(ci, "1"));
}

} // namespace vttest

#define VT_MISSING_TOOL(message)                                                                          \
    do {                                                                                                  \
        if (::vttest::InCi())                                                                             \
            GTEST_FAIL() << message << " (scripts/setup installs it; in CI a missing tool is a failure)"; \
        else                                                                                              \
            GTEST_SKIP() << message;                                                                      \
    } while (0)
