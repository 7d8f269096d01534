#pragma once
// The music side's names for the level groups, numbered as the map numbers its biomes, and the
// record that gives a group its track.
#include "platform/reflect/FieldVisitor.h"

#include <string>

namespace qv {

enum class MusicBiome : int {
    TUT = 0,
    TELE = 1,
    TIME = 2,
    BOTH1 = 3,
    PUSH = 4,
    BOTH2 = 5,
    FINALE = 6,
    HALLOWEEN = 7,
    NONE = 8, // no group yet: the first request always starts a track
};

struct LevelMusic {
    MusicBiome biome = MusicBiome::TUT;
    std::string path; // resource path of the clip ("music/tut")

    void Reflect(FieldVisitor& v) {
        QV_FIELD(v, biome);
        QV_FIELD(v, path);
    }
};

} // namespace qv
