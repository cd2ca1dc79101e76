// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CProjectPreload.h"

#include <exception>
#include <utility>

#include "model/C3DObject.h"
#include "project/CFaceProject.h"

CProjectPreload::CProjectPreload(std::string path)
    : m_path(std::move(path))
    , m_project(std::make_unique<CFaceProject>())
{
    m_thread = std::thread([this] {
        try {
            m_read = m_project->Load(m_path);
            // The window showing the head works out its normals first
            // thing: done here, beside the making of the window.
            if (m_read && m_project->GetObject())
                m_project->GetObject()->PrepareNormals();
        } catch (const std::exception&) {
            m_read = false;
        }
    });
}

CProjectPreload::~CProjectPreload()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool CProjectPreload::Take(const std::string& path, CFaceProject& project)
{
    if (m_taken || path != m_path)
        return false;
    m_taken = true;
    m_thread.join();
    if (!m_read)
        return false;
    project.Swap(*m_project);
    // What project held before leaves now, not with the program's end.
    m_project.reset();
    return true;
}
