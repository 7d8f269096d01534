#pragma once
// The level group a scene belongs to. On the scene's first frame it becomes the group playing
// now, and the music of that group starts.
#include "platform/core/Component.h"

#include <string>

namespace qv {

class Biome : public Component {
    QV_COMPONENT(Biome)
public:
    // NULL is taken by the C library; NONE is the "no group" member.
    enum class EBiome {
        TUT = 0,
        TELE = 1,
        TIME = 2,
        BOTH1 = 3,
        PUSH = 4,
        BOTH2 = 5,
        FINALE = 6,
        HALLOWEEN = 7,
        NONE = 8
    };
    static constexpr int kCount = 9;

    EBiome sceneBiome = EBiome::NONE; // NONE: the group of this scene's node on the map
    static inline EBiome currentBiome = EBiome::TUT;

    void Reflect(FieldVisitor& v) override;

    // "TUT", "TELE", ... "NULL": the names the state dump and the log use.
    static std::string Name(EBiome b);
    // The one reset point of the run-wide state.
    static void ResetRun() { currentBiome = EBiome::TUT; }

protected:
    void Start() override;
};

} // namespace qv
