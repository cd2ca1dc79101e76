// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run of the whole program in a test: a profile, data, runtime and cache
// folder of its own under run (made empty first, with its pictures' folder),
// no secret service or desktop bus (passwords stay in the session), and the
// X display xvfb-run gives it.

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace journey {

inline void IsolateRun(const std::filesystem::path& run, const std::filesystem::path& shots)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::remove_all(run, ignored);
    fs::remove_all(shots, ignored);
    for (const char* name : { "config", "data", "runtime", "cache", "out" })
        fs::create_directories(run / name);
    fs::permissions(run / "runtime", fs::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (run / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (run / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (run / "runtime").c_str(), 1);
    setenv("XDG_CACHE_HOME", (run / "cache").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("VTPLUS_CONTAINER");
}

} // namespace journey
