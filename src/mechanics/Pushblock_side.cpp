/*
 * Turns clicks, hovers and landings on a face into actions on the block above it in the object
 * tree. Start caches that block in pb, which the landing hook reads. The pointer handlers fetch it
 * through Block() and derive the outward normal, which gives the marker position and the push
 * direction.
 */
#include "mechanics/Pushblock_side.h"

#include "input/HoverIndicator.h"
#include "input/InputManager.h"
#include "input/TargetIndicator.h"
#include "mechanics/Pushblock.h"
#include "player/Player.h"
#include "world/World.h"

namespace qv {

namespace {

// Faces sit half a unit out, so this only catches a face object put at the block's centre.
constexpr float kCoincident = 0.00001f;

} // namespace

void Pushblock_side::Awake() {
    Player::SetLandingHook("pushblock side", [](SceneObject& hit) -> Tile* {
        const Pushblock_side* side = hit.GetComponent<Pushblock_side>();
        return side ? side->pb.get() : nullptr;
    });
}

// The landing hook holds a const side and reads pb directly, so pb has to be filled before a
// landing can find the block.
void Pushblock_side::Start() {
    Block();
}

Pushblock* Pushblock_side::Block() {
    if (!pb) {
        pb = gameObject()->GetComponentInParent<Pushblock>();
    }
    return pb.get();
}

Vec3 Pushblock_side::Normal() {
    Pushblock* b = Block();
    if (!b) {
        return Vec3(0.0f);
    }
    const Vec3 d = transform().position() - b->transform().position();
    const float length = glm::length(d);
    return length <= kCoincident ? Vec3(0.0f) : d / length;
}

void Pushblock_side::OnClick(PointerEventData&) {
    // Unlike a tile, a face takes a click whatever the number of touches.
    if (!InputManager::MayNavigate()) {
        return;
    }
    Pushblock* b = Block();
    if (!b) {
        return;
    }
    const Vec3 n = Normal();
    // Away from the clicked face.
    const GridPos direction = World::GetCoordinates(-n);
    Handle<Pushblock> block(b);
    // With the face 0.5 from the centre, 0.51 puts the marker 0.01 in front of it. The action
    // holds a handle and tests block and player again when it runs.
    TargetIndicator::PerformOrRun(b->transform().position() + n * 0.51f, n, [block, n, direction] {
        Player* player = Player::instance.get();
        if (!block || !player) {
            return;
        }
        const Vec3 off = n - player->transform().up();
        // A squared gap below 1e-10 means the two unit vectors differ by less than 0.00001.
        if (glm::dot(off, off) < 1e-10f) {
            player->MoveTo(block.get(), nullptr);
        } else {
            block->PushTowards(direction);
        }
    });
}

void Pushblock_side::OnHoverEnter(PointerEventData&) {
    if (Pushblock* b = Block()) {
        const Vec3 n = Normal();
        HoverIndicator::ShowIfAny(b->transform().position() + n * 0.51f, n);
    }
}

void Pushblock_side::OnHoverExit(PointerEventData&) {
    HoverIndicator::HideIfAny();
}

} // namespace qv
