// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool scan: lists the scanners, or acquires one picture and saves it
// through the program's image loader. The exit code is the loader's result
// (0; 6 when the scan or the save fails; 8 when no scanner is present);
// --list answers 0 with or without scanners, 8 when SANE itself fails.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"
#include "base/ErrorCodes.h"
#include "image/CSaneSource.h"
#include "base/CFileFailure.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"

static int ListScanners()
{
    std::vector<CSaneDevice> devices;
    std::string error;
    if (CSaneSource::ListDevices(devices, &error) != CSaneSource::Ok) {
        std::fprintf(stderr, "vtptool scan: listing the scanners failed: %s\n", error.c_str());
        return ERR_UNKNOWN;
    }
    // An empty list is an answer, not a failure: said on stderr, so the
    // list on stdout stays empty for scripts.
    if (devices.empty())
        std::fprintf(stderr, "vtptool scan: no scanner found\n");
    for (const CSaneDevice& d : devices)
        std::printf("%s\t%s %s (%s)\n", d.name.c_str(), d.vendor.c_str(), d.model.c_str(), d.type.c_str());
    return 0;
}

int RunScan(const CommandArgs& args)
{
    CommandLine line("scan");
    if (!line.Parse(args, 0, 1))
        return kUsageExit;
    if (line.Has("--list"))
        return line.Operands().empty() ? ListScanners() : line.Usage("--list takes no output file");
    if (line.Operands().empty())
        return line.Usage("wrong usage: needs OUT (or --list)");
    const std::string& out = line.Operand(0);
    CBitmapLoader loader;
    std::string device;
    if (!line.Int("--dpi", 25, 9600, loader.ScanSettings().dpi) || !line.Text("--device", device))
        return kUsageExit;
    if (!device.empty())
        loader.SetScanDevice(device);
    if (line.Has("--gray"))
        loader.ScanSettings().colour = false;
    for (const std::vector<std::string>& use : line.Uses("--option")) {
        const std::string& o = use[0];
        const size_t eq = o.find('=');
        if (eq == std::string::npos || eq == 0)
            return line.Usage("--option takes NAME=VALUE, not '" + o + "'");
        loader.ScanSettings().options.emplace_back(o.substr(0, eq), o.substr(eq + 1));
    }
    if (loader.IsTwainAvailable() != 0) {
        std::fprintf(stderr, "vtptool scan: scanning failed: no scanner found\n");
        return ERR_UNKNOWN;
    }
    CKXDib image;
    if (const int r = loader.TwainLoad(&image)) {
        std::fprintf(stderr, "vtptool scan: scanning failed: the scanner gave no picture (VTPLUS_ERRORLOG=1 shows why)\n");
        return r;
    }
    CFileFailure::Clear();
    if (const int r = loader.SaveAs(&image, out, 2))
        return Diagnostics::Fail("scan", "writing the picture failed", r);
    return 0;
}
