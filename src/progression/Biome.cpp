#include "progression/Biome.h"

#include "audio/MusicManager.h"

#include "platform/core/Scene.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/scene/SceneManager.h"
#include "progression/Level.h"
#include "progression/Map.h"

namespace qv {

void Biome::Reflect(FieldVisitor& v) {
    QV_FIELD(v, sceneBiome);
}

std::string Biome::Name(EBiome b) {
    static const char* const names[kCount] = {"TUT",   "TELE",   "TIME",      "BOTH1", "PUSH",
                                              "BOTH2", "FINALE", "HALLOWEEN", "NULL"};
    const int i = static_cast<int>(b);
    return i >= 0 && i < kCount ? names[i] : "NULL";
}

void Biome::Start() {
    EBiome biome = sceneBiome;
    // A scene that names no group takes the one its node has on the map, so a level's group is
    // written down in one place.
    if (biome == EBiome::NONE && Map::instance) {
        const std::string& scene = gameObject()->scene()->name();
        if (const Handle<Level>* node = Map::instance->levels.Find(scene); node && *node) {
            biome = (*node)->biome;
        }
    }
    currentBiome = biome;
    // The music side numbers the groups as the map does.
    if (MusicManager* music = MusicManager::instance.get()) {
        music->StartMusic(static_cast<MusicBiome>(static_cast<int>(currentBiome)));
    }
}

} // namespace qv
