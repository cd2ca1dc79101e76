// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/CDisplayDevice.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "render/RasterSpans.h"

// The default constructor checks the memory the system reports as available at the moment of
// construction.
CDisplayDevice::CDisplayDevice() { Enumerate(AvailableMemory()); }

CDisplayDevice::CDisplayDevice(uint64_t availableBytes) { Enumerate(availableBytes); }

void CDisplayDevice::Enumerate(uint64_t availableBytes)
{
    RasterDevice accelerated;
    accelerated.name = "accelerated";
    accelerated.accelerated = true;
    accelerated.maxTextureWidth = accelerated.maxTextureHeight = kMaxTextureSize;
    // hardware_concurrency can return 0 when the count is unknown, so max with 1 keeps at least
    // one thread.
    accelerated.threads = std::max(1u, std::thread::hardware_concurrency());
    accelerated.simd = RasterSpans::WideSupported();
    RasterDevice software;
    software.name = "software";
    software.maxTextureWidth = software.maxTextureHeight = kMaxTextureSize;
    software.simd = accelerated.simd;
    // Find returns the first device whose accelerated flag matches, so listing order decides the
    // pick.
    m_devices = { accelerated, software };
    // With 32 bits per pixel, bytesPerPixel is 4, so at least 6,127,001.6 bytes must be available.
    m_hardwareUsable = EnoughMemory(availableBytes, BitsPerPixel() / 8);
}

const RasterDevice* CDisplayDevice::Find(bool accelerated) const
{
    for (const RasterDevice& d : m_devices) {
        if (d.accelerated == accelerated)
            return &d;
    }
    return nullptr;
}

bool CDisplayDevice::EnoughMemory(uint64_t availableBytes, int bytesPerPixel)
{
    const double needed = double(bytesPerPixel) * 1440000.0 + 1.4 * double(bytesPerPixel) * 65536.0;
    return double(availableBytes) >= needed;
}

uint64_t CDisplayDevice::AvailableMemory()
{
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        // rfind at position 0 is a prefix test, and substr(13) skips the 13 characters of
        // "MemAvailable:". The value is in kB, hence the multiplication by 1024.
        if (line.rfind("MemAvailable:", 0) == 0) {
            std::istringstream fields(line.substr(13));
            uint64_t kib = 0;
            if (fields >> kib)
                return kib * 1024;
        }
    }
    // This runs when the file, the line or its number cannot be read. sysconf gives -1 on failure,
    // so both results must be positive.
    const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? uint64_t(pages) * uint64_t(size) : 0;
}
