/*
 * Trades an ease for its name, offers that text to the visitor, and looks the result up again only
 * when reading brought a different name.
 */
#include "platform/tween/EaseField.h"

#include <array>
#include <string>
#include <utility>

namespace qv {

namespace {

constexpr std::array<std::pair<Ease, const char*>, 7> kEaseNames{{
    {Ease::Linear, "Linear"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
}};

} // namespace

void VisitEase(FieldVisitor& v, const char* name, Ease& ease) {
    std::string text;
    for (const auto& [e, n] : kEaseNames) {
        if (e == ease) {
            text = n;
        }
    }
    const std::string before = text;
    v.Value(name, text);
    if (!v.reading() || text == before) {
        return;
    }
    // Names must match exactly, case included, so "outquad" falls through to Reject and ease keeps
    // its old value.
    for (const auto& [e, n] : kEaseNames) {
        if (text == n) {
            ease = e;
            return;
        }
    }
    v.Reject(name, "unknown ease '" + text + "'");
}

} // namespace qv
