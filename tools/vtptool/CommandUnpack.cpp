// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool unpack: unpacks a stored block as a container entry would be.
// Exit codes: 10 input unreadable, 2 unknown packer or refused block,
// 12 output cannot be written.

#include <cstdio>
#include <fstream>
#include <iterator>

#include "container/CPackerSet.h"
#include "base/CFileTarget.h"
#include "base/CInputFile.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"

int RunUnpack(const CommandArgs& args)
{
    if (args.size() != 3 || args[0].empty() || args[0].size() > 2 || args[0].find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "vtptool unpack: wrong usage: needs PACKER IN OUT (see vtptool unpack --help)\n");
        return kUsageExit;
    }
    const unsigned packer = unsigned(std::stoul(args[0]));
    std::vector<uint8_t> block;
    if (const int result = CInputFile::Read(args[1], CInputFile::kBlockLimit, block)) {
        Diagnostics::Fail("unpack", "reading the block failed", result);
        return 10;
    }
    CPackerSet packers;
    auto out = packers.Unpack(packer, block.data(), block.size());
    if (!out) {
        std::fprintf(stderr, "vtptool unpack: %s\n",
            CPackerSet::IsKnown(packer) ? "the block is damaged or not of that packer" : "no packer of that number");
        return 2;
    }
    if (const int result = CFileTarget::WriteBytes(args[2], out->data(), out->size())) {
        Diagnostics::Fail("unpack", "writing the unpacked data failed", result);
        return 12;
    }
    return 0;
}
