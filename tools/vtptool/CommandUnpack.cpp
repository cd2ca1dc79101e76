// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool unpack: unpacks a stored block as a container entry would be.
// The exit status is the result code of what failed: 15 no such input,
// 17 a block its packer does not recognise or finds damaged, 19 a
// read-only target ...

#include <cstdio>

#include "base/CFileFailure.h"
#include "base/CFileTarget.h"
#include "base/CInputFile.h"
#include "base/ErrorCodes.h"
#include "container/CPackerSet.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"

// Packers 6 and up are gzip: a member starts with its two magic bytes.
static constexpr unsigned kFirstGzip = 6;

int RunUnpack(const CommandArgs& args)
{
    CommandLine line("unpack");
    int packer = 0;
    if (!line.Parse(args, 3, 3) || !line.IntOperand(0, "PACKER", 0, 15, packer))
        return kUsageExit;
    const std::string& in = line.Operand(1);
    const std::string& out = line.Operand(2);
    if (!line.Apart(out, { in }))
        return ERR_FILE_NAME;
    std::vector<uint8_t> block;
    CFileFailure::Clear();
    if (const int result = CInputFile::Read(in, CInputFile::kBlockLimit, block))
        return Diagnostics::Fail("unpack", "reading the block failed", result);
    const bool gzip = unsigned(packer) >= kFirstGzip;
    if (gzip && (block.size() < 2 || block[0] != 0x1f || block[1] != 0x8b))
        return Diagnostics::Fail("unpack", "unpacking failed", in + ": not gzip data (it lacks the gzip magic bytes)",
                                 ERR_FILE_FORMAT);
    CPackerSet packers;
    auto unpacked = packers.Unpack(unsigned(packer), block.data(), block.size());
    if (!unpacked)
        return Diagnostics::Fail("unpack", "unpacking failed",
                                 in + ": the block is damaged or not of packer " + std::to_string(packer), ERR_FILE_FORMAT);
    CFileFailure::Clear();
    if (const int result = CFileTarget::WriteBytes(out, unpacked->data(), unpacked->size()))
        return Diagnostics::Fail("unpack", "writing the unpacked data failed", result);
    return 0;
}
