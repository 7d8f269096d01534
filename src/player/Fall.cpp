#include "player/Fall.h"

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "player/Player.h"
#include "world/Stairs.h"
#include "world/World.h"

#include <charconv>
#include <cmath>
#include <string>

namespace qv {

namespace {

constexpr float kSqrt3 = 1.7320508f;
constexpr float kSqrt2 = 1.4142135f;

bool IsStair(const Tile* t) {
    return dynamic_cast<const Stairs*>(t) != nullptr;
}

// The shortest decimal form that reads back as the same float.
std::string Decimal(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(f);
}

std::string NameOf(const Object* o) {
    return o ? o->ToString() : std::string("null");
}

Vec3 ToVec3(GridPos p) {
    return Vec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

// Casts one ray; a hit is kept in `hit` and recorded for the diagnostic drawing.
bool FallRay(FallPlan& plan, const Vec3& origin, const Vec3& direction, RaycastHit& hit) {
    hit = RaycastHit{};
    if (!Physics::Raycast(origin, direction, hit)) {
        hit = RaycastHit{};
        return false;
    }
    plan.rayOrigins.push_back(origin);
    plan.rayHits.push_back(hit.point);
    return true;
}

} // namespace

FallPlan PlanFall(GridPos cell, const FallView& view) {
    const Vec3 up = view.up;
    const Vec3 camPos = view.cameraPosition;
    // One cube diagonal along the line of sight, and half a cell to either side of it across
    // the screen: two rays through the figure's feet tell whether it is seen on a floor.
    const Vec3 v = view.cameraForward * kSqrt3;
    const Vec3 d = glm::length(v) > 0.00001f ? glm::normalize(v) : Vec3(0.0f);
    Vec3 side = glm::cross(up, v);
    side = glm::length(side) > 0.00001f ? glm::normalize(side) : Vec3(0.0f);
    const Vec3 o = side / kSqrt2 * 0.5f;

    FallPlan plan;
    RaycastHit& hit1 = plan.hit1;
    RaycastHit& hit2 = plan.hit2;
    Vec3 pos = ToVec3(cell) + up * 2.0f;
    plan.trajectory.push_back(pos);
    bool landed = false;
    bool front = false;
    bool projected = false;
    for (int i = 0;; ++i) {
        pos -= up;
        bool visualTest = true;
        if (front) {
            // Once the figure was seen in the air, it falls along the frontmost cells of its
            // line of sight, where nothing can hide it.
            if (!projected) {
                const float t = std::floor(glm::dot(camPos - pos, d) / kSqrt3 + 1.0f);
                pos += v * t;
                projected = true;
            }
            landed = false;
        } else {
            const Vec3 a = pos + o - up * 0.5f;
            const Vec3 b = pos - o - up * 0.5f;
            const bool hidden1 = FallRay(plan, a, -v, hit1);
            const bool hidden2 = FallRay(plan, b, -v, hit2);
            landed = World::TryGetTile(pos - up) != nullptr;
            // Standing on a floor, or hidden from the camera: the picture cannot say more.
            if (landed || hidden1 || hidden2) {
                front = false;
                visualTest = false;
            }
        }
        if (visualTest) {
            const Vec3 a = pos + o - up * 0.5f;
            const Vec3 b = pos - o - up * 0.5f;
            const bool seen1 = FallRay(plan, a, v, hit1);
            const bool seen2 = FallRay(plan, b, v, hit2);
            Log::Info("hit1 " + NameOf(seen1 ? hit1.collider : nullptr) + ", hit2 " +
                      NameOf(seen2 ? hit2.collider : nullptr));
            if (seen1 && seen2 && hit1.collider == hit2.collider) {
                if (Tile* tile = view.landingTile ? view.landingTile(hit1) : nullptr) {
                    const Vec3 tilePos = tile->transform().position();
                    const float h = glm::dot((hit1.point + hit2.point) / 2.0f - tilePos, up);
                    Log::Info("hit " + NameOf(tile) + ", dot: " + Decimal(h));
                    const bool stair = IsStair(tile);
                    if (h > 0.3f || (stair && h > -0.6f)) {
                        pos = tilePos +
                              up * (stair ? Player::kStairWalkHeight : Player::kStandHeight);
                        landed = true;
                    }
                }
            }
            front = true;
        }
        plan.trajectory.push_back(pos);
        if (i == 0) {
            if (view.placeAtFirstCell) {
                view.placeAtFirstCell(pos);
            }
            front = front && landed;
        }
        if (landed || i >= view.maxCells - 1) {
            break;
        }
    }
    plan.landed = landed;
    return plan;
}

} // namespace qv
