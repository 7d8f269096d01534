// The ray cast tree against the plain scan of every collider in enabling order, over random
// scenes that keep changing between casts: the same collider, distance, point and normal.
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace qv {
namespace {

// Every enabled collider in order, the nearest hit kept and exact ties to the first.
bool ScanAll(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    bool found = false;
    RaycastHit best;
    for (const Collider* c : Collider::enabledColliders()) {
        const int layer = c->gameObject()->layer;
        if (layer < 0 || layer > 31 || (layerMask & (1 << layer)) == 0) {
            continue;
        }
        RaycastHit h;
        if (c->Raycast(ray, found ? best.distance : maxDistance, h) &&
            (!found || h.distance < best.distance)) {
            best = h;
            found = true;
        }
    }
    if (found) {
        hit = best;
    }
    return found;
}

class RaycastTreeTest : public test::EngineTest {
protected:
    std::mt19937 rng{12345};

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    Vec3 Cell(int range) {
        return Vec3(static_cast<float>(Int(-range, range)), static_cast<float>(Int(-2, 2)),
                    static_cast<float>(Int(-range, range)));
    }

    // Tiles on whole cells (many exact ties), free boxes turned and scaled, groups under moved
    // parents, other layers, disabled and inactive ones.
    void Populate(int count) {
        for (int g = 0; g < 4; ++g) {
            SceneObject* p = scene().CreateObject("Group" + std::to_string(g));
            p->transform().SetPosition(Cell(6));
            if (g % 2 == 1) {
                p->transform().SetEulerAngles({0, 90.0f * static_cast<float>(g), 0});
            }
            groups.push_back(p);
        }
        for (int i = 0; i < count; ++i) {
            AddBox(i);
        }
    }

    SceneObject* AddBox(int i) {
        const int kind = Int(0, 9);
        SceneObject* parent = kind == 0 ? groups[static_cast<size_t>(Int(0, 3))] : nullptr;
        SceneObject* o = scene().CreateObject("Box" + std::to_string(i),
                                              parent ? &parent->transform() : nullptr);
        auto* box = o->AddComponent<BoxCollider>();
        if (kind <= 5) {
            o->transform().SetLocalPosition(Cell(12));
        } else {
            o->transform().SetLocalPosition(
                Vec3(Uniform(-12, 12), Uniform(-3, 3), Uniform(-12, 12)));
            o->transform().SetEulerAngles(Vec3(Uniform(0, 360), Uniform(0, 360), 0));
            o->transform().SetLocalScale(Vec3(Uniform(0.3f, 2.5f), Uniform(0.3f, 2.5f), 1.0f));
            box->center = Vec3(Uniform(-0.5f, 0.5f), 0, 0);
            box->size = Vec3(Uniform(0.2f, 3.0f), Uniform(0.2f, 3.0f), Uniform(0.2f, 3.0f));
        }
        if (kind == 7) {
            o->layer = Int(0, 1) ? Physics::kIgnoreRaycastLayer : 5;
        }
        if (kind == 8 && Int(0, 3) == 0) {
            box->SetEnabled(false);
        }
        boxes.emplace_back(o);
        return o;
    }

    Ray RandomRay() {
        Vec3 dir;
        switch (Int(0, 3)) {
        case 0: // the view of the level camera
            dir = Vec3(1, -1, 1);
            break;
        case 1: // along an axis: zero components in the slabs
            dir = Vec3(0, 0, 0);
            dir[Int(0, 2)] = Int(0, 1) ? 1.0f : -1.0f;
            break;
        default:
            dir = Vec3(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
            break;
        }
        if (glm::length(dir) < 1e-3f) {
            dir = Vec3(0, -1, 0);
        }
        Vec3 origin(Uniform(-16, 16), Uniform(-6, 6), Uniform(-16, 16));
        if (Int(0, 2) == 0) {
            origin = glm::round(origin); // on tile faces and edges
        }
        dir = glm::normalize(dir);
        // Half the rays aim at a box where it is now, most often one that just changed.
        const std::vector<Handle<SceneObject>>& pool =
            changed.empty() || Int(0, 3) == 0 ? boxes : changed;
        if (SceneObject* target =
                pool[static_cast<size_t>(Int(0, static_cast<int>(pool.size()) - 1))].get();
            target && Int(0, 1) == 0) {
            origin = target->transform().position() - dir * Uniform(2, 10);
        }
        return Ray{origin, dir};
    }

    // Casts many rays and compares every one.
    void CompareCasts(int rays, const std::string& round) {
        for (int r = 0; r < rays; ++r) {
            const Ray ray = RandomRay();
            const float maxDistance = Int(0, 3) == 0 ? Uniform(0, 20) : Physics::kInfinity;
            const int mask = Int(0, 4) == 0 ? (1 << 5) : Physics::kDefaultRaycastLayers;
            RaycastHit tree;
            RaycastHit scan;
            const bool hitTree = Physics::Raycast(ray, tree, maxDistance, mask);
            const bool hitScan = ScanAll(ray, scan, maxDistance, mask);
            ASSERT_EQ(hitTree, hitScan) << round << ", ray " << r;
            if (hitScan) {
                ASSERT_EQ(tree.collider, scan.collider)
                    << round << ", ray " << r << ": " << tree.collider->name() << " against "
                    << scan.collider->name();
                ASSERT_EQ(tree.distance, scan.distance);
                ASSERT_EQ(tree.point, scan.point);
                ASSERT_EQ(tree.normal, scan.normal);
            }
        }
    }

    // Moves, turns, re-parents, switches off, destroys and adds boxes and groups.
    void Change(int round) {
        changed.clear();
        for (int k = 0; k < 12; ++k) {
            SceneObject* o =
                boxes[static_cast<size_t>(Int(0, static_cast<int>(boxes.size()) - 1))].get();
            if (!o) {
                continue;
            }
            changed.emplace_back(o);
            switch (Int(0, 6)) {
            case 0:
                o->transform().SetLocalPosition(Cell(12));
                break;
            case 1:
                o->transform().SetEulerAngles(Vec3(0, Uniform(0, 360), Uniform(0, 360)));
                break;
            case 2:
                o->transform().SetParent(&groups[static_cast<size_t>(Int(0, 3))]->transform(),
                                         Int(0, 1) == 0);
                break;
            case 3:
                o->transform().SetParent(nullptr);
                break;
            case 4:
                o->SetActive(!o->activeSelf());
                break;
            case 5:
                scene().DestroyImmediate(o);
                break;
            default:
                AddBox(10000 + round * 100 + k);
                break;
            }
        }
        SceneObject* g = groups[static_cast<size_t>(Int(0, 3))];
        g->transform().SetPosition(g->transform().position() + Vec3(Uniform(-1, 1), 0, 0));
        g->transform().SetLocalScale(Vec3(Uniform(0.5f, 1.5f)));
    }

    std::vector<SceneObject*> groups;
    std::vector<Handle<SceneObject>> boxes;
    std::vector<Handle<SceneObject>> changed;
};

TEST_F(RaycastTreeTest, SameHitsAsScanningEveryColliderOverChangingRandomScenes) {
    for (int scenario = 0; scenario < 6; ++scenario) {
        rng.seed(static_cast<unsigned>(1000 + scenario));
        groups.clear();
        boxes.clear();
        changed.clear();
        engine_.reset();
        engine_ = std::make_unique<Engine>(&clock_);
        Populate(scenario % 2 == 0 ? 40 : 700);
        for (int round = 0; round < 25; ++round) {
            CompareCasts(60,
                         "scene " + std::to_string(scenario) + ", round " + std::to_string(round));
            Change(round);
        }
    }
}

// A long walk across a big field: the same tree serves casts while a few boxes keep moving,
// and the moved ones are found at their new place, not their old one.
TEST_F(RaycastTreeTest, MovedBoxIsHitWhereItIsNow) {
    for (int x = 0; x < 40; ++x) {
        for (int z = 0; z < 40; ++z) {
            SceneObject* o = scene().CreateObject("Tile");
            o->transform().SetPosition(Vec3(x, 0, z));
            o->AddComponent<BoxCollider>();
        }
    }
    SceneObject* mover = scene().CreateObject("Mover");
    mover->AddComponent<BoxCollider>();
    const Vec3 down(0, -1, 0);
    RaycastHit hit;
    for (int step = 0; step < 30; ++step) {
        const Vec3 at(static_cast<float>(step), 3, 5);
        mover->transform().SetPosition(at);
        ASSERT_TRUE(Physics::Raycast(at + Vec3(0, 5, 0), down, hit));
        EXPECT_EQ(hit.gameObject(), mover) << step;
        EXPECT_FLOAT_EQ(hit.distance, 4.5f);
        // Where it was a step ago only the tiles are left.
        if (step > 0) {
            ASSERT_TRUE(Physics::Raycast(at + Vec3(-1, 5, 0), down, hit));
            EXPECT_NE(hit.gameObject(), mover) << step;
        }
    }
}

} // namespace
} // namespace qv
