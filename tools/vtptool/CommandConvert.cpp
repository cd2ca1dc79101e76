// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool convert: reads an image file and writes it in the format of the
// output's extension, both through the program's image loader. The exit
// code is the loader's result (0, 3, 6, 8 or 17).

#include <cstdio>
#include <stdexcept>
#include <string>

#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"
#include "base/CFileFailure.h"
#include "base/ErrorCodes.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/OutputFormats.h"

static int Report(const char* what, const std::string& path, int result)
{
    if (CFileFailure::Last().result != 0)
        return Diagnostics::Fail("convert", what, result);
    return Diagnostics::Fail("convert", what, path + ": " + Diagnostics::Describe(result), result);
}

int RunConvert(const CommandArgs& args)
{
    std::string in, out;
    int quality = 2;
    bool limitBmp = true;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--quality" && i + 1 < args.size()) {
            try {
                quality = std::stoi(args[++i]);
            } catch (const std::exception&) {
                quality = -1000;
            }
        } else if (args[i] == "--bmp32") {
            limitBmp = false;
        } else if (in.empty()) {
            in = args[i];
        } else if (out.empty()) {
            out = args[i];
        } else {
            in.clear();
            break;
        }
    }
    if (in.empty() || out.empty() || quality == -1000) {
        std::fprintf(stderr, "vtptool convert: wrong usage: needs IN and OUT (see vtptool convert --help)\n");
        return kUsageExit;
    }
    if (!CheckOutputExtension("convert", out))
        return kUsageExit;
    CBitmapLoader loader;
    loader.SetLimitBitmapDepth(limitBmp ? 1 : 0);
    CKXDib image;
    if (const int r = loader.Load(in, &image))
        return Report("reading the image failed", in, r);
    if (const int r = loader.SaveAs(&image, out, quality))
        return Report("writing the image failed", out, r);
    return 0;
}
