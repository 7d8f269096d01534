/*
 * Each frame a root canvas fits its rectangle to the screen, lays out its tree and turns the
 * graphics in it into one batched draw list; a nested canvas builds no list and passes layout
 * requests up to the root. Drawing and hit testing share WalkGraphics, so both see the same order
 * and the same clip rectangles. Layout has to run before either walk, because both depend on final
 * positions. LateUpdate also renews the registration, since a change of parent can turn a root
 * into a nested canvas or back.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/ComponentCast.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace qv {

namespace {

using GraphicVisitor = std::function<void(Graphic*, const std::optional<Rect>&)>;

// World units equal screen pixels under a fitted canvas, so the world corners serve as screen
// coordinates. The result is axis-aligned: a rotated mask clips to its bounding box, not to its
// outline.
Rect ScreenBounds(RectTransform* rt) {
    Vec3 c[4];
    rt->GetWorldCorners(c);
    Vec2 lo(c[0]), hi(c[0]);
    for (const Vec3& p : c) {
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const Vec2 lo = glm::max(a.min(), b.min());
    // Keeping hi at or above lo gives rectangles that don't overlap a size of zero instead of a
    // negative one: x ranges 0..10 and 20..30 give lo 20, hi 20, width 0.
    const Vec2 hi = glm::max(lo, glm::min(a.max(), b.max()));
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Graphics in drawing order (parents before children, siblings in order), with the clip
// rectangle of the masks above each; inactive subtrees are skipped.
void WalkGraphics(Transform& t, std::optional<Rect> clip, const GraphicVisitor& fn) {
    SceneObject* o = t.gameObject();
    // The object's own flag is enough here, because the walk never goes below an inactive parent.
    // Objects queued for destruction are still in the tree and must not be drawn or hit.
    if (!o->activeSelf() || o->destroyQueued()) {
        return;
    }
    // The clip is narrowed before the object's own graphics are visited, so a mask also clips
    // those. It is passed by value, so siblings of the mask are not affected.
    if (auto* mask = o->GetComponent<RectMask2D>(); mask && mask->enabled()) {
        if (auto* rt = o->GetComponent<RectTransform>()) {
            const Rect r = ScreenBounds(rt);
            clip = clip ? Intersect(*clip, r) : r;
        }
    }
    for (Graphic* g : o->GetComponents<Graphic>()) {
        if (g->enabled()) {
            fn(g, clip);
        }
    }
    for (Transform* c : t.children()) {
        WalkGraphics(*c, clip, fn);
    }
}

// Fills both lists with parents before children. A disabled controller is left out, but its
// rectangle is still collected, because positions are synced for every active object.
void CollectLayout(Transform& t, std::vector<ILayoutController*>& out,
                   std::vector<RectTransform*>& rects) {
    SceneObject* o = t.gameObject();
    if (!o->activeSelf()) {
        return;
    }
    if (auto* rt = o->GetComponent<RectTransform>()) {
        rects.push_back(rt);
    }
    for (auto* c : o->GetComponents<Component>()) {
        if (auto* lc = ComponentCast<ILayoutController>(c); lc && c->enabled()) {
            out.push_back(lc);
        }
    }
    for (Transform* c : t.children()) {
        CollectLayout(*c, out, rects);
    }
}

} // namespace

void Canvas::Reflect(FieldVisitor& v) {
    QV_FIELD(v, sortingOrder);
}

void Canvas::Awake() {
    // Fitting and layout both give up without a RectTransform, so the canvas makes sure it has
    // one.
    if (!GetComponent<RectTransform>()) {
        gameObject()->AddComponent<RectTransform>();
    }
}

RectTransform* Canvas::rectTransform() const {
    return GetComponent<RectTransform>();
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        if (p->gameObject()->GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        if (auto* c = p->gameObject()->GetComponent<Canvas>()) {
            // The loop goes on after a match, so the outermost canvas wins and not the nearest
            // one.
            root = c;
        }
    }
    return root;
}

void Canvas::OnEnable() {
    Register(true);
}

void Canvas::OnDisable() {
    Register(false);
}

void Canvas::Register(bool on) {
    // Asking to register a nested canvas unregisters it instead. The early return below keeps
    // repeated calls, one per frame from LateUpdate, from adding the canvas twice.
    on = on && isRootCanvas();
    if (on == registered_) {
        return;
    }
    registered_ = on;
    if (on) {
        drawList_.sortOrder = sortingOrder;
        UiDrawLists::Add(&drawList_);
        PointerRaycaster::Register(this);
    } else {
        UiDrawLists::Remove(&drawList_);
        PointerRaycaster::Unregister(this);
        // Drops the geometry of the last pass, which would otherwise stay in the list while the
        // canvas is off.
        drawList_.Clear();
    }
}

void Canvas::FitToScreen() {
    const Vec2 screen(static_cast<float>(Device::screenWidth()),
                      static_cast<float>(Device::screenHeight()));
    auto* scaler = GetComponent<CanvasScaler>();
    scaleFactor_ = scaler && scaler->enabled() ? scaler->ScaleFor(screen) : 1.0f;
    RectTransform* rt = rectTransform();
    if (!rt) {
        return;
    }
    rt->anchorMin = rt->anchorMax = Vec2(0.0f);
    rt->pivot = Vec2(0.5f);
    // With both anchors on one point, sizeDelta is the full size in canvas units: a 1920x1080
    // screen at scale 1.5 gives 1280x720, which the local scale below enlarges to cover the screen
    // again.
    rt->sizeDelta = screen / scaleFactor_;
    transform().SetPosition(Vec3(screen * 0.5f, 0.0f));
    transform().SetRotation(Quat(1, 0, 0, 0));
    Vec3 parentScale(1.0f);
    if (Transform* p = transform().parent()) {
        parentScale = p->lossyScale();
    }
    // Dividing by the parent's scale cancels it, so one canvas unit spans scaleFactor_ pixels
    // whatever the canvas is parented to.
    transform().SetLocalScale(
        Vec3(scaleFactor_ / parentScale.x, scaleFactor_ / parentScale.y, 1.0f / parentScale.z));
}

Vec2 Canvas::ScreenToCanvasPoint(const Vec2& screen) {
    Vec2 local(0.0f);
    if (RectTransform* rt = rectTransform()) {
        rt->ScreenPointToLocalPoint(screen, local);
    }
    return local;
}

Vec2 Canvas::CanvasToScreenPoint(const Vec2& local) {
    return Vec2(transform().TransformPoint(Vec3(local, 0.0f)));
}

void Canvas::UpdateLayout() {
    if (!isRootCanvas()) {
        rootCanvas()->UpdateLayout();
        return;
    }
    FitToScreen();
    RectTransform* root = rectTransform();
    if (!root) {
        return;
    }
    std::vector<ILayoutController*> controllers;
    std::vector<RectTransform*> rects;
    CollectLayout(transform(), controllers, rects);
    // All controllers finish the horizontal pass before any starts the vertical one, so heights
    // can depend on widths that are already settled, parents first in both.
    for (auto* c : controllers) {
        c->SetLayoutHorizontal();
    }
    for (auto* c : controllers) {
        c->SetLayoutVertical();
    }
    LayoutRebuilder::RebuildPending(root);
    for (RectTransform* rt : rects) {
        // The pointers were collected before the layout calls ran, so each one is checked again
        // before use.
        if (SceneObject::IsLive(rt)) {
            rt->SyncPosition();
        }
    }
}

void Canvas::LateUpdate() {
    Register(isActiveAndEnabled());
    Rebuild();
}

void Canvas::Rebuild() {
    if (!isRootCanvas()) {
        return;
    }
    UpdateLayout();
    // Copied on every pass, because Register copies it only when the canvas is added and
    // sortingOrder may change later.
    drawList_.sortOrder = sortingOrder;
    batcher_.Begin();
    const float scale = scaleFactor_;
    const float dt = Time::deltaTime(), udt = Time::unscaledDeltaTime();
    WalkGraphics(transform(), std::nullopt, [&](Graphic* g, const std::optional<Rect>& clip) {
        // Tints advance before the exits for empty and invisible meshes, so a fully transparent
        // graphic can still fade back in.
        g->AdvanceTint(dt, udt);
        const VertexHelper& mesh = g->GetMesh(scale);
        if (mesh.currentIndexCount() == 0) {
            return;
        }
        // Texture and clip rectangle together form the batch key. The separate flag tells "no
        // mask" from a mask whose rectangle happens to be all zeros.
        UiBatcher::Key key{g->mainTexture(), g->mainRenderTexture(), clip.has_value(),
                           clip ? Vec4(clip->x, clip->y, clip->width, clip->height) : Vec4(0.0f)};
        batcher_.BeginElement(key);
        const Mat4 m = g->transform().localToWorldMatrix();
        const Color tint = g->tint();
        bool visible = false;
        for (const UIVertex& v : mesh.vertices()) {
            const Vec4 p = m * Vec4(v.position, 1.0f);
            const Color c = ToColor(v.color) * tint;
            visible = visible || c.a > 0.0f;
            batcher_.AddVertex({Vec2(p), v.uv0, c});
        }
        // Visibility is known only once all vertices have been tinted, so the element is cancelled
        // after they were added. RaycastGraphics makes no such check, so an invisible graphic can
        // still take hits.
        if (!visible) {
            batcher_.CancelElement();
            return;
        }
        for (uint32_t i : mesh.indices()) {
            batcher_.AddIndex(i);
        }
        batcher_.EndElement();
    });
    batcher_.Build(drawList_);
}

std::vector<Graphic*> Canvas::RaycastGraphics(const Vec2& screenPoint) {
    std::vector<Graphic*> hits;
    if (!isActiveAndEnabled()) {
        return hits;
    }
    // A hit test may come before this frame's LateUpdate, so layout is brought up to date first;
    // the draw list and the tints are left alone.
    UpdateLayout();
    WalkGraphics(transform(), std::nullopt, [&](Graphic* g, const std::optional<Rect>& clip) {
        if (g->raycastTarget && (!clip || clip->Contains(screenPoint)) && g->HitTest(screenPoint)) {
            hits.push_back(g);
        }
    });
    std::reverse(hits.begin(), hits.end()); // drawn last is on top
    return hits;
}

void Canvas::Raycast(const Vec2& screenPoint, std::vector<RaycastResult>& out) {
    for (Graphic* g : RaycastGraphics(screenPoint)) {
        // Every hit reports distance 0, so among hits of one canvas only their order in `out`
        // tells which is on top.
        out.push_back({g->gameObject(), 0.0f, Vec3(screenPoint, 0.0f), Vec3(0, 0, -1)});
    }
}

} // namespace qv
