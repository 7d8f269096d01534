#pragma once
// One clickable face of a push block. The face object sits at the centre of its face, so the
// way from the block's centre to it is the face's outward normal. A click pushes the block away
// from the face, or walks onto the block when the face is its top for the player. A fall seen
// landing on a face lands on its block.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/input/PointerEvents.h"

namespace qv {

class Pushblock;

class Pushblock_side : public Component,
                       public IPointerClickHandler,
                       public IPointerEnterHandler,
                       public IPointerExitHandler {
    QV_COMPONENT(Pushblock_side)
public:
    Handle<Pushblock> pb; // the block in the face's parents, found on the first frame

    void OnClick(PointerEventData& e);
    void OnHoverEnter(PointerEventData& e);
    void OnHoverExit(PointerEventData& e);

    void OnPointerClick(PointerEventData& e) final { OnClick(e); }
    void OnPointerEnter(PointerEventData& e) final { OnHoverEnter(e); }
    void OnPointerExit(PointerEventData& e) final { OnHoverExit(e); }

    // Unit vector from the block's centre to this face; zero when they coincide.
    Vec3 Normal();

protected:
    void Awake() override;
    void Start() override;

private:
    Pushblock* Block();
};

} // namespace qv
