// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool convert: reads an image file and writes it in the format of the
// output's extension, both through the program's image loader. The exit
// status is the result code of what failed (15 no such file, 17 not a
// picture, 19 a read-only target ...). A JPEG or PNG cut short is converted
// with a warning.

#include <cstdio>
#include <string>

#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"
#include "base/CFileFailure.h"
#include "base/ErrorCodes.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/ImageInput.h"
#include "tools/vtptool/OutputFormats.h"

int RunConvert(const CommandArgs& args)
{
    CommandLine line("convert");
    int quality = 2;
    if (!line.Parse(args, 2, 2) || !line.Int("--quality", 2, 255, quality))
        return kUsageExit;
    const std::string& in = line.Operand(0);
    const std::string& out = line.Operand(1);
    if (!CheckOutputExtension("convert", out))
        return kUsageExit;
    if (!line.Apart(out, { in }))
        return ERR_FILE_NAME;
    CKXDib image;
    if (const int r = ReadImage("convert", "reading the image failed", in, image, kLenient))
        return r;
    CBitmapLoader loader;
    loader.SetLimitBitmapDepth(line.Has("--bmp32") ? 0 : 1);
    CFileFailure::Clear();
    if (const int r = loader.SaveAs(&image, out, quality)) {
        if (CFileFailure::Last().result != 0)
            return Diagnostics::Fail("convert", "writing the image failed", r);
        return Diagnostics::Fail("convert", "writing the image failed", out + ": " + Diagnostics::Describe(r), r);
    }
    return 0;
}
