// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/CResolutionTable.h"

#include <cstdlib>
#include <iterator>

// The offered sizes, smallest first; Text, At and IndexFor all index into this one table, so its
// order is the order the combo boxes show.
static constexpr CResolutionTable::Entry kSizes[] = {
    {40, 30},   {80, 60},   {160, 120}, {320, 200}, {320, 240}, {352, 240}, {352, 288},
    {384, 288}, {400, 300}, {640, 400}, {640, 480}, {768, 576}, {800, 600},
};

int CResolutionTable::Count()
{
    return int(std::size(kSizes));
}

CResolutionTable::Entry CResolutionTable::At(int index)
{
    // An index outside the table, such as -1 from an empty combo box or 13, gives a 0 x 0 entry
    // instead of reading past the array.
    return index >= 0 && index < Count() ? kSizes[index] : Entry{0, 0};
}

std::string CResolutionTable::Text(int index)
{
    const Entry e = At(index);
    return std::to_string(e.width) + " x " + std::to_string(e.height);
}

int CResolutionTable::IndexFor(int width, int height)
{
    int best = 0;
    // -1 marks that no entry has been measured yet. The strict "<" keeps the earlier, smaller
    // entry on a tie.
    long long bestDistance = -1;
    for (int i = 0; i < Count(); ++i) {
        // The sum is worked in long long so that no stored size can overflow it. For 1024 x 768,
        // 800 x 600 is 224 + 168 = 392 away, the least of all.
        const long long d = std::llabs((long long)kSizes[i].width - width) + std::llabs((long long)kSizes[i].height - height);
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
