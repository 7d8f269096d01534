#pragma once
// What every level scene must hold before it may start: the level systems (World and
// InputManager), a camera rig, a player and a goal, and no two tiles in one cell. Checked when
// a scene of the build list is loaded, so the game and the level checker refuse the same
// broken levels with the same messages.
#include <string>
#include <vector>

namespace qv {

class Scene;

class LevelRequirements {
public:
    // One message per fault, each naming the scene file (and the objects concerned).
    static std::vector<std::string> Check(const Scene& scene, const std::string& file);
    // Makes SceneManager apply Check to every scene it loads.
    static void Install();
};

} // namespace qv
