/*
 * Turns the live map into plain records once, so that the rules about requirements, the finale and
 * solution lengths can be tested on strings and flags without touching the scene. Two of those
 * checks share a small simulation that solves nodes until no more open. The layout check works on
 * the live objects instead, reducing them to screen rectangles, and so needs the map page to be
 * showing. The arrow check walks controls by name through a function it is given, and the one
 * built here for a real page moves that page's focus as it goes. Checks collect their findings as
 * messages and carry on, returning early only where the rest would have nothing to work on.
 */
#include "scenario/MapChecks.h"

#include "localization/LocalizationManager.h"
#include "localization/LocalizedString.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UINavigation.h"
#include "progression/Level.h"
#include "progression/Map.h"
#include "progression/StoryNode.h"
#include "progression/UILineRenderer.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace qv::test {

// Entries whose handle gives no node are skipped, so the result can be shorter than the map's own
// table. The order of the entries is kept, and MediansRise depends on it to tell which region
// comes first.
std::vector<MapNodeFacts> ReadMap(const Map& map) {
    std::vector<MapNodeFacts> out;
    for (const auto& [name, handle] : map.levels.entries()) {
        const Level* node = handle.get();
        if (!node) {
            continue;
        }
        MapNodeFacts f;
        f.name = name;
        // Requirements are stored by scene name because the checks look nodes up by that name. An
        // empty reference is dropped, so a node whose only requirement is empty looks as if it
        // needs nothing, and ReachableFrom reports it unless it is the start or an event node.
        for (const auto& r : node->reqs) {
            if (r) {
                f.reqs.push_back(r->GetSceneName());
            }
        }
        f.story = dynamic_cast<const StoryNode*>(node) != nullptr;
        f.collectible = node->isCollectible;
        f.finale = node->isFinale;
        f.event = node->isEvent;
        f.biome = node->biome;
        // The key stays empty when the node has no child called Label or that child has no
        // LocalizedString.
        if (Transform* label = node->transform().Find("Label")) {
            if (auto* s = label->gameObject()->GetComponent<LocalizedString>()) {
                f.key = s->key;
            }
        }
        out.push_back(std::move(f));
    }
    return out;
}

// Compares the two lists in both directions, using sets for the lookups. Event nodes count as
// levels here and need a scene like the others; story nodes are left out, so a scene matched only
// by a story node is reported.
Problems BuildListMatches(const std::vector<MapNodeFacts>& nodes,
                          const std::vector<std::string>& built) {
    Problems out;
    const std::set<std::string> scenes(built.begin(), built.end());
    std::set<std::string> levels;
    for (const MapNodeFacts& n : nodes) {
        if (n.story) {
            continue; // a story node names no scene
        }
        levels.insert(n.name);
        if (!scenes.count(n.name)) {
            out.push_back("the node " + n.name + " names no scene of the build list");
        }
    }
    for (const std::string& s : built) {
        if (!levels.count(s)) {
            out.push_back("the scene " + s + " has no node on the map");
        }
    }
    return out;
}

Problems NoCycles(const std::vector<MapNodeFacts>& nodes) {
    std::map<std::string, const MapNodeFacts*> byName;
    for (const MapNodeFacts& n : nodes) {
        byName[n.name] = &n;
    }
    // Depth-first over the requirements; a node met again on the current path closes a cycle.
    enum class Mark { None, OnPath, Done };
    // Looking up a name not yet in the map creates it with the value zero, which is None, so None
    // has to stay the first enumerator.
    std::map<std::string, Mark> mark;
    std::vector<std::string> path;
    Problems out;
    // Held in a std::function so that the lambda can call itself. With A needing B and B needing
    // A, visiting A leads to B, which finds A still on the path and reports "A needs B needs A".
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        mark[name] = Mark::OnPath;
        path.push_back(name);
        // A requirement that names no node of the map is a dead end here and adds no problem.
        if (auto it = byName.find(name); it != byName.end()) {
            for (const std::string& r : it->second->reqs) {
                if (mark[r] == Mark::OnPath) {
                    std::string text = "requirements run in a circle: ";
                    // The path may begin with nodes that only lead into the circle, so the message
                    // starts at the repeated node and leaves those out.
                    const auto from = std::find(path.begin(), path.end(), r);
                    for (auto p = from; p != path.end(); ++p) {
                        text += *p + " needs ";
                    }
                    out.push_back(text + r);
                } else if (mark[r] == Mark::None) {
                    visit(r);
                }
            }
        }
        path.pop_back();
        // Done is distinct from OnPath so that a node required by two others is not taken for a
        // circle when it is met the second time, and is not walked again.
        mark[name] = Mark::Done;
    };
    for (const MapNodeFacts& n : nodes) {
        if (mark[n.name] == Mark::None) {
            visit(n.name);
        }
    }
    return out;
}

namespace {

// Solves every node that opens, over and over, as a player who does everything would; finale
// nodes are left alone when `finale` is false. Returns the solved nodes.
std::set<std::string> Play(const std::vector<MapNodeFacts>& nodes, bool finale, int needed) {
    std::set<std::string> passed;
    int collectibles = 0;
    // Passes repeat because a node may stand in the list before the nodes it needs. The loop ends
    // since a further pass takes a newly solved node, and solved nodes are skipped from then on.
    for (bool changed = true; changed;) {
        changed = false;
        for (const MapNodeFacts& n : nodes) {
            // A finale node has two gates: enough collectibles solved so far, and its own
            // requirements below. With needed at 9 it is passed over while the count is 8, and a
            // later pass tries it again.
            if (passed.count(n.name) || (n.finale && (!finale || collectibles < needed))) {
                continue;
            }
            // all_of is true for an empty list, so nodes without requirements open in the first
            // pass. A requirement that names no node is never solved and keeps its node shut.
            const bool open = std::all_of(n.reqs.begin(), n.reqs.end(),
                                          [&](const std::string& r) { return passed.count(r); });
            if (open) {
                passed.insert(n.name);
                collectibles += n.collectible ? 1 : 0;
                changed = true;
            }
        }
    }
    return passed;
}

} // namespace

// The simulation does not begin at `start`; it opens whatever needs nothing. The loop below
// therefore reports other nodes without requirements, as they would make later nodes look
// reachable from `start` when they are not.
Problems ReachableFrom(const std::vector<MapNodeFacts>& nodes, const std::string& start) {
    Problems out;
    bool hasStart = false;
    for (const MapNodeFacts& n : nodes) {
        hasStart = hasStart || n.name == start;
        if (n.name == start && !n.reqs.empty()) {
            out.push_back("the first level " + start + " needs other nodes");
        }
        if (n.name != start && !n.event && n.reqs.empty()) {
            out.push_back(n.name + " needs nothing: it opens beside " + start);
        }
    }
    if (!hasStart) {
        out.push_back("the map has no node " + start);
    }
    // Finale nodes take part here, behind the game's own collectible threshold, so too few
    // reachable collectibles also show up as finale nodes that cannot be reached.
    const auto passed = Play(nodes, true, Level::kFinaleCollectibles);
    for (const MapNodeFacts& n : nodes) {
        if (!n.event && !passed.count(n.name)) {
            out.push_back(n.name + " cannot be reached from " + start);
        }
    }
    return out;
}

// An exact count is not enough, since a collectible could itself sit behind the finale. The nodes
// are therefore also played with the finale shut, and the collectibles solved that way are
// counted.
Problems FinaleOpensWithCollectibles(const std::vector<MapNodeFacts>& nodes, int needed) {
    Problems out;
    int collectibles = 0, finales = 0;
    for (const MapNodeFacts& n : nodes) {
        collectibles += n.collectible ? 1 : 0;
        finales += n.finale ? 1 : 0;
        if (n.biome == Biome::EBiome::FINALE && !n.finale) {
            out.push_back(n.name + " is in the finale but opens without collectibles");
        }
        if (n.collectible && (n.finale || n.story || n.event)) {
            out.push_back(n.name + " is a collectible on a finale, story or event node");
        }
    }
    if (finales == 0) {
        out.push_back("no node waits for the collectibles");
    }
    if (collectibles != needed) {
        out.push_back(std::to_string(collectibles) + " collectible nodes, not " +
                      std::to_string(needed));
    }
    // With `finale` false the finale nodes stay shut whatever the count, so `needed` has no effect
    // on this run.
    const auto before = Play(nodes, false, needed);
    int earned = 0;
    for (const MapNodeFacts& n : nodes) {
        if (n.collectible && before.count(n.name)) {
            ++earned;
        } else if (n.collectible) {
            out.push_back(n.name + " opens only after the finale");
        }
    }
    if (earned < needed) {
        out.push_back("only " + std::to_string(earned) + " of " + std::to_string(needed) +
                      " collectibles can be earned before the finale");
    }
    return out;
}

Problems LastStoryEndsTheFinale(const std::vector<MapNodeFacts>& nodes, const std::string& last) {
    std::map<std::string, const MapNodeFacts*> byName;
    for (const MapNodeFacts& n : nodes) {
        byName[n.name] = &n;
    }
    const auto it = byName.find(last);
    if (it == byName.end() || !it->second->story) {
        return {"the map has no story node " + last};
    }
    // Everything `last` waits for, through any number of requirements.
    std::set<std::string> before;
    // A worklist of names still to follow, beginning with the direct requirements of `last`.
    std::vector<std::string> open = it->second->reqs;
    while (!open.empty()) {
        // Copied, because pop_back destroys the string in the list.
        const std::string name = open.back();
        open.pop_back();
        // A name already gathered is not expanded again, which also lets the loop end when
        // requirements run in a circle.
        if (!before.insert(name).second) {
            continue;
        }
        if (const auto r = byName.find(name); r != byName.end()) {
            open.insert(open.end(), r->second->reqs.begin(), r->second->reqs.end());
        }
    }
    Problems out;
    for (const MapNodeFacts& n : nodes) {
        if (n.biome == Biome::EBiome::FINALE && !n.story && !before.count(n.name)) {
            out.push_back(last + " opens before the finale level " + n.name);
        }
    }
    return out;
}

Problems KeysInEveryLanguage(const std::vector<std::string>& keys, const TextTable& table,
                             const std::vector<std::string>& languages) {
    Problems out;
    // The number of languages is fixed here, apart from `languages` itself, so that a language
    // missing from the whole table is noticed. Adding a language means changing this number and
    // its message.
    if (languages.size() != 9) {
        out.push_back("the table has " + std::to_string(languages.size()) + " languages, not 9");
    }
    // The set drops repeated keys, so a key used by several labels is reported once for each
    // language that lacks it.
    for (const std::string& key : std::set<std::string>(keys.begin(), keys.end())) {
        for (const std::string& lang : languages) {
            const auto l = table.find(lang);
            // Stays null when either the language or the key is absent, so both cases meet the
            // test for an empty text below.
            const std::string* text = nullptr;
            if (l != table.end()) {
                if (auto t = l->second.find(key); t != l->second.end()) {
                    text = &t->second;
                }
            }
            // The table marks a key without its first language's text.
            if (!text || text->empty() || *text == LocalizationManager::kMissingText) {
                out.push_back("the key " + key + " has no " + lang + " text");
            }
        }
    }
    return out;
}

// Regions are ordered by their first level in `nodes`, not by the enum's values, so the caller has
// to pass the nodes in map order.
Problems MediansRise(const std::vector<MapNodeFacts>& nodes,
                     const std::function<int(const std::string&)>& par) {
    Problems out;
    std::vector<Biome::EBiome> order;
    std::map<Biome::EBiome, std::vector<int>> lengths;
    for (const MapNodeFacts& n : nodes) {
        if (n.story || n.event) {
            continue;
        }
        if (std::find(order.begin(), order.end(), n.biome) == order.end()) {
            order.push_back(n.biome);
        }
        const int p = par(n.name);
        // A level without a known length is reported but kept out of the lengths, where a negative
        // number would pull the median down.
        if (p < 0) {
            out.push_back("no shortest solution is known for " + n.name);
        } else {
            lengths[n.biome].push_back(p);
        }
    }
    // Takes its list by value because it sorts it. Lengths 9, 4, 6 give 6, and 9, 4, 7, 6 give (6
    // + 7) / 2.0 = 6.5. An empty list would index before its start, so the caller skips those.
    const auto median = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        const size_t m = v.size() / 2;
        return v.size() % 2 ? double(v[m]) : (v[m - 1] + v[m]) / 2.0;
    };
    // A stream prints 6.5 and 6, where std::to_string would pad them with zeros.
    const auto text = [](double d) {
        std::ostringstream s;
        s << d;
        return s.str();
    };
    bool first = true;
    double previous = 0;
    Biome::EBiome before = Biome::EBiome::NONE;
    for (Biome::EBiome b : order) {
        if (lengths[b].empty()) {
            continue;
        }
        const double m = median(lengths[b]);
        // An equal median is a problem too. Each region is compared with the last one that had
        // lengths, even if that one failed: medians 8, 6, 7 report only the 6.
        if (!first && m <= previous) {
            out.push_back(Biome::Name(b) + "'s median " + text(m) + " is not longer than " +
                          Biome::Name(before) + "'s " + text(previous));
        }
        first = false;
        previous = m;
        before = b;
    }
    return out;
}

namespace {

// A rectangle in screen space, with the words that name it in a message.
struct Box {
    std::string what;
    Vec2 lo, hi;
    // Strict comparisons, so boxes that only share an edge do not overlap: 0 to 10 and 10 to 20
    // along x are apart.
    bool Overlaps(const Box& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
    // Inclusive comparisons, so a box may lie flush against the panel's edge.
    bool Inside(const Box& o) const {
        return lo.x >= o.lo.x && hi.x <= o.hi.x && lo.y >= o.lo.y && hi.y <= o.hi.y;
    }
};

// The screen rectangle of a UI object (its pivot in the middle), `width` narrowing it about
// its centre when given.
Box BoxOf(const std::string& what, const Transform& t, float width = -1.0f) {
    const auto* rt = t.gameObject()->GetComponent<RectTransform>();
    const Vec3 scale = t.lossyScale();
    // An object without a RectTransform shrinks to a point at its position.
    Vec2 size = rt ? rt->size() : Vec2(0.0f);
    if (width >= 0.0f) {
        // Narrows only: text wider than its rectangle counts up to the rectangle's width. A size
        // of 100 with a text width of 60 and a scale of 2 gives a box reaching 60 to each side of
        // the centre. The height is left as it is.
        size.x = std::min(size.x, width);
    }
    const Vec2 half(size.x * scale.x * 0.5f, size.y * scale.y * 0.5f);
    const Vec2 c(t.position().x, t.position().y);
    return {what, c - half, c + half};
}

// The room a node takes: its disc and the parts of its label and statistics that hold text.
std::vector<Box> RoomOf(const std::string& name, const Level& node) {
    // The disc has to stay the first entry, as NothingOverlaps knows it by index 0 when it lets a
    // line touch its own ends.
    std::vector<Box> out{BoxOf(name, node.transform())};
    for (const char* part : {"Label", "Statistics"}) {
        Transform* t = node.transform().Find(part);
        // A hidden or empty label takes no room, so it cannot cause an overlap.
        if (!t || !t->gameObject()->activeInHierarchy()) {
            continue;
        }
        auto* text = t->gameObject()->GetComponent<Text>();
        if (!text || text->text.empty()) {
            continue;
        }
        out.push_back(
            BoxOf(name + "'s " + std::string(part == std::string("Label") ? "name" : "statistics"),
                  *t, text->preferredWidth()));
    }
    return out;
}

// Whether the segment a-b, widened by `r` on each side, touches the box.
bool Crosses(Vec2 a, Vec2 b, float r, const Box& box) {
    // Growing the box by `r` lets the widened line be tested as a thin one. The grown box keeps
    // square corners, so a line passing just outside a corner may count as touching.
    const Vec2 lo = box.lo - Vec2(r), hi = box.hi + Vec2(r);
    float t0 = 0.0f, t1 = 1.0f;
    const Vec2 d = b - a;
    // Clips the points a + t * d, with t from 0 to 1, against the four sides in turn
    // (Liang-Barsky). From (0, 0) to (10, 0) with a grown box of x 3 to 7 and y -2 to 2, the left
    // side raises t0 to 0.3 and the right side lowers t1 to 0.7, so the line crosses.
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {a.x - lo.x, hi.x - a.x, a.y - lo.y, hi.y - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, where dividing would fail; it misses the box if
        // it lies beyond the side and is otherwise not limited by it.
        if (std::abs(p[i]) < 1e-6f) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const float t = q[i] / p[i];
        // A negative p means the line enters through this side, a positive one that it leaves.
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        // Nothing of the segment is left between entering and leaving. Equal values are a single
        // touching point and still count.
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

} // namespace

Problems NothingOverlaps(const Map& map) {
    const std::string kLocks = "the finale's locks";
    Problems out;
    // The names take their text and room only on the showing page.
    if (!map.gameObject()->activeInHierarchy()) {
        return {"the map page is not showing"};
    }
    // The boxes are looked up by name, while `names` keeps the map's order so that messages come
    // out in that order.
    std::map<std::string, std::vector<Box>> room;
    std::vector<std::string> names;
    for (const auto& [name, handle] : map.levels.entries()) {
        if (handle && !handle->isEvent) {
            room[name] = RoomOf(name, *handle);
            names.push_back(name);
        }
    }
    // The finale's locks take room as a node does.
    if (Transform* locks = map.transform().Find("Map/Viewport/Content/FinaleLock")) {
        for (int i = 0; i < locks->childCount(); ++i) {
            room[kLocks].push_back(BoxOf(kLocks, *locks->GetChild(i)));
        }
        names.push_back(kLocks);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        // Starting after i compares each pair once and leaves out a node against itself, so a disc
        // and its own label may overlap, and so may two locks.
        for (size_t j = i + 1; j < names.size(); ++j) {
            for (const Box& a : room[names[i]]) {
                for (const Box& b : room[names[j]]) {
                    if (a.Overlaps(b)) {
                        out.push_back(a.what + " lies on " + b.what);
                    }
                }
            }
        }
    }
    for (const auto& line : map.lines) {
        if (!line || !line->t1 || !line->t2) {
            continue;
        }
        // Lines are taken from centre to centre of the nodes they join.
        const Vec3 a3 = line->t1->transform().position();
        const Vec3 b3 = line->t2->transform().position();
        const Vec2 a(a3.x, a3.y), b(b3.x, b3.y);
        const float r = line->thickness * 0.5f * line->transform().lossyScale().x;
        const std::string from = line->t1->name();
        const std::string to = line->t2->name();
        for (const std::string& n : names) {
            // The ends are known by their objects' names and the rooms by the map's entry names,
            // so the exemption below works only where the two agree.
            const bool end = n == from || n == to;
            for (size_t k = 0; k < room[n].size(); ++k) {
                const Box& box = room[n][k];
                // A line starts at the disc of each end, but runs over neither end's name.
                if (end && k == 0 && n != kLocks) {
                    continue;
                }
                if (Crosses(a, b, r, box)) {
                    out.push_back("the line from " + from + " to " + to + " runs over " + box.what);
                }
            }
        }
    }
    // A level and its name lie inside the panel of its region.
    for (const auto& [name, handle] : map.levels.entries()) {
        // Story nodes are exempt from the panel rule, though they took part in the overlap checks
        // above. Event nodes were given no room at all.
        if (!handle || handle->isEvent || dynamic_cast<const StoryNode*>(handle.get())) {
            continue;
        }
        Transform* region = map.transform().Find("Map/Viewport/Content/Regions/Region_" +
                                                 Biome::Name(handle->biome));
        if (!region) {
            out.push_back(name + "'s region " + Biome::Name(handle->biome) + " has no panel");
            continue;
        }
        const Box panel = BoxOf("", *region);
        for (const Box& box : room[name]) {
            if (!box.Inside(panel)) {
                out.push_back(box.what + " sticks out of its region's panel");
            }
        }
    }
    return out;
}

Problems ArrowsReachEvery(const std::vector<std::string>& names, const std::string& start,
                          const Arrow& arrow) {
    const struct {
        const char* name;
        Vec2 d;
    } arrows[] = {
        {"right", Vec2(1, 0)}, {"left", Vec2(-1, 0)}, {"up", Vec2(0, 1)}, {"down", Vec2(0, -1)}};
    Problems out;
    std::set<std::string> seen;
    std::vector<std::string> todo{start};
    while (!todo.empty()) {
        // Copied, because pop_back destroys the string and more names are pushed while it is in
        // use.
        const std::string from = todo.back();
        todo.pop_back();
        if (!seen.insert(from).second) {
            continue;
        }
        for (const auto& a : arrows) {
            const ArrowPress p = arrow(from, a.d);
            // An empty name means the focus stayed, which is allowed, for instance at the edge of
            // a page.
            if (p.to.empty()) {
                continue;
            }
            // Less than a pixel ahead is level with the control left.
            const float ahead = glm::dot(p.offset, a.d);
            // The dot product is the distance gained in the arrow's direction. Pressing right to a
            // control at offset (-30, 5) gives -30, which goes back; pressing up to one at (40,
            // 0.5) gives 0.5, which goes sideways.
            if (ahead < 1.0f) {
                out.push_back(std::string(a.name) + " from " + from +
                              (ahead <= 0.0f ? " goes back to " : " goes sideways to ") + p.to);
            }
            // The walk goes on through a misdirected press too, so a control is reported as out of
            // reach only when no press leads to it.
            todo.push_back(p.to);
        }
    }
    for (const auto& n : names) {
        if (!seen.count(n)) {
            out.push_back(n + " cannot be reached by the arrows from " + start);
        }
    }
    return out;
}

// The returned function keeps a reference to `nav`, which has to outlive it, and each call leaves
// the focus wherever the press took it.
Arrow PageArrows(UINavigation& nav) {
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre.
    const auto centre = [](SceneObject* o) {
        Vec3 c[4];
        o->GetComponent<RectTransform>()->GetWorldCorners(c);
        return Vec2(c[0].x + c[2].x, c[0].y + c[2].y) * 0.5f;
    };
    return [&nav, centre](const std::string& from, Vec2 direction) {
        // Takes the first candidate with the name, so the controls of a page need distinct names
        // for the walk to tell them apart.
        const auto named = [&nav](const std::string& name) -> SceneObject* {
            for (SceneObject* o : nav.Candidates()) {
                if (o->name() == name) {
                    return o;
                }
            }
            return nullptr;
        };
        SceneObject* here = named(from);
        if (!here) {
            return ArrowPress{};
        }
        // Focusing comes before measuring because it may scroll the page and shift the controls.
        nav.Focus(here);
        // Every candidate is measured before the press, since the new focus is not known yet and
        // the press may scroll the page again. Both ends of the offset thus come from the same
        // scroll position.
        std::map<SceneObject*, Vec2> before;
        for (SceneObject* o : nav.Candidates()) {
            before[o] = centre(o);
        }
        if (!nav.Move(direction) || nav.focused() == here) {
            return ArrowPress{};
        }
        SceneObject* to = nav.focused();
        return ArrowPress{to->name(), before[to] - before[here]};
    };
}

} // namespace qv::test
