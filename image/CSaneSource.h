// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scanners through SANE: the devices present, and one acquisition from a
// device into a 32-bit image. Each call starts SANE and ends it again, so a
// call sees the scanners (and the SANE configuration) of its moment; calls
// must not overlap.

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CKXDib;

struct CSaneDevice {
    std::string name;  // what Acquire takes, "backend:device"
    std::string vendor;
    std::string model;
    std::string type;  // "flatbed scanner", "virtual device" ...
};

class CSaneSource {
public:
    enum Result {
        Ok = 0,
        NoSane,         // SANE could not be started
        OpenFailed,     // no such device, or it would not open
        OptionFailed,   // an option asked for by name could not be set
        ScanFailed,     // the scan did not start or ended with an error status
        BadParameters,  // the device describes a picture we cannot take
        NoMemory,
    };

    struct Settings {
        // Resolution asked for; the device's nearest offer is taken.
        int dpi = 150;
        bool colour = true;
        // Further options by name, set after the above as text: "yes"/"no"
        // for switches, numbers for integer and fixed-point options.
        std::vector<std::pair<std::string, std::string>> options;
    };

    // done of total bytes of picture data have arrived (total is 0 when the
    // device does not know the picture's height beforehand).
    using Progress = std::function<void(long long done, long long total)>;

    // Pictures with more pixels than this are refused (a 256 MiB image).
    static constexpr long long kMaxPixels = 64ll * 1024 * 1024;

    // The devices SANE lists; NoSane when it cannot start.
    static int ListDevices(std::vector<CSaneDevice>& devices, std::string* error = nullptr);

    // One picture from the device into target (32 bits, opaque). On failure
    // the target is untouched and error says why.
    static int Acquire(const std::string& device, const Settings& settings, CKXDib& target,
                       const Progress& progress, std::string& error);
};
