#include "world/Tile.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "world/InputRules.h"
#include "world/IsoView.h"
#include "world/TileGrid.h"
#include "world/World.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace qv {

namespace {

// The walker's up axis as it stands (y before a level has one).
Vec3 WalkerUp() {
    const Walker* w = World::walker();
    return w ? w->WalkerUp() : Vec3(0, 1, 0);
}

// Scans reach this many cells along the line of sight on either side.
constexpr int kSightCells = 19;

// The indices i at which a box of cells [bmin + i * c, bmax + i * c] meets the box [lo, hi],
// for a step c of +1 or -1 on every axis. The scan's probe cells all lie in such a box that
// moves along the line of sight; where it misses the grid's bounds every probe finds nothing,
// so the scan only moves on there and those indices can be skipped.
void ClipToBox(GridPos bmin, GridPos bmax, GridPos c, GridPos lo, GridPos hi, int& first,
               int& last) {
    std::int64_t a = first;
    std::int64_t b = last;
    const auto axis = [&](std::int64_t mn, std::int64_t mx, std::int32_t ck, std::int64_t l,
                          std::int64_t h) {
        a = std::max(a, ck > 0 ? l - mx : mn - h);
        b = std::min(b, ck > 0 ? h - mn : mx - l);
    };
    axis(bmin.x, bmax.x, c.x, lo.x, hi.x);
    axis(bmin.y, bmax.y, c.y, lo.y, hi.y);
    axis(bmin.z, bmax.z, c.z, lo.z, hi.z);
    first = static_cast<int>(a);
    last = static_cast<int>(std::max(b, a - 1));
}

} // namespace

void Tile::Reflect(FieldVisitor& v) {
    QV_FIELD(v, selected);
    QV_FIELD(v, neighbour);
}

Tile::~Tile() {
    TileGrid::Changed();
}

void Tile::OnDestroy() {
    TileGrid::Changed();
}

void Tile::Awake() {
    mainCam = Camera::main();
}

void Tile::Start() {
    RegisterPosition();
    regular = MaterialColour();
}

void Tile::RegisterPosition() {
    pos = World::GetCoordinates(transform().position());
    World::RegisterTile(this, pos);
}

void Tile::DeRegister() {
    World::DeRegisterTile(this, pos);
}

float Tile::OnPlayerEnter() {
    return 0.0f;
}

void Tile::OnPlayerExit() {}

bool Tile::NeighboursByNormal(GridPos up, TileSink yield) {
    // The two grid axes across `up`.
    const GridPos a = up.x != 0 ? GridPos{0, 1, 0} : GridPos{1, 0, 0};
    const GridPos b = (up.x != 0 || up.y != 0) ? GridPos{0, 0, 1} : GridPos{0, 1, 0};
    const View view = CurrentView();
    for (GridPos d : {-a, a, -b, b}) {
        if (!NeighborInDirection(pos, d, view, yield)) {
            return false;
        }
    }
    return true;
}

Vec3 Tile::FacePoint() const {
    return transform().position() + WalkerUp() * 0.51f; // a cube one unit across
}

void Tile::OnClick(PointerEventData&) {
    RequestWalk(FacePoint(), WalkerUp());
}

void Tile::OnHoverEnter(PointerEventData&) {
    ShowHover(FacePoint(), WalkerUp());
}

void Tile::OnHoverExit(PointerEventData&) {
    if (InputRules* rules = InputRules::Installed()) {
        rules->TileLeft();
    }
}

void Tile::RequestWalk(const Vec3& point, const Vec3& normal) {
    if (InputRules* rules = InputRules::Installed()) {
        rules->TileTapped(*this, point, normal);
    }
}

void Tile::ShowHover(const Vec3& point, const Vec3& normal) {
    if (InputRules* rules = InputRules::Installed()) {
        rules->TileHovered(point, normal);
    }
}

std::vector<Tile*> Tile::GetNeighboursByNormal(GridPos up) {
    std::vector<Tile*> out;
    GetNeighboursByNormal(up, out);
    return out;
}

void Tile::GetNeighboursByNormal(GridPos up, std::vector<Tile*>& out) {
    NeighboursByNormal(up, [&out](Tile* t) {
        if (t) {
            out.push_back(t);
        }
        return true;
    });
}

bool Tile::GetNeighborInDirection(GridPos p, GridPos direction, TileSink yield) {
    return NeighborInDirection(p, direction, CurrentView(), yield);
}

Tile::View Tile::ViewThrough(const Camera* cam) {
    View v;
    v.up = World::GetCoordinates(WalkerUp());
    if (cam) {
        const Vec3 f = cam->transform().forward();
        v.iso = IsoView::IsIso(f);
        v.sight = IsoView::LineOfSightStep(f);
    }
    return v;
}

Tile::View Tile::CurrentView() const {
    const Camera* cam = mainCam.get();
    if (pinned_ && pinned_->camera_ == cam) {
        return {pinned_->view_.up, pinned_->view_.iso, pinned_->view_.sight};
    }
    return ViewThrough(cam);
}

Tile::ViewPin::ViewPin(const Camera* camera) : camera_(camera), outer_(pinned_) {
    const View v = ViewThrough(camera);
    view_ = {v.up, v.iso, v.sight};
    pinned_ = this;
}

Tile::ViewPin::~ViewPin() {
    pinned_ = outer_;
}

bool Tile::NeighborInDirection(GridPos p, GridPos direction, const View& view,
                               const TileSink& yield) {
    const GridPos up = view.up;
    const GridPos next = p + direction;
    if (view.iso) {
        const GridPos c = view.sight;
        const float s = static_cast<float>(c.x) * static_cast<float>(direction.x) +
                        static_cast<float>(c.y) * static_cast<float>(direction.y) +
                        static_cast<float>(c.z) * static_cast<float>(direction.z);
        // c with the components along `up` removed: the step across the line of sight.
        const GridPos m{up.x != 0 ? 0 : c.x, up.y != 0 ? 0 : c.y, up.z != 0 ? 0 : c.z};
        // Towards the camera the scan runs from the farthest cell inwards, away from it from
        // the ordinary neighbour cell outwards, so the first match is the one in front.
        int first = s < 0 ? -kSightCells : 0;
        int last = s < 0 ? -1 : kSightCells;
        GridPos lo, hi;
        if (!World::grid().Bounds(lo, hi)) {
            last = first - 1;
        } else if (std::abs(c.x) == 1 && std::abs(c.y) == 1 && std::abs(c.z) == 1) {
            // The probes at index 0: q, q + up, p + up and, towards the camera, q + m (q + m + up
            // is only read when q + m is filled).
            const GridPos probes[] = {next + up, p + up, next + m};
            GridPos bmin = next, bmax = next;
            for (int k = 0; k < (s < 0 ? 3 : 2); ++k) {
                bmin = {std::min(bmin.x, probes[k].x), std::min(bmin.y, probes[k].y),
                        std::min(bmin.z, probes[k].z)};
                bmax = {std::max(bmax.x, probes[k].x), std::max(bmax.y, probes[k].y),
                        std::max(bmax.z, probes[k].z)};
            }
            ClipToBox(bmin, bmax, c, lo, hi, first, last);
        }
        for (int i = first; i <= last; ++i) {
            const GridPos o = i * c;
            const GridPos q = next + o;
            if (Tile* above = World::TryGetTile(q + up)) {
                // Covered, unless it is one stair filling both cells.
                if (World::TryGetTile(q) == above && !yield(above)) {
                    return false;
                }
                break;
            }
            if (World::TryGetTile(p + o + up)) {
                break;
            }
            if (s < 0) {
                if (Tile* d = World::TryGetTile(q + m); d && World::TryGetTile(q + m + up) != d) {
                    break;
                }
            }
            if (Tile* t = World::TryGetTile(q)) {
                if (!yield(t)) {
                    return false;
                }
                break;
            }
        }
    }
    // The ordinary neighbour: the next cell, unless something other than itself stands on it.
    if (Tile* g = World::TryGetTile(next + up)) {
        return World::TryGetTile(next) == g ? yield(g) : true;
    }
    return yield(World::TryGetTile(next));
}

void Tile::Blink(float duration) {
    SetMaterialColour(neighbour);
    Invoke([this] { Unblink(); }, duration);
}

void Tile::Unblink() {
    SetMaterialColour(regular);
}

Color Tile::MaterialColour() const {
    // Reading goes through the shared material, so tiles keep sharing it until they blink.
    if (const Renderer* r = GetComponent<Renderer>()) {
        if (auto m = r->sharedMaterial()) {
            return m->color();
        }
    }
    return Color(1.0f);
}

void Tile::SetMaterialColour(const Color& c) {
    if (Renderer* r = GetComponent<Renderer>()) {
        if (auto m = r->material()) {
            m->SetColor(c);
        }
    }
}

} // namespace qv
