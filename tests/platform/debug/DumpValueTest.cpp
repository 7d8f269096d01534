/*
 * Builds values by growing them from null and from nested braces, then compares their compact JSON
 * text with the expected one, case by case.
 */
#include "platform/debug/DumpValue.h"
#include "platform/debug/DumpJson.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <string>

namespace qv {
namespace {

struct DumpCase {
    const char* what;
    DumpValue value;
    const char* json;
};

// Built the way the dump sections build their values, written as the dump file writes them.
TEST(DumpValue, BuildsTheJsonItStandsFor) {
    DumpValue grown;
    grown["b"] = 2;
    grown["a"]["inner"] = true;
    grown["b"] = "again"; // the second write replaces the first
    DumpValue list;
    list.push_back(1);
    list.push_back(DumpValue::object());
    // Object keys come out sorted, not in the order written, so "moving" precedes "name". The
    // float 0.1f is widened to double, which shows its rounding as 0.10000000149011612. A braced
    // list becomes an object only when its elements are pairs led by a text; the bare "a" and "b"
    // make the other list an array.
    const DumpCase cases[] = {
        {"null", DumpValue(), "null"},
        {"nullptr", nullptr, "null"},
        {"numbers keep their kind", DumpValue{std::size_t{3}, -4, 0.5, 0.1f},
         "[3,-4,0.5,0.10000000149011612]"},
        {"pairs of a text and a value make an object",
         {{"cell", {1, 2, 3}}, {"name", "Tile"}, {"moving", false}},
         R"({"cell":[1,2,3],"moving":false,"name":"Tile"})"},
        {"anything else is an array", {"a", "b", {1, 2}}, R"(["a","b",[1,2]])"},
        {"array() is always an array", DumpValue::array({"key", 1}), R"(["key",1])"},
        {"empty ones", {DumpValue::array(), DumpValue::object()}, "[[],{}]"},
        {"null grows into an object", grown, R"({"a":{"inner":true},"b":"again"})"},
        {"null grows into an array", list, "[1,{}]"},
    };
    for (const DumpCase& c : cases) {
        EXPECT_EQ(ToJson(c.value).dump(), c.json) << c.what;
    }
}

} // namespace
} // namespace qv
