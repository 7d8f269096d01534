#pragma once
// A small level built in code: a World, an InputManager, a main camera looking along a chosen
// axis, a player and tiles at cells. Tiles register on the first frame (Register()).
#include "input/InputManager.h"
#include "platform/render/Camera.h"
#include "player/Player.h"
#include "support/EngineFixture.h"
#include "world/Tile.h"
#include "world/World.h"

#include <string>

namespace qv::test {

// Looks along a cube diagonal, down and away: the line-of-sight step is (1, -1, 1).
inline const Vec3 kIsoForward = glm::normalize(Vec3(1, -1, 1));
inline const Vec3 kFlatForward = Vec3(0, 0, 1);

inline Vec3 ToVec3(GridPos p) {
    return Vec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

class GridTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InputManager::blockedUntil = 0.0f;
        scene().CreateObject("World")->AddComponent<World>();
        scene().CreateObject("InputManager")->AddComponent<InputManager>();
    }

    // The main camera; create it before the tiles, which take it when created.
    Camera* AddCamera(const Vec3& forward) {
        SceneObject* o = scene().CreateObject("Main Camera");
        o->tag = "MainCamera";
        o->transform().SetRotation(
            LookRotation(forward, std::abs(forward.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0)));
        return o->AddComponent<Camera>();
    }

    template <class T = Tile> T* AddTile(GridPos cell, std::string name = {}) {
        SceneObject* o = scene().CreateObject(name.empty() ? "Tile" + cell.ToString() : name);
        o->transform().SetPosition(ToVec3(cell));
        return o->AddComponent<T>();
    }

    // A player standing on the tile at `cell` with its head along `up`.
    Player* AddPlayer(GridPos cell, GridPos up = {0, 1, 0}) {
        SceneObject* o = scene().CreateObject("Player");
        const Vec3 u = ToVec3(up);
        const Vec3 forward = std::abs(u.z) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
        o->transform().SetRotation(LookRotation(forward, u));
        o->transform().SetPosition(ToVec3(cell) + u);
        return o->AddComponent<Player>();
    }

    // The first frame: tiles register.
    void Register() { Step(); }
};

} // namespace qv::test
