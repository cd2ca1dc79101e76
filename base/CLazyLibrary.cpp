// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CLazyLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

CLazyLibrary::CLazyLibrary(std::vector<std::string> sonames, std::string purpose)
    : m_sonames(std::move(sonames))
    , m_purpose(std::move(purpose))
{
}

bool CLazyLibrary::Load(std::string* why)
{
    // call_once runs the loading once, even with concurrent callers. Every later call sees the
    // m_handles and m_error it left.
    std::call_once(m_once, [this] {
        for (const std::string& soname : m_sonames) {
            void* handle = dlopen(soname.c_str(), RTLD_LAZY | RTLD_LOCAL);
            if (!handle) {
                const char* reason = dlerror();
                m_error = soname + " cannot be loaded (" + (reason ? reason : "not found") + "); " + m_purpose;
                // Loading is all or nothing. If the second of three sonames fails, m_handles ends
                // empty, and m_error names the second.
                m_handles.clear();
                return;
            }
            m_handles.push_back(handle);
        }
    });
    // why is written only on failure and left untouched on success.
    if (!m_error.empty() && why)
        *why = m_error;
    return m_error.empty();
}

void* CLazyLibrary::Resolve(const char* name)
{
    if (Load()) {
        // Handles are searched in soname order, and the first library that has the symbol wins.
        for (void* handle : m_handles) {
            if (void* function = dlsym(handle, name))
                return function;
        }
    }
    std::fprintf(stderr, "%s called, but %s\n", name, m_error.empty() ? "the libraries loaded lack it" : m_error.c_str());
    std::abort();
}

std::string CLazyLibrary::BesideProgram(const std::string& relative)
{
    std::string program(4096, '\0');
    // readlink writes no terminating null. The resize keeps only the returned length, and a
    // failure leaves the string empty, which gives ".". For example, "/opt/vt/VTPlus" with
    // "lib/m.so" gives "/opt/vt/lib/m.so".
    const ssize_t length = readlink("/proc/self/exe", program.data(), program.size());
    program.resize(length > 0 ? size_t(length) : 0);
    const size_t slash = program.rfind('/');
    return (slash == std::string::npos ? std::string(".") : program.substr(0, slash)) + "/" + relative;
}
