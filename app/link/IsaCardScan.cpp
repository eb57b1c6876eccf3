/*
 * Steps through the address range 4 KB at a time for each card probe and hands the stopping
 * address on to the next probe.
 */
#include "app/link/IsaCardScan.h"

namespace korveld::app {

std::uint32_t FindIsaCardWindow(IIsaCardProbe& card, std::uint32_t first)
{
    std::uint32_t a = first;
    while (a < kIsaScanEnd) {
        card.SetCardAddress(a);
        // A failed open ends this card's search at once; the next card starts at the same address.
        if (!card.Open()) {
            card.SetCardAddress(0);
            return a;
        }
        const auto sig = card.Read4(0x7F8);
        card.Close();
        // A hit at 0xC8000 returns 0xC9000, so the next card does not find the same window.
        if (sig[0] == 'K' && sig[1] == 'Z' && sig[2] == 'R' && sig[3] == 'M')
            return a + 0x1000;
        a += 0x1000;
    }
    card.SetCardAddress(0);
    return a;
}

void DetectIsaCards(const std::array<IIsaCardProbe*, 4>& cards)
{
    std::uint32_t next = kIsaScanStart;
    for (auto* c : cards)
        if (c != nullptr)
            next = FindIsaCardWindow(*c, next);
}

} // namespace korveld::app
