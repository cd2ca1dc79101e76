// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The burst file of the capture dialog: a run of single frames from a
// camera, written as an uncompressed 32-bit AVI in a private temporary
// directory (made for it alone, readable only by us), so no other process
// can take or plant the name. The file and its directory go away with
// Remove, with a failed Record, and with the object.

#include <string>

class CCaptureSource;

class CFrameBurst {
public:
    static constexpr int kFrames = 15;

    CFrameBurst() = default;
    ~CFrameBurst();
    CFrameBurst(const CFrameBurst&) = delete;
    CFrameBurst& operator=(const CFrameBurst&) = delete;

    // Grabs frames frames from the open source into a new burst file
    // (replacing an earlier one). False, with nothing left on disk, when
    // the directory, the file or any grab fails.
    bool Record(CCaptureSource& source, int frames = kFrames);
    // The burst file; empty when there is none.
    const std::string& Path() const { return m_path; }
    void Remove();
    const std::string& LastError() const { return m_error; }

private:
    bool Fail(std::string why);

    std::string m_dir;
    std::string m_path;
    std::string m_error;
};
