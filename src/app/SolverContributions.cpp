/*
 * Gives the level solver the moves it can try, the probes that tell it something is still moving,
 * and the state it must save and put back beside undo. An action kind pairs a function listing the
 * commands open in the live level with one that performs a command from the words after its verb,
 * returning false and a reason when refused. A state part pairs a key string describing the
 * current state with a function that saves values and returns a closure restoring them. Level
 * objects are looked up at each call, so registering needs no loaded level.
 */
#include "app/SolverContributions.h"

#include "abilities/LoseAbilityTile.h"
#include "abilities/Teleportanchor.h"
#include "abilities/TimeAnchor.h"
#include "abilities/TimeAnchorEffect.h"
#include "camera/CameraRotation.h"
#include "input/InputManager.h"
#include "mechanics/Movement.h"
#include "mechanics/PerspectiveCamTile.h"
#include "mechanics/Pushblock.h"
#include "mechanics/Pushblock_side.h"
#include "mechanics/Swap.h"
#include "platform/core/Engine.h"
#include "platform/debug/ScriptCommands.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/Player.h"
#include "solver/SolverRegistry.h"
#include "world/Tile.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_set>

namespace qv {

namespace {

std::string Cell(GridPos p) {
    return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
}

// One tap per tile (a stair fills two cells), at its first cell in cell order, so the actions
// come out the same each time.
std::vector<std::string> TapActions() {
    std::vector<std::pair<GridPos, Tile*>> cells;
    World::grid().ForEach([&cells](GridPos cell, Tile* t) { cells.emplace_back(cell, t); });
    // Sorts by x, then y, then z, so the result does not depend on the order in which the grid
    // visits its cells.
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.x, a.first.y, a.first.z) <
               std::tie(b.first.x, b.first.y, b.first.z);
    });
    std::vector<std::string> out;
    std::unordered_set<const Tile*> seen;
    for (const auto& [cell, t] : cells) {
        // insert reports true only for the first sighting of a tile. A stair in cells (1,0,0) and
        // (1,1,0) therefore yields "tap 1 0 0" and nothing for its second cell.
        if (seen.insert(t).second) {
            out.push_back("tap " + Cell(cell));
        }
    }
    return out;
}

// An action delivered the way the script command of that name delivers it.
SolverRegistry::ActionKind ByScriptCommand(std::string verb,
                                           std::function<std::vector<std::string>()> list) {
    auto perform = [verb](const std::vector<std::string>& args, std::string& why) {
        // The command is looked up when the action is performed, not when it is registered, so the
        // script command may be added later than this action kind.
        const ScriptCommands::Handler* command = ScriptCommands::Find(verb);
        if (!command) {
            why = "the game has no '" + verb + "' command";
            return false;
        }
        return (*command)(args, why);
    };
    return {verb, std::move(list), perform};
}

// One push per block face the player could click: a side face (not the block's top or bottom
// for the player) turned towards the camera, as a player sees only those.
std::vector<std::string> PushActions() {
    // Builds "push X Y Z DX DY DZ" commands from the block's cell and the direction it is pushed
    // in. Without a player or a main camera no face can be judged, so the list is empty.
    const Player* player = Player::instance.get();
    const Camera* cam = Camera::main();
    if (!player || !cam) {
        return {};
    }
    const Vec3 up = player->transform().up();
    const Vec3 view = cam->transform().forward();
    std::vector<std::pair<GridPos, GridPos>> pushes;
    for (Pushblock* b : Pushblock::all) {
        const GridPos cell = World::GetCoordinates(b->transform().position());
        // The grid must name this very block at its rounded position; otherwise the cell in the
        // command would not lead back to it.
        if (World::TryGetTile(cell) != b) {
            continue; // on its way somewhere, or not yet in the grid
        }
        for (Pushblock_side* side : b->gameObject()->GetComponentsInChildren<Pushblock_side>()) {
            const Vec3 n = side->Normal();
            // The first test drops faces along the player's up axis, whichever way up the player
            // stands. The second keeps normals pointing against the view: with a view of (0,0,1),
            // a normal of (0,0,-1) gives -1 and stays, while (1,0,0) gives 0 and is dropped. The
            // small margin also drops faces seen edge-on.
            if (std::abs(glm::dot(n, up)) > 0.5f || glm::dot(n, view) >= -1e-3f) {
                continue;
            }
            // A push goes into the face, against its normal: a face with normal (1,0,0) gives the
            // direction (-1,0,0).
            const GridPos away = World::GetCoordinates(-n);
            pushes.emplace_back(cell, away);
        }
    }
    // Orders by cell and then by direction, so neither the order of the block list nor that of the
    // child objects shows in the actions.
    std::sort(pushes.begin(), pushes.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.x, a.first.y, a.first.z, a.second.x, a.second.y, a.second.z) <
               std::tie(b.first.x, b.first.y, b.first.z, b.second.x, b.second.y, b.second.z);
    });
    std::vector<std::string> out;
    for (const auto& [cell, away] : pushes) {
        out.push_back("push " + Cell(cell) + " " + Cell(away));
    }
    return out;
}

// As the camera's keys do: only while the camera may turn, and only when it turns.
bool CameraStep(const std::vector<std::string>& args, std::string& why) {
    // The sign is part of the word: a plain "1" is refused.
    if (args.size() != 1 || (args[0] != "+1" && args[0] != "-1")) {
        why = "a camera step is +1 or -1";
        return false;
    }
    CameraRotation* c = CameraRotation::instance;
    if (!c || !InputManager::MayUseCamera()) {
        why = c ? "the camera may not turn now" : "the level has no camera rotation";
        return false;
    }
    // The step is compared before and after, because NextRotation is called without taking any
    // result from it. This relies on currentRotation changing within the call, not when the turn
    // has finished.
    const int before = c->currentRotation;
    c->NextRotation(args[0] == "+1" ? 1 : -1);
    if (c->currentRotation == before) {
        why = "the camera is at the end of its range";
        return false;
    }
    return true;
}

// The ability button's press: sets the anchor, or teleports to it, or picks it up.
bool TeleportPress(const std::vector<std::string>& args, std::string& why) {
    Teleportanchor* a = Teleportanchor::instance.get();
    if (!args.empty() || !a || !a->Interactable()) {
        why = a ? "the teleport anchor is not available" : "the level has no teleport anchor";
        return false;
    }
    // Being listed is not enough: the list functions do not ask whether the player may move, so
    // that is checked here at the moment of the press.
    if (!InputManager::MayNavigate()) {
        why = "the player may not move now";
        return false;
    }
    a->TeleportationAnchorButton();
    return true;
}

// The time anchor's button pressed and released over it: "time place" stores the mechanisms,
// "time use" previews and commits the rewind in one go.
bool TimePress(const std::vector<std::string>& args, std::string& why) {
    TimeAnchor* a = TimeAnchor::instance.get();
    if (!a || !a->Interactable()) {
        why = a ? "the time anchor is not available" : "the level has no time anchor";
        return false;
    }
    if (args.size() != 1 || (args[0] != "place" && args[0] != "use")) {
        why = "a time action is 'place' or 'use'";
        return false;
    }
    if (!InputManager::MayNavigate()) {
        why = "the player may not move now";
        return false;
    }
    // "use" needs a stored state and "place" needs none. With "use" and nothing stored the
    // comparison is true against false, so the press is refused; with "place" and a stored state
    // it is false against true, which is refused as well.
    if ((args[0] == "use") != a->HasStoredState()) {
        why = a->HasStoredState() ? "an anchor is already stored" : "no anchor is stored";
        return false;
    }
    // No pointer needs to be over the button here, so hover is forced on for both halves of the
    // press and then put back to what it was.
    const bool hover = a->hover;
    a->hover = true;
    a->OnPress();
    a->OnRelease();
    a->hover = hover;
    return true;
}

// Used by both the key and the saved state of the lost abilities, so both cover the same set of
// tiles. Without a running engine the list is empty.
std::vector<LoseAbilityTile*> LoseTiles() {
    const Engine* e = Engine::current();
    return e ? e->FindObjectsOfType<LoseAbilityTile>(true) : std::vector<LoseAbilityTile*>{};
}

// An ability button's lost state: not interactable, its overlay shown.
struct ButtonLoss {
    Handle<Button> button;
    Handle<Image> overlay;
    bool interactable = true;
    bool overlayShown = false;
};

// Both arguments may be null when the level lacks the ability. The handles then stay empty, the
// flags keep their defaults, and RestoreButton has nothing to write.
ButtonLoss SaveButton(Component* ability, Handle<Image> overlay) {
    ButtonLoss b;
    if (ability) {
        b.button = ability->GetComponent<Button>();
    }
    b.overlay = overlay;
    b.interactable = b.button ? b.button->interactable : true;
    b.overlayShown = overlay && overlay->gameObject()->activeSelf();
    return b;
}

// The handles are resolved again at restore time, and a button or overlay that no longer resolves
// is skipped on its own without holding up the other.
void RestoreButton(const ButtonLoss& b) {
    if (Button* button = b.button.get()) {
        button->interactable = b.interactable;
    }
    if (Image* overlay = b.overlay.get()) {
        overlay->gameObject()->SetActive(b.overlayShown);
    }
}

// A used lens's camera: the perspective, the rig backed off and the swing turned. Undo never
// brings a lens back, so the checker puts the camera back itself.
struct LensView {
    Handle<PerspectiveCamTile> lens;
    bool activated = false;
    Quat swing{1, 0, 0, 0};
};

// Holds the main camera's values once and one entry for each lens tile. The rig is the camera's
// parent transform; its position stays zero when there is no parent.
struct CameraView {
    Handle<Camera> camera;
    bool orthographic = true;
    float fieldOfView = 0.0f;
    Vec3 rig{0.0f};
    std::vector<LensView> lenses;
};

// The lenses are saved even when there is no main camera, since their activated flags are state of
// their own.
CameraView SaveCameraView() {
    CameraView v;
    Camera* cam = Camera::main();
    v.camera = cam;
    if (cam) {
        v.orthographic = cam->orthographic;
        v.fieldOfView = cam->fieldOfView;
        if (const Transform* rig = cam->transform().parent()) {
            v.rig = rig->localPosition();
        }
    }
    if (const Engine* e = Engine::current()) {
        for (PerspectiveCamTile* t : e->FindObjectsOfType<PerspectiveCamTile>(true)) {
            const SceneObject* swing = t->cameraParent.get();
            // A lens without a swing object gets the identity rotation as a filler, which
            // RestoreCameraView does not apply as long as that object is missing.
            v.lenses.push_back(
                {t, t->activated, swing ? swing->transform().localRotation() : Quat(1, 0, 0, 0)});
        }
    }
    return v;
}

// Undoes the lenses first and the camera second, so the animations of the lenses have been stopped
// by the time the camera's own values are written.
void RestoreCameraView(const CameraView& v) {
    for (const LensView& l : v.lenses) {
        PerspectiveCamTile* t = l.lens.get();
        if (!t) {
            continue;
        }
        // The animation is killed before anything is written; one left running could move the
        // restored values again on a later frame.
        t->anim.Kill();
        t->active = false;
        t->activated = l.activated;
        if (SceneObject* e = t->effect.get()) {
            // The effect is shown exactly while the lens is unused, so it follows from the saved
            // flag and is not stored separately.
            e->SetActive(!l.activated);
        }
        if (SceneObject* swing = t->cameraParent.get()) {
            swing->transform().SetLocalRotation(l.swing);
        }
    }
    if (Camera* cam = v.camera.get()) {
        cam->orthographic = v.orthographic;
        cam->fieldOfView = v.fieldOfView;
        if (Transform* rig = cam->transform().parent()) {
            rig->SetLocalPosition(v.rig);
        }
    }
}

// The gravity command takes no words after its verb, and a level without an active Swap refuses it
// before the player's freedom to move is looked at.
bool GravityPress(const std::vector<std::string>& args, std::string& why) {
    Swap* s = Swap::Active();
    if (!args.empty() || !s) {
        why = "the level has no gravity control";
        return false;
    }
    if (!InputManager::MayNavigate()) {
        why = "the player may not move now";
        return false;
    }
    s->SwapGravity();
    return true;
}

} // namespace

void RegisterSolverContributions() {
    SolverRegistry::AddActionKind(ByScriptCommand("tap", TapActions));
    SolverRegistry::AddActionKind(ByScriptCommand("push", PushActions));
    // Both directions are offered wherever the level has a camera rotation, even at the end of its
    // range; CameraStep then refuses the one that turns nothing.
    SolverRegistry::AddActionKind(
        {"camera",
         [] {
             return CameraRotation::instance ? std::vector<std::string>{"camera +1", "camera -1"}
                                             : std::vector<std::string>{};
         },
         CameraStep});
    SolverRegistry::AddActionKind({"teleport",
                                   [] {
                                       const Teleportanchor* a = Teleportanchor::instance.get();
                                       return a && a->Interactable()
                                                  ? std::vector<std::string>{"teleport"}
                                                  : std::vector<std::string>{};
                                   },
                                   TeleportPress});
    // Offers only the one command that fits the anchor: "time place" while nothing is stored and
    // "time use" once something is. TimePress checks the same condition again, as the state may
    // have changed since the list was made.
    SolverRegistry::AddActionKind({"time",
                                   [] {
                                       const TimeAnchor* a = TimeAnchor::instance.get();
                                       if (!a || !a->Interactable()) {
                                           return std::vector<std::string>{};
                                       }
                                       return std::vector<std::string>{
                                           a->HasStoredState() ? "time use" : "time place"};
                                   },
                                   TimePress});
    SolverRegistry::AddActionKind({"gravity",
                                   [] {
                                       return Swap::Active() ? std::vector<std::string>{"gravity"}
                                                             : std::vector<std::string>{};
                                   },
                                   GravityPress});
    // A busy probe returns true while its part of the level is still in motion. Objects missing
    // from the level count as idle, and so do empty lists, for which any_of is false.
    SolverRegistry::AddBusyProbe("teleport", [] {
        const Teleportanchor* a = Teleportanchor::instance.get();
        return a && a->teleporting();
    });
    // The placement's flash and flight, and the commit's fade.
    SolverRegistry::AddBusyProbe("time anchor", [] {
        const TimeAnchor* a = TimeAnchor::instance.get();
        return TimeAnchorEffect::anim.IsActive() || (a && a->committing());
    });
    SolverRegistry::AddBusyProbe("perspective", [] {
        return std::any_of(PerspectiveCamTile::all.begin(), PerspectiveCamTile::all.end(),
                           [](const PerspectiveCamTile* t) { return t->cutPending(); });
    });
    // A step, a hold on a tile, a fall or the wait after a death.
    SolverRegistry::AddBusyProbe("player", [] {
        const Player* p = Player::instance.get();
        return p && p->mover.IsActive();
    });
    SolverRegistry::AddBusyProbe("platforms", [] {
        return std::any_of(Movement::all.begin(), Movement::all.end(),
                           [](const Movement* m) { return m->mover.IsActive(); });
    });
    SolverRegistry::AddBusyProbe("pushblocks", [] {
        return std::any_of(Pushblock::all.begin(), Pushblock::all.end(),
                           [](const Pushblock* b) { return b->mover.IsActive(); });
    });
    // Either sign is enough, the running snap animation or the rotating flag, so a turn is not
    // taken as finished while one of them remains.
    SolverRegistry::AddBusyProbe("camera", [] {
        const CameraRotation* c = CameraRotation::instance;
        return c && (c->snap.IsActive() || c->rotating);
    });
    // A used lose-ability plate and the button it switched off are in no undo snapshot.
    SolverRegistry::AddStatePart(
        "lost abilities", {[] {
                               // One digit for each tile in list order: with three tiles of which
                               // the second is used, the key is "lost 0 1 0". A level without such
                               // tiles gives plain "lost".
                               std::string k = "lost";
                               for (const LoseAbilityTile* t : LoseTiles()) {
                                   k += t->activated ? " 1" : " 0";
                               }
                               return k;
                           },
                           [] {
                               std::vector<std::pair<Handle<LoseAbilityTile>, bool>> tiles;
                               for (LoseAbilityTile* t : LoseTiles()) {
                                   tiles.emplace_back(t, t->activated);
                               }
                               Teleportanchor* tele = Teleportanchor::instance.get();
                               TimeAnchor* time = TimeAnchor::instance.get();
                               // The button states are read as they are now instead of being
                               // worked out from the tiles, so a button that was disabled for
                               // another reason also comes back disabled.
                               const ButtonLoss teleButton =
                                   SaveButton(tele, tele ? tele->inactiveIndicator : nullptr);
                               const ButtonLoss timeButton =
                                   SaveButton(time, time ? time->inactiveIndicator : nullptr);
                               // Everything is captured by value because the closure outlives this
                               // call, and the objects are held by handles so that it can tell
                               // when one has gone.
                               return std::function<void()>([tiles, teleButton, timeButton] {
                                   for (const auto& [tile, used] : tiles) {
                                       if (LoseAbilityTile* t = tile.get()) {
                                           t->activated = used;
                                           if (SceneObject* e = t->effect.get()) {
                                               e->SetActive(!used);
                                           }
                                       }
                                   }
                                   RestoreButton(teleButton);
                                   RestoreButton(timeButton);
                               });
                           }});
    SolverRegistry::AddStatePart(
        "lens", {[] {
                     // The key tells only the projection apart; a missing camera counts as
                     // orthographic. The exact field of view, rig position and swings are restored
                     // but do not show in the key.
                     const Camera* cam = Camera::main();
                     return cam && !cam->orthographic ? std::string("perspective")
                                                      : std::string("orthographic");
                 },
                 [] {
                     const CameraView view = SaveCameraView();
                     return std::function<void()>([view] { RestoreCameraView(view); });
                 }});
    SolverRegistry::AddStatePart(
        "camera", {[] {
                       const CameraRotation* c = CameraRotation::instance;
                       return c ? std::to_string(c->currentRotation) : std::string("none");
                   },
                   [] {
                       const CameraRotation* c = CameraRotation::instance;
                       // The 0 only fills in for a missing camera rotation. The closure looks the
                       // instance up again and does nothing if there is none.
                       const int rotation = c ? c->currentRotation : 0;
                       return std::function<void()>([rotation] {
                           if (CameraRotation* cam = CameraRotation::instance) {
                               // The snap is killed first so that it cannot go on turning the
                               // camera, and currentRotation is set before ForceStopRotation so
                               // that this call already sees the restored step.
                               cam->snap.Kill();
                               cam->currentRotation = rotation;
                               cam->ForceStopRotation();
                           }
                       });
                   }});
}

} // namespace qv
