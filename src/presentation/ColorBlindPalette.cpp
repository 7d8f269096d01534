#include "presentation/ColorBlindPalette.h"

#include "input/HoverIndicator.h"
#include "input/TileCursor.h"
#include "mechanics/TriggerPlate.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/Preferences.h"
#include "world/WinTile.h"

namespace qv {

namespace {

Color ColourOf(Renderer* r) {
    if (auto* s = dynamic_cast<SpriteRenderer*>(r)) {
        return s->color;
    }
    const auto m = r->hasOwnMaterial() ? r->material() : r->sharedMaterial();
    return m ? m->color() : Color(1.0f);
}

// The colour's hue and brightness change; its alpha stays as it is now, so a fading marker
// goes on fading.
void Recolour(Renderer* r, const Color& c) {
    if (auto* s = dynamic_cast<SpriteRenderer*>(r)) {
        s->color = Color(c.r, c.g, c.b, s->color.a);
    } else if (const auto m = r->material()) {
        m->SetColor(Color(c.r, c.g, c.b, m->color().a));
    }
}

} // namespace

bool ColorBlindPalette::enabled() {
    return Preferences::GetInt(kKey, 0) != 0;
}

void ColorBlindPalette::Start() {
    Collect();
    if (enabled()) {
        Apply(true);
    }
}

void ColorBlindPalette::LateUpdate() {
    const bool want = enabled();
    if (want != applied_) {
        // Gathered again on each switch: the level may have gained parts since it started.
        if (want) {
            Collect();
        }
        Apply(want);
    } else if (applied_ && TriggerPlate::woken != platesSeen_) {
        Collect(); // a plate came into the level: the known parts keep their authored colours
        Apply(true);
    }
}

void ColorBlindPalette::Add(Renderer* r, const Color& safe) {
    if (!r) {
        return;
    }
    for (const Part& p : parts_) {
        if (p.renderer.get() == r) {
            return;
        }
    }
    parts_.push_back({Handle<Renderer>(r), ColourOf(r), safe});
}

void ColorBlindPalette::Collect() {
    // Parts already known keep their authored colour; the safe one may be showing now.
    std::erase_if(parts_, [](const Part& p) { return !p.renderer; });
    platesSeen_ = TriggerPlate::woken;
    Scene* scene = gameObject()->scene();
    if (!scene) {
        return;
    }
    // A plate's coloured disc is the first level below each of its looks; the dot on the
    // single-use plate and the block under it keep their colours.
    for (TriggerPlate* plate : scene->FindObjectsOfType<TriggerPlate>(true)) {
        const std::pair<SceneObject*, Color> looks[] = {{plate->regularPlate.get(), kPlate},
                                                        {plate->singlePlate.get(), kPlate},
                                                        {plate->complexPlate.get(), kComplexPlate}};
        for (const auto& [look, safe] : looks) {
            if (!look) {
                continue;
            }
            for (Transform* child : look->transform().children()) {
                Add(child->gameObject()->GetComponent<Renderer>(), safe);
            }
        }
    }
    for (WinTile* goal : scene->FindObjectsOfType<WinTile>(true)) {
        SceneObject* o = goal->gameObject();
        Add(o->GetComponent<Renderer>(), kGoal);
        for (Renderer* r : o->GetComponentsInChildren<Renderer>(true)) {
            Add(r, kGoalAccent);
        }
    }
    for (HoverIndicator* hover : scene->FindObjectsOfType<HoverIndicator>(true)) {
        if (SceneObject* marker = hover->indicator.get()) {
            for (Renderer* r : marker->GetComponentsInChildren<Renderer>(true)) {
                Add(r, kMarker);
            }
        }
    }
    for (TileCursor* cursor : scene->FindObjectsOfType<TileCursor>(true)) {
        if (SceneObject* marker = cursor->marker.get()) {
            for (Renderer* r : marker->GetComponentsInChildren<Renderer>(true)) {
                Add(r, kMarker);
            }
        }
    }
}

void ColorBlindPalette::Apply(bool safe) {
    applied_ = safe;
    for (const Part& p : parts_) {
        if (Renderer* r = p.renderer.get()) {
            Recolour(r, safe ? p.safe : p.authored);
        }
    }
}

} // namespace qv
