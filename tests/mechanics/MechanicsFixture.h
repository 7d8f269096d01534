#pragma once
// Small levels for the mechanics, built in code: platforms with stops and child tiles, plates
// with their three plate variants, and push blocks with faces, copy and clip plane. Platforms
// and plates are assembled inactive and switched on once their fields are set, as the scene
// loader does. Sounds play on a silent mixer from clips written for each test.
#include "mechanics/ClippingPlane.h"
#include "mechanics/MechanicsModule.h"
#include "mechanics/Movement.h"
#include "mechanics/Pushblock.h"
#include "mechanics/Pushblock_side.h"
#include "mechanics/TriggerPlate.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullMixer.h"
#include "platform/audio/Wav.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Assets.h"
#include "platform/tween/TweenManager.h"
#include "support/SilentAudio.h"
#include "support/TempDir.h"
#include "world/GridFixture.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

// A position within a thousandth of a unit of `v`.
MATCHER_P(NearVec, v, "") {
    return glm::distance(arg, v) < 1e-3f;
}

class MechanicsTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        TweenManager::Install(engine());
        RegisterMechanicsModule();
        audio_.emplace(dir_.path());
        mixer_ = audio_->mixer();
    }
    void TearDown() override {
        GridTest::TearDown();
        audio_.reset();
    }

    // A silent clip of `seconds` at resource path `path`.
    std::shared_ptr<AudioClip> Clip(const std::string& path, float seconds = 1.0f) {
        const std::string file = AudioClip::FileFor(path);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::string error;
        EXPECT_TRUE(WriteWav(file, std::vector<float>(static_cast<size_t>(22050 * seconds), 0.1f),
                             22050, 1, error))
            << error;
        return AudioClip::Load(path);
    }

    static MovementStop Stop(Vec3 position, Vec3 rotation = Vec3(0.0f)) {
        MovementStop s;
        s.position = position;
        s.rotation = rotation;
        return s;
    }

    // An inactive platform object at its first stop; Activate() it once set up.
    Movement* AddPlatform(const std::string& name, std::vector<MovementStop> stops,
                          float duration = 2.0f, Transform* parent = nullptr) {
        SceneObject* o = scene().CreateObject(name, parent);
        o->SetActive(false);
        if (!stops.empty()) {
            o->transform().SetLocalPosition(stops[0].position);
        }
        auto* m = o->AddComponent<Movement>();
        m->stops = std::move(stops);
        m->easeDuration = duration;
        return m;
    }
    static void Activate(Component* c) { c->gameObject()->SetActive(true); }

    // A tile of type T under `parent` at the world cell `cell`.
    template <class T = Tile> T* AddChildTile(Transform& parent, GridPos cell) {
        SceneObject* o = scene().CreateObject("Tile" + cell.ToString(), &parent);
        o->transform().SetPosition(ToVec3(cell));
        return o->AddComponent<T>();
    }

    // An inactive plate at `cell` with the three variants, each holding one moving plate.
    TriggerPlate* AddPlate(GridPos cell, std::vector<MovementTrigger> triggers,
                           bool singleUse = false, Transform* parent = nullptr) {
        SceneObject* o = scene().CreateObject("Plate" + cell.ToString(), parent);
        o->SetActive(false);
        o->transform().SetPosition(ToVec3(cell));
        o->AddComponent<AudioSource>();
        auto variant = [&](const char* name) {
            SceneObject* v = scene().CreateObject(name, &o->transform());
            SceneObject* top = scene().CreateObject("Top", &v->transform());
            top->transform().SetLocalPosition(Vec3(0, 0.5f, 0));
            return v;
        };
        SceneObject* regular = variant("Regular");
        SceneObject* single = variant("Single");
        SceneObject* complex = variant("Complex");
        auto* p = o->AddComponent<TriggerPlate>();
        p->regularPlate = regular;
        p->singlePlate = single;
        p->complexPlate = complex;
        p->movementsToTrigger = std::move(triggers);
        p->singleUse = singleUse;
        return p;
    }
    static MovementTrigger Fire(Movement* m, int i = 1) {
        MovementTrigger t;
        t.i = i;
        t.m = m;
        return t;
    }

    // A block at `cell` with a face at the centre of each side, a hidden copy and a clip plane
    // that stays out of the way until a push needs it.
    Pushblock* AddBlock(GridPos cell, VirtualTile* standIn = nullptr) {
        SceneObject* o = scene().CreateObject("Block" + cell.ToString());
        o->SetActive(false);
        o->transform().SetPosition(ToVec3(cell));
        o->AddComponent<MeshRenderer>();
        SceneObject* copy = scene().CreateObject("Copy", &o->transform());
        copy->SetActive(false);
        SceneObject* clip = scene().CreateObject("ClipPlane", &o->transform());
        clip->transform().SetLocalPosition(Vec3(0, -10, 0));
        clip->transform().SetLocalEulerAngles(Vec3(180, 0, 0));
        auto* plane = clip->AddComponent<ClippingPlane>();
        for (GridPos n : {GridPos{1, 0, 0}, GridPos{-1, 0, 0}, GridPos{0, 1, 0}, GridPos{0, -1, 0},
                          GridPos{0, 0, 1}, GridPos{0, 0, -1}}) {
            SceneObject* face = scene().CreateObject("Side" + n.ToString(), &o->transform());
            face->transform().SetLocalPosition(ToVec3(n) * 0.5f);
            face->AddComponent<Pushblock_side>();
        }
        auto* b = o->AddComponent<Pushblock>();
        b->clipplane = plane;
        b->copy = copy;
        b->virtualTile = standIn;
        o->SetActive(true);
        return b;
    }
    static Pushblock_side* Face(Pushblock* b, GridPos n) {
        return b->transform()
            .Find("Side" + n.ToString())
            ->gameObject()
            ->GetComponent<Pushblock_side>();
    }

    bool InGrid(const Tile* t, GridPos cell) const { return World::TryGetTile(cell) == t; }

    TempDir dir_;
    std::optional<test::SilentAudio> audio_;
    NullMixer* mixer_ = nullptr;
};

} // namespace qv::test
