#include "app/Runner.h"

namespace qv {

int RunMain(int, char**) {
    return 0;
}

} // namespace qv
