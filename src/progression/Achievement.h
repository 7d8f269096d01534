#pragma once
// Where platform achievements would be reported. The game has no achievement service, so the
// hooks do nothing; the map calls them at the moments that would earn one.
#include "progression/Biome.h"

#include <array>

namespace qv {

struct Achievement {
    // Indexed by story panel number; the two endings share an identifier each.
    static constexpr std::array<const char*, 12> picNames = {
        "PIC_1",    "PIC_2",    "PIC_3", "PIC_4", "PIC_5", "PIC_OPT1",
        "PIC_OPT2", "PIC_OPT3", "END_1", "END_1", "END_2", "END_2"};

    static void UnlockPicture(int number) { (void)number; }
    static void UnlockBiome(Biome::EBiome biome, bool compleated) {
        (void)biome;
        (void)compleated;
    }
    static void UnlockTotalCompletion() {}
};

} // namespace qv
