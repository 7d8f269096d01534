#pragma once
// The input modes and markers as the world sees them: a tap on a tile shows the target marker
// and asks the walker to go there when the user may walk and only one finger is down; a hover
// shows the preview marker; every restore gives the user full control back. Installed when the
// input module registers and whenever a level's InputManager is created, so levels built in
// code get it too.
#include "world/InputRules.h"

namespace qv {

class WorldInputRules : public InputRules {
public:
    bool MayNavigate() const override;
    bool MayUseUI() const override;
    void Restored() override;
    void TileTapped(Tile& tile, const Vec3& point, const Vec3& normal) override;
    void TileHovered(const Vec3& point, const Vec3& normal) override;
    void TileLeft() override;

    static void Install();
};

} // namespace qv
