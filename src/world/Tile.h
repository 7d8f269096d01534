#pragma once
// Base of every cube the player can stand on or bump into. A tile registers its cell in the
// World on its first frame, tells which tiles the player can step to from it (in the isometric
// view also tiles that only look adjacent on screen), reacts when the player enters or leaves,
// and hands clicks and hovers, with the point and normal of the marker, to the input rules.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/input/PointerEvents.h"
#include "world/GridPos.h"
#include "world/TileSink.h"

#include <cstdint>
#include <vector>

namespace qv {

class Camera;

class Tile : public Component,
             public IPointerClickHandler,
             public IPointerEnterHandler,
             public IPointerExitHandler {
    QV_COMPONENT(Tile)
public:
    GridPos pos;            // the cell the tile was last registered at
    Handle<Camera> mainCam; // taken when created; its forward axis drives the isometric scan
    Color regular{1.0f};    // the material colour on the first frame; Unblink restores it
    Color selected{1.0f};
    Color neighbour{1.0f}; // highlight shown by Blink
    // The tile's slot in the path search's neighbour cache, valid while `searchGeneration` is
    // the cache's; kept here so a search finds it without hashing the tile.
    std::uint32_t searchGeneration = 0;
    std::uint32_t searchSlot = 0;

    ~Tile() override;

    void Reflect(FieldVisitor& v) override;

    // Overridable operations; subclasses rely on this order.
    virtual void RegisterPosition();
    virtual void DeRegister();
    // Seconds the tile holds the player after arriving; above 0.2 the walk ends here.
    virtual float OnPlayerEnter();
    virtual void OnPlayerExit();
    // The tiles the player may step to for the up axis `up`, produced lazily into `yield`.
    // Returns false when `yield` ended the sequence.
    virtual bool NeighboursByNormal(GridPos up, TileSink yield);
    virtual void OnClick(PointerEventData& e);
    virtual void OnHoverEnter(PointerEventData& e);
    virtual void OnHoverExit(PointerEventData& e);
    // The middle of the face a tap on this tile means, the one the walker would stand on, a
    // hair above it: where the tap and hover markers go and where a hint's hand points.
    virtual Vec3 FacePoint() const;

    // NeighboursByNormal read to the end, empty entries dropped, order and duplicates kept.
    std::vector<Tile*> GetNeighboursByNormal(GridPos up);
    // The same, appended to `out`.
    void GetNeighboursByNormal(GridPos up, std::vector<Tile*>& out);
    // The neighbour sequence of cell `p` in one direction; it may yield an empty entry.
    bool GetNeighborInDirection(GridPos p, GridPos direction, TileSink yield);

    // While one lives, every tile of `camera` reads the view it worked out instead of working
    // it out again: a search that reads many tiles' neighbours does it once (nothing it does
    // turns the camera or the walker).
    class ViewPin {
    public:
        explicit ViewPin(const Camera* camera);
        ~ViewPin();
        ViewPin(const ViewPin&) = delete;
        ViewPin& operator=(const ViewPin&) = delete;
        GridPos walkerUp() const { return view_.up; }
        bool iso() const { return view_.iso; }
        GridPos sight() const { return view_.sight; }

    private:
        friend class Tile;
        const Camera* camera_;
        struct {
            GridPos up;
            bool iso = false;
            GridPos sight;
        } view_;
        const ViewPin* outer_;
    };

    // Development aid: shows `neighbour` for `duration` seconds of game time.
    void Blink(float duration);
    void Unblink();

    void OnPointerClick(PointerEventData& e) final { OnClick(e); }
    void OnPointerEnter(PointerEventData& e) final { OnHoverEnter(e); }
    void OnPointerExit(PointerEventData& e) final { OnHoverExit(e); }

protected:
    void Awake() override;
    // A destroyed tile reads as an empty cell, which changes the grid.
    void OnDestroy() override;
    void Start() override;

    // A tap asking to walk here, with the target marker at `point` facing `normal`; the input
    // rules decide whether and how.
    void RequestWalk(const Vec3& point, const Vec3& normal);
    // The pointer is over the tile: the hover marker at `point` facing `normal`.
    void ShowHover(const Vec3& point, const Vec3& normal);

    // What one evaluation of a sequence reads once: the player's snapped up axis and the view.
    struct View {
        GridPos up;
        bool iso = false;
        GridPos sight; // line-of-sight step, valid when iso
    };
    View CurrentView() const;
    static bool NeighborInDirection(GridPos p, GridPos direction, const View& view,
                                    const TileSink& yield);

private:
    static inline const ViewPin* pinned_ = nullptr; // set and cleared by ViewPin alone
    static View ViewThrough(const Camera* camera);
    // The colour of the renderer's material; white when the tile has no renderer.
    Color MaterialColour() const;
    void SetMaterialColour(const Color& c);
};

} // namespace qv
