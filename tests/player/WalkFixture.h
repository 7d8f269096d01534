#pragma once
// A small level for walking and falling: the grid fixture with tweens running, tiles that carry
// a box collider (the fall's rays hit them) and record their entry and exit hooks in one list.
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "support/NearVec3.h"
#include "world/GridFixture.h"
#include "world/Stairs.h"

#include <functional>
#include <string>
#include <vector>

namespace qv::test {

// Records its hooks; holds the player for `hold` seconds and may start something on entry.
class HookTile : public Tile {
    QV_COMPONENT(HookTile)
public:
    float hold = 0.0f;
    std::vector<std::string>* trace = nullptr;
    std::function<void(HookTile&)> onEnter;

    float OnPlayerEnter() override {
        if (trace) {
            trace->push_back("enter " + name());
        }
        if (onEnter) {
            onEnter(*this);
        }
        return hold;
    }
    void OnPlayerExit() override {
        if (trace) {
            trace->push_back("exit " + name());
        }
    }
};

class WalkFixture : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        TweenManager::Install(engine());
    }

    // A tile with a unit box collider, named by its cell unless a name is given.
    HookTile* Box(GridPos cell, std::string name = {}) {
        HookTile* t = AddTile<HookTile>(cell, std::move(name));
        t->gameObject()->AddComponent<BoxCollider>();
        t->trace = &trace_;
        return t;
    }
    // A box at a world position that need not be a cell centre.
    HookTile* BoxAt(const Vec3& position, std::string name) {
        HookTile* t = Box({0, 0, 0}, std::move(name));
        t->transform().SetPosition(position);
        return t;
    }
    // A stair whose slope rises along `forward`; its upper cell is `cell`.
    Stairs* Stair(GridPos cell, const Vec3& forward) {
        Stairs* s = AddTile<Stairs>(cell, "Stair");
        s->transform().SetRotation(LookRotation(forward, Vec3(0, 1, 0)));
        s->gameObject()->AddComponent<BoxCollider>();
        return s;
    }
    Camera* IsoCamera() {
        Camera* c = AddCamera(kIsoForward);
        c->transform().SetPosition(Vec3(-10, 10, -10));
        return c;
    }

    Vec3 At() const { return player_->transform().position(); }
    static Vec3 Above(const Tile* t, float h = 1.0f) {
        return t->transform().position() + Vec3(0, h, 0);
    }
    // Steps until nothing drives the player any more, at most `limit` seconds.
    void Settle(float limit = 10.0f) {
        for (float t = 0; t < limit && player_->mover.IsActive(); t += kStep) {
            Step();
        }
    }

    Player* player_ = nullptr;
    std::vector<std::string> trace_;
    LogCapture log_;
};

} // namespace qv::test
