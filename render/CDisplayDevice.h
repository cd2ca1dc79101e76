// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The display device, one per program: lists the two rasteriser devices we
// offer and decides whether the accelerated one may be used. It also
// carries the "D3D" settings that renderers read when they initialise; the
// window layer fills them from the profile.
//
// Devices, in the order they are listed:
// - "accelerated": wide vector pixel loops, rows shared over every core,
//   perspective-correct texturing, cull mode from "Cullmode", 4x
//   supersampling with "EnableAA";
// - "software": one core, affine texturing, no dither, counter-clockwise
//   triangles culled whatever the settings say; its pixel loops run eight
//   pixels at a time where the processor allows (the same pixels as the
//   plain loops).

#include <cstdint>
#include <string>
#include <vector>

struct RasterDevice {
    std::string name;
    bool accelerated = false;
    int maxTextureWidth = 0;   // 0: no maximum reported
    int maxTextureHeight = 0;
    unsigned threads = 1;
    bool simd = false;
};

struct RendererSettings {
    int hwAcceleration = 1;        // "HWAcceleration"
    std::string cullMode = "CCW";  // "Cullmode"
    int enableAA = 0;              // "EnableAA"
};

class CDisplayDevice {
public:
    static constexpr int kMaxTextureSize = 2048;

    // Lists the devices and runs the memory check against the memory the
    // system reports as available now.
    CDisplayDevice();
    // The same with a given amount of available memory (for tests).
    explicit CDisplayDevice(uint64_t availableBytes);

    const std::vector<RasterDevice>& Devices() const { return m_devices; }
    const RasterDevice* Find(bool accelerated) const;
    // The accelerated device exists and the memory check passed.
    bool IsHardwareUsable() const { return m_hardwareUsable; }
    int BitsPerPixel() const { return 32; }

    RendererSettings& Settings() { return m_settings; }
    const RendererSettings& Settings() const { return m_settings; }

    // Room for three 800 x 600 surfaces and 1.4 textures of 256 x 256 at
    // bytesPerPixel: bytesPerPixel x 1,440,000 + 1.4 x bytesPerPixel x 65,536.
    static bool EnoughMemory(uint64_t availableBytes, int bytesPerPixel);
    // MemAvailable of /proc/meminfo, else the free physical pages; 0 when
    // neither can be read.
    static uint64_t AvailableMemory();

private:
    void Enumerate(uint64_t availableBytes);

    std::vector<RasterDevice> m_devices;
    bool m_hardwareUsable = false;
    RendererSettings m_settings;
};
