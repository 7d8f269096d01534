#pragma once
// The rules the journey across the map keeps, checked on a map as the game loads it: nodes and
// build list match, requirements run one way, every node is reached from the first level, the
// finale opens with exactly the nine collectibles, the last story comes after the whole
// finale, every label's text is in every language,
// each region is longer to solve than the one before, nothing on the map lies on anything
// else, and the arrows reach every node. Each check returns the problems it found, in words that
// name the nodes.
#include "platform/core/Math.h"
#include "progression/Biome.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qv {
class Map;
class UINavigation;
} // namespace qv

namespace qv::test {

struct MapNodeFacts {
    std::string name;
    std::vector<std::string> reqs;
    bool story = false;
    bool collectible = false;
    bool finale = false;
    bool event = false;
    Biome::EBiome biome = Biome::EBiome::TUT;
    std::string key; // its label's localisation key
};

using Problems = std::vector<std::string>;
// Language code -> key -> text, as the localisation table holds it.
using TextTable = std::map<std::string, std::map<std::string, std::string>>;

// Every node of the map, in map order.
std::vector<MapNodeFacts> ReadMap(const Map& map);

Problems BuildListMatches(const std::vector<MapNodeFacts>& nodes,
                          const std::vector<std::string>& built);
Problems NoCycles(const std::vector<MapNodeFacts>& nodes);
// Plays the map as a player would, solving whatever opens; every node must open in the end,
// and only `start` and event nodes may need nothing.
Problems ReachableFrom(const std::vector<MapNodeFacts>& nodes, const std::string& start);
Problems FinaleOpensWithCollectibles(const std::vector<MapNodeFacts>& nodes, int needed);
// The story node `last` ends the journey: it needs, directly or through others, every level of
// the finale region.
Problems LastStoryEndsTheFinale(const std::vector<MapNodeFacts>& nodes, const std::string& last);
Problems KeysInEveryLanguage(const std::vector<std::string>& keys, const TextTable& table,
                             const std::vector<std::string>& languages);
// Regions in map order (event levels and story nodes aside); `par` is -1 for a level without.
Problems MediansRise(const std::vector<MapNodeFacts>& nodes,
                     const std::function<int(const std::string&)>& par);
// Node discs, labels and lines on the map's page: no two nodes share room, no line runs over a
// node it does not join, and each level sits inside its region's panel.
Problems NothingOverlaps(const Map& map);

// One press of an arrow: the control the focus went to (empty when it stayed) and where that
// control lay from the focus just before the press, in screen pixels.
struct ArrowPress {
    std::string to;
    Vec2 offset{0.0f};
};
using Arrow = std::function<ArrowPress(const std::string& from, Vec2 direction)>;
// Walks a page with the four arrows from the control `start`, pressing each one on every
// control reached: every control of `names` must be reached, and no press may go to a control
// behind the one it leaves or level with it.
Problems ArrowsReachEvery(const std::vector<std::string>& names, const std::string& start,
                          const Arrow& arrow);
// The arrows of the game's focus on the menu page it is showing, controls named by their
// objects (a focused map node scrolls into view first, as it does for the player).
Arrow PageArrows(UINavigation& nav);

} // namespace qv::test
