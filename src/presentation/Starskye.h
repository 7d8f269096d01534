#pragma once
// A star field on the wall of a vertical cylinder round the object: `numberOfStars` copies of
// the template `starPrefab` at random angles and heights, with random sizes, made on the first
// frame and again whenever `generate` is set. The random numbers come from `seed`, so the same
// scene always gets the same sky.
//   {"type": "Starskye", "starPrefab": "Scenery/Star", "radius": 30, "height": 12,
//    "numberOfStars": 80, "starSizeRange": [0.05, 0.25], "seed": 7}
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace qv {

class Starskye : public Component {
    QV_COMPONENT(Starskye)
public:
    std::string starPrefab; // template name
    float radius = 10.0f;
    float height = 5.0f;
    int numberOfStars = 50;
    Vec2 starSizeRange{0.01f, 0.3f};
    std::vector<Handle<SceneObject>> stars;
    bool generate = false; // set to make a new field on the next frame
    int seed = 1;

    void Reflect(FieldVisitor& v) override;

    // Destroys the stars there are and makes `numberOfStars` new ones.
    void Generate();

protected:
    void Start() override;
    void Update() override;

private:
    uint32_t draws_ = 0; // fields made so far; each gets its own numbers from the seed
};

} // namespace qv
