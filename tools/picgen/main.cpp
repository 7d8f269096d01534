// Draws the game's pictures (icons, panels, scenery) from recipes into PNG files.
//   picgen RECIPES.json [MORE.json ...] OUTPUT_DIR
// A recipe named "ui/star.png" becomes OUTPUT_DIR/ui/star.png. Shapes are signed distance
// fields, so edges are antialiased at any size. A recipe with "slice": N also gets a sprite sheet
// "ui/star.sprites.json" whose sprite "sliced" keeps N pixels at each border when stretched.
// A picture is "size" pixels square, or "width" x "height"; y runs -0.5..0.5 over the height and
// x as far as the width reaches at the same scale. A shape with "soft": S fades over S units; one
// with "gradient": [r, g, b, a] blends from "color" at its "top" (default 0.5) to that colour at
// its "bottom" (default -0.5). A shape with "erase" cuts a hole instead, "rot" turns it and
// "outline" draws only its edge.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

using nlohmann::json;
constexpr float kPi = 3.14159265f;

struct V2 {
    float x, y;
};
V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
float Len(V2 a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
V2 Rot(V2 p, float deg) {
    const float a = deg * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

float SegmentDistance(V2 p, V2 a, V2 b) {
    const V2 pa = p - a, ba = b - a;
    const float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.f, 1.f);
    return Len({pa.x - ba.x * h, pa.y - ba.y * h});
}

// Signed distance of a convex polygon (negative inside).
float PolygonDistance(V2 p, const std::vector<V2>& v) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, SegmentDistance(p, v[j], v[i]));
        if (((v[i].y > p.y) != (v[j].y > p.y)) &&
            (p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)) {
            inside = !inside;
        }
    }
    return inside ? -d : d;
}

float ShapeDistance(const json& s, V2 p);

// Signed distance of one shape at point p (unit square coordinates). Any shape may be turned
// ("rot", degrees) or drawn as an outline of its edge ("outline", a width).
float Distance(const json& s, V2 p) {
    p = p - V2{s.value("x", 0.0f), s.value("y", 0.0f)};
    if (s.contains("rot")) {
        p = Rot(p, -s.value("rot", 0.0f));
    }
    const float d = ShapeDistance(s, p);
    return s.contains("outline") ? std::fabs(d) - s.value("outline", 0.05f) * 0.5f : d;
}

float ShapeDistance(const json& s, V2 p) {
    const std::string kind = s.value("shape", "circle");
    if (kind == "circle") {
        return Len(p) - s.value("r", 0.5f);
    }
    if (kind == "ring") {
        return std::fabs(Len(p) - s.value("r", 0.4f)) - s.value("width", 0.05f) * 0.5f;
    }
    if (kind == "roundrect") {
        const float hw = s.value("w", 1.0f) * 0.5f, hh = s.value("h", 1.0f) * 0.5f;
        const float r = s.value("r", 0.2f) * std::min(hw, hh) * 2.0f * 0.5f;
        const V2 q{std::fabs(p.x) - hw + r, std::fabs(p.y) - hh + r};
        return Len({std::max(q.x, 0.f), std::max(q.y, 0.f)}) + std::min(std::max(q.x, q.y), 0.f) -
               r;
    }
    if (kind == "arc") {
        const float r = s.value("r", 0.3f), w = s.value("width", 0.06f) * 0.5f;
        const float from = s.value("from", 0.0f), to = s.value("to", 270.0f);
        float a = std::atan2(p.y, p.x) * 180.0f / kPi;
        // Bring the angle into [from, from + 360).
        while (a < from) {
            a += 360.0f;
        }
        while (a >= from + 360.0f) {
            a -= 360.0f;
        }
        if (a <= to) {
            return std::fabs(Len(p) - r) - w;
        }
        auto end = [&](float deg) {
            const float rad = deg * kPi / 180.0f;
            return Len(p - V2{r * std::cos(rad), r * std::sin(rad)}) - w;
        };
        return std::min(end(from), end(to));
    }
    if (kind == "arrowhead") {
        const float k = s.value("size", 0.15f);
        const V2 q = Rot(p, -s.value("angle", 0.0f));
        return PolygonDistance(q, {{k * 0.6f, 0}, {-k * 0.4f, k * 0.55f}, {-k * 0.4f, -k * 0.55f}});
    }
    if (kind == "chevron") {
        const float k = s.value("size", 0.2f), w = s.value("width", 0.06f) * 0.5f;
        const V2 q = Rot(p, -s.value("angle", 0.0f));
        return std::min(SegmentDistance(q, {-k * 0.5f, k}, {k * 0.5f, 0}),
                        SegmentDistance(q, {k * 0.5f, 0}, {-k * 0.5f, -k})) -
               w;
    }
    if (kind == "segment") {
        return SegmentDistance(p, {s.value("x1", 0.0f), s.value("y1", 0.0f)},
                               {s.value("x2", 0.0f), s.value("y2", 0.0f)}) -
               s.value("width", 0.06f) * 0.5f;
    }
    if (kind == "ellipse") {
        // Not an exact distance, but close enough near the edge for antialiasing.
        const float rx = s.value("rx", 0.4f), ry = s.value("ry", 0.2f);
        const V2 q = Rot(p, -s.value("angle", 0.0f));
        return (Len({q.x / rx, q.y / ry}) - 1.0f) * std::min(rx, ry);
    }
    if (kind == "ridge") {
        // Everything below a skyline of sine waves. Whole-number frequencies over the picture's
        // width make the skyline repeat seamlessly from the right edge to the left.
        const float width = s.value("span", 1.0f);
        float h = s.value("base", 0.0f);
        float slope = 0.0f;
        for (const json& w : s.value("waves", json::array())) {
            const float f = w.at(0).get<float>(), a = w.at(1).get<float>();
            const float ph = w.size() > 2 ? w.at(2).get<float>() : 0.0f;
            const float k = 2.0f * kPi * f / width;
            h += a * std::sin(k * p.x + ph);
            slope += a * k * std::cos(k * p.x + ph);
        }
        if (s.contains("flat")) {
            h = std::min(h, s.value("flat", 1.0f)); // mesas: tops cut level
        }
        const float below = (p.y - h) / std::sqrt(1.0f + slope * slope);
        if (s.contains("thickness")) {
            // A stripe along the skyline instead of everything below it (aurora, foam).
            const float t = s.value("thickness", 0.1f) * 0.5f;
            return std::fabs(below + t) - t;
        }
        // "floor": the fill stops above this height, so repeating pictures keep a clear edge.
        return std::max(below, s.value("floor", -1.0f) - p.y);
    }
    if (kind == "polygon") {
        // "points": [[x, y], ...] in order around the outline.
        std::vector<V2> v;
        for (const json& pt : s.value("points", json::array())) {
            if (pt.is_array() && pt.size() == 2 && pt[0].is_number() && pt[1].is_number()) {
                v.push_back({pt[0].get<float>(), pt[1].get<float>()});
            }
        }
        return v.size() < 3 ? 1e9f : PolygonDistance(p, v);
    }
    if (kind == "star") {
        const float r = s.value("r", 0.45f), inner = s.value("inner", 0.2f);
        // Union of the five triangles fanned from the centre.
        float d = 1e9f;
        for (int i = 0; i < 5; ++i) {
            const float a0 = (90.0f + 72.0f * i) * kPi / 180.0f;
            const float a1 = a0 + 36.0f * kPi / 180.0f, am = a0 - 36.0f * kPi / 180.0f;
            const V2 tip{r * std::cos(a0), r * std::sin(a0)};
            d = std::min(d, PolygonDistance(p, {{0, 0},
                                                {inner * std::cos(am), inner * std::sin(am)},
                                                tip,
                                                {inner * std::cos(a1), inner * std::sin(a1)}}));
        }
        return d;
    }
    return 1e9f;
}

bool Draw(const std::string& name, const json& recipe, const std::filesystem::path& outDir) {
    const int width = recipe.value("width", recipe.value("size", 64));
    const int height = recipe.value("height", recipe.value("size", 64));
    std::vector<std::array<float, 4>> px(static_cast<size_t>(width * height), {0, 0, 0, 0});
    const float pixel = 1.0f / static_cast<float>(height);
    const float halfWidth = 0.5f * static_cast<float>(width) * pixel;
    for (json s : recipe.value("shapes", json::array())) {
        const auto c = s.value("color", std::vector<float>{1, 1, 1, 1});
        const auto c2 = s.value("gradient", c);
        const float top = s.value("top", 0.5f), bottom = s.value("bottom", -0.5f);
        const float soft = std::max(s.value("soft", 0.0f), 0.0f);
        s["span"] = 2.0f * halfWidth;
        for (int y = 0; y < height; ++y) {
            const float py = 0.5f - (static_cast<float>(y) + 0.5f) * pixel;
            const float g = std::clamp((top - py) / std::max(top - bottom, 1e-6f), 0.0f, 1.0f);
            std::array<float, 4> col;
            for (size_t k = 0; k < 4; ++k) {
                col[k] = c[k] + (c2[k] - c[k]) * g;
            }
            for (int x = 0; x < width; ++x) {
                const V2 p{(static_cast<float>(x) + 0.5f) * pixel - halfWidth, py};
                const float d = Distance(s, p);
                float cover = std::clamp(0.5f - d / (pixel + soft), 0.0f, 1.0f);
                if (soft > 0.0f) {
                    cover = cover * cover * (3.0f - 2.0f * cover); // a smooth fall-off
                }
                const float a = cover * col[3];
                auto& dst = px[static_cast<size_t>(y * width + x)];
                // An eraser cuts holes into what is drawn so far.
                if (s.value("erase", false)) {
                    dst[3] *= 1 - a;
                    continue;
                }
                // "over" compositing in straight alpha
                const float outA = a + dst[3] * (1 - a);
                for (size_t k = 0; k < 3; ++k) {
                    dst[k] = outA > 0 ? (col[k] * a + dst[k] * dst[3] * (1 - a)) / outA : 0;
                }
                dst[3] = outA;
            }
        }
    }
    std::vector<unsigned char> bytes(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        for (size_t k = 0; k < 4; ++k) {
            bytes[i * 4 + k] =
                static_cast<unsigned char>(std::lround(std::clamp(px[i][k], 0.f, 1.f) * 255));
        }
    }
    const std::filesystem::path file = outDir / name;
    std::filesystem::create_directories(file.parent_path());
    if (stbi_write_png(file.string().c_str(), width, height, 4, bytes.data(), width * 4) == 0) {
        return false;
    }
    if (recipe.contains("slice")) {
        const int b = recipe.value("slice", 0);
        const json sheet = {
            {"texture", name},
            {"pixelsPerUnit", 100},
            {"sprites", {{"sliced", {{"rect", {0, 0, width, height}}, {"border", {b, b, b, b}}}}}}};
        std::filesystem::path sheetFile = file;
        sheetFile.replace_extension(".sprites.json");
        std::ofstream(sheetFile) << sheet.dump(1) << "\n";
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: picgen RECIPES.json [MORE.json ...] OUTPUT_DIR\n";
        return 2;
    }
    const std::filesystem::path outDir = argv[argc - 1];
    std::set<std::string> names;
    int written = 0;
    for (int f = 1; f < argc - 1; ++f) {
        std::ifstream in(argv[f]);
        json recipes = json::parse(in, nullptr, false);
        if (!in || recipes.is_discarded() || !recipes.is_object()) {
            std::cerr << "picgen: " << argv[f] << " is missing or not valid JSON\n";
            return 1;
        }
        const json pictures = recipes.value("pictures", json::object());
        for (auto& [name, recipe] : pictures.items()) {
            if (!names.insert(name).second) {
                std::cerr << "picgen: " << argv[f] << ": picture '" << name
                          << "' is already drawn by another recipe file\n";
                return 1;
            }
            if (!Draw(name, recipe, outDir)) {
                std::cerr << "picgen: cannot write " << name << "\n";
                return 1;
            }
            ++written;
        }
    }
    std::printf("picgen: %d pictures in %s\n", written, outDir.string().c_str());
    return 0;
}
