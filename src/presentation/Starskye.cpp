/*
 * Places copies of a star template round the object and keeps handles to them. Start makes the
 * first field; Update makes another when asked, clearing the flag first so one request gives one
 * field. Generate removes the old stars before its checks, so a count of 0 just empties the sky.
 */
#include "presentation/Starskye.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/scene/SceneLoader.h"
#include "presentation/SceneryRandom.h"

#include <cmath>
#include <numbers>

namespace qv {

void Starskye::Reflect(FieldVisitor& v) {
    QV_FIELD(v, starPrefab);
    QV_FIELD(v, radius);
    QV_FIELD(v, height);
    QV_FIELD(v, numberOfStars);
    QV_FIELD(v, starSizeRange);
    QV_FIELD(v, stars);
    QV_FIELD(v, generate);
    QV_FIELD(v, seed);
}

void Starskye::Start() {
    Generate();
}

void Starskye::Update() {
    if (generate) {
        generate = false;
        Generate();
    }
}

void Starskye::Generate() {
    for (const Handle<SceneObject>& s : stars) {
        if (s) {
            Destroy(s.get());
        }
    }
    stars.clear();
    Scene* scene = gameObject()->scene();
    if (!scene || numberOfStars <= 0) {
        return;
    }
    // With seed 1 the first field starts from 2654435761 and the second from 2654435762; the
    // unsigned arithmetic wraps on overflow.
    SceneryRandom random(static_cast<uint32_t>(seed) * 2654435761u + draws_++);
    const Vec3 centre = transform().position();
    for (int n = 0; n < numberOfStars; ++n) {
        // Each star draws angle, height and size in this order. Reordering or adding a draw
        // changes the fields that existing seeds give.
        const float a = random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        const float h = random.Value();
        const float s = random.Range(starSizeRange.x, starSizeRange.y);
        SceneObject* star = SceneLoader::Instantiate(*scene, starPrefab, &transform());
        if (!star) {
            Log::Error("Starskye on " + gameObject()->path() + ": no star template '" + starPrefab +
                       "'");
            // Stopping here logs a missing template once rather than once per star.
            return;
        }
        star->transform().SetPosition(centre +
                                      Vec3(std::sin(a) * radius, h * height, std::cos(a) * radius));
        star->transform().SetRotation(Quat(1, 0, 0, 0));
        star->transform().SetLocalScale(Vec3(s));
        stars.emplace_back(star);
    }
}

} // namespace qv
