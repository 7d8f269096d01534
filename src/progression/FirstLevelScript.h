#pragma once
// Start logic of the first level: a returning player starts each run on the map, scrolled to
// the first level still to solve; a new player plays the first level. It also marks the very
// first start of an installation in the log.
#include "platform/core/Component.h"

namespace qv {

class FirstLevelScript : public Component {
    QV_COMPONENT(FirstLevelScript)
public:
    static constexpr const char* kFirstLevel = "Tut_1";
    static inline bool started = false; // the first start of the run has been handled

    static void ResetRun() { started = false; }

protected:
    void Start() override;
};

} // namespace qv
