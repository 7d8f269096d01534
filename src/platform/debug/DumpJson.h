#pragma once
// The state dump as JSON, for the dump file and for tests that read sections.
#include "platform/debug/DumpValue.h"

#include <nlohmann/json.hpp>

namespace qv {

nlohmann::json ToJson(const DumpValue& v);

} // namespace qv
