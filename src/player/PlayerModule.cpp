#include "player/PlayerModule.h"

#include "input/TileCursor.h"
#include "platform/debug/StateDump.h"
#include "platform/reflect/ComponentRegistry.h"
#include "player/Player.h"
#include "player/PlayerAnimation.h"
#include "world/Tile.h"
#include "world/World.h"

namespace qv {

namespace {

DumpValue ToJson(const Vec3& v) {
    return DumpValue::array({v.x, v.y, v.z});
}

DumpValue ToJson(GridPos p) {
    return DumpValue::array({p.x, p.y, p.z});
}

// Where the player is and where it is going, for bug reports and scripted checks.
DumpValue DumpPlayer() {
    DumpValue j = DumpValue::object();
    Player* p = Player::instance.get();
    if (!p) {
        return j;
    }
    j["position"] = ToJson(p->transform().position());
    j["cell"] = ToJson(p->GetCurrentPosition());
    j["up"] = ToJson(World::GetCoordinates(p->transform().up()));
    j["dead"] = p->dead;
    if (Tile* t = p->currentTarget.get()) {
        j["target"] = {{"name", t->name()}, {"cell", ToJson(t->pos)}};
    } else {
        j["target"] = nullptr;
    }
    j["moving"] = p->mover.IsActive();
    j["path"] = p->path.size();
    return j;
}

} // namespace

void RegisterPlayerModule() {
    ComponentRegistry::instance().Register<Player>();
    RegisterPlayerAnimation();
    StateDump::AddSection("player", DumpPlayer);
    // The cursor shows the tops of tiles as the player stands, also after a gravity swap.
    TileCursor::upAxis = [] {
        Player* p = Player::instance.get();
        return p ? p->transform().up() : Vec3(0, 1, 0);
    };
    TileCursor::playerPosition = [] {
        Player* p = Player::instance.get();
        return p ? p->transform().position() : Vec3(0.0f);
    };
}

} // namespace qv
