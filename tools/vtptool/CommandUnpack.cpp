// vtptool unpack: unpacks a stored block as a container entry would be.
// Exit codes: 10 input unreadable, 2 unknown packer or refused block,
// 12 output cannot be written.

#include <cstdio>
#include <fstream>
#include <iterator>

#include "container/CPackerSet.h"
#include "tools/vtptool/Commands.h"

int RunUnpack(const CommandArgs& args)
{
    if (args.size() != 3 || args[0].empty() || args[0].size() > 2 || args[0].find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "usage: vtptool unpack PACKER IN OUT   (PACKER: 0 stored, 1 LZSS, 2..5 LZW, 6..15 gzip)\n");
        return kUsageExit;
    }
    const unsigned packer = unsigned(std::stoul(args[0]));
    std::ifstream in(args[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vtptool unpack: %s cannot be read\n", args[1].c_str());
        return 10;
    }
    const std::vector<uint8_t> block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CPackerSet packers;
    auto out = packers.Unpack(packer, block.data(), block.size());
    if (!out) {
        std::fprintf(stderr, "vtptool unpack: %s\n",
            CPackerSet::IsKnown(packer) ? "the block is damaged or not of that packer" : "no packer of that number");
        return 2;
    }
    std::ofstream file(args[2], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out->data()), std::streamsize(out->size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "vtptool unpack: %s cannot be written\n", args[2].c_str());
        return 12;
    }
    return 0;
}
