/*
 * Asks the preferences store on every call; a missing value counts as 0, so motion stays on.
 */
#include "presentation/ReducedMotion.h"

#include "platform/storage/Preferences.h"

namespace qv {

bool ReducedMotion::enabled() {
    return Preferences::GetInt(kKey, 0) != 0;
}

} // namespace qv
