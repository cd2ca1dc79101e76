// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool list: the names and values other options accept.

#include <cstdio>

#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/OutputFormats.h"
#include "tools/vtptool/SceneOptions.h"
#include "video/CVideoCompressors.h"

static void PrintNames(const std::vector<std::string>& names)
{
    // Each name is printed after its position in the list, padded to two columns, as in " 3
    // name".
    for (size_t n = 0; n < names.size(); ++n)
        std::printf("%2zu  %s\n", n, names[n].c_str());
}

int RunList(const CommandArgs& args)
{
    CommandLine line("list");
    if (!line.Parse(args, 1, 1))
        return kUsageExit;
    const std::string& what = line.Operand(0);
    // The single operand picks the table; any other word ends with a usage message.
    if (what == "effects") {
        PrintNames(EffectNames());
    } else if (what == "lights") {
        PrintNames(LightNames());
    } else if (what == "codecs") {
        // The uncompressed row comes first; each available compressor then shows its FourCC text
        // padded to five columns, then its name.
        std::printf("0     uncompressed (AVI only)\n");
        for (const CVideoCompressors::Entry& e : CVideoCompressors::Available())
            std::printf("%-5s %s\n", CVideoCompressors::FourCCText(e.fourcc).c_str(), e.name);
    } else if (what == "formats") {
        for (const OutputFormat& format : AllOutputFormats()) {
            // The command name is padded to 13 columns, then each extension follows; a format that
            // can write to standard output adds "-" and what it writes there.
            std::printf("%-13s", format.command);
            for (const std::string& e : format.extensions)
                std::printf(" %s", e.c_str());
            if (format.toStandardOutput)
                std::printf(" - (%s to standard output)", format.toStandardOutput);
            std::printf("\n");
        }
    } else {
        // Usage prints the message and answers kUsageExit, which becomes the exit status.
        return line.Usage("list takes effects, lights, codecs or formats, not '" + what + "'");
    }
    return 0;
}
