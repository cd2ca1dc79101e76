// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A project file read on a thread of its own while the program makes its
// window: the file named on the command line is wanted the moment the
// window is up, and reading it (a few megabytes of photos and pictures)
// then overlaps with making the window instead of following it. The head's
// normals, which the window works out first thing, are worked out here too
// (C3DObject::PrepareNormals).
//
// Only a read that succeeded is handed over. A file that cannot be read is
// read again by the caller on its own thread, so that the failure and its
// reason are recorded where the message about it is made.

#include <memory>
#include <string>
#include <thread>

class CFaceProject;

class CProjectPreload {
public:
    // Starts reading the project at path.
    explicit CProjectPreload(std::string path);
    // Waits for the read to end.
    ~CProjectPreload();
    CProjectPreload(const CProjectPreload&) = delete;
    CProjectPreload& operator=(const CProjectPreload&) = delete;

    // When path is the file being read (the same text) and it was read
    // whole: waits for the read, swaps the project read into project and
    // answers true, once. Otherwise project is left as it is and the answer
    // is false.
    bool Take(const std::string& path, CFaceProject& project);

private:
    std::string m_path;
    std::unique_ptr<CFaceProject> m_project;
    bool m_read = false;
    bool m_taken = false;
    std::thread m_thread;
};
