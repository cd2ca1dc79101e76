// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names a container was asked for and lacked, less the tooltip texts'
// designed fallback (a longer "_1"/"_2" text missing while the shorter one
// exists): what is left is a name the program asks for that the container
// should hold.

#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "container/CXRFile.h"

class MissedNames {
public:
    void Listen(CXRFile& file)
    {
        m_file = &file;
        file.SetMissListener([this](std::string_view name) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_missed.emplace(name);
        });
    }
    // Forgets the names missed so far.
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_missed.clear();
    }
    // The missed names less the tooltip fallbacks that found a shorter text.
    std::set<std::string> Faults() const
    {
        std::set<std::string> faults;
        std::lock_guard<std::mutex> guard(m_lock);
        for (const std::string& name : m_missed) {
            if (!IsLevelFallback(name))
                faults.insert(name);
        }
        return faults;
    }

private:
    bool IsLevelFallback(const std::string& name) const
    {
        for (const char* suffix : { "_1", "_2" }) {
            const size_t n = name.size();
            if (n > 2 && name.compare(n - 2, 2, suffix) == 0) {
                const std::string shorter = name.substr(0, n - 2);
                // The shorter text exists (looked up without the lock held).
                if (!m_missed.count(shorter) && Has(shorter))
                    return true;
            }
        }
        return false;
    }
    bool Has(const std::string& name) const
    {
        for (const auto& entry : m_file->Entries())
            if (entry.first == name)
                return true;
        return false;
    }

    CXRFile* m_file = nullptr;
    mutable std::mutex m_lock;
    std::set<std::string> m_missed;
};

