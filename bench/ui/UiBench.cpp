// A full menu screen: time of one canvas pass (layout, meshes, batching) and the draw calls it
// makes, with meshes cached (nothing changed) and with every label's text changing.
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qv;

// Builds the screen that the benchmarks share: one canvas with a grid of buttons, each an image
// with a text label stretched over it. The engine holds the clock's address, so the clock must
// stay declared before it.
struct Menu {
    VirtualClock clock;
    Engine engine{&clock};
    Canvas* canvas = nullptr;
    std::vector<Text*> labels;

    explicit Menu(int buttons) {
        Device::SetScreen(1920, 1080, 96.0f);
        SceneObject* o = engine.activeScene().CreateObject("Canvas");
        o->AddComponent<RectTransform>();
        canvas = o->AddComponent<Canvas>();
        canvas->UpdateLayout();
        // One sprite serves every button, so the images all draw from the same texture.
        auto sprite =
            Sprite::Create(std::make_shared<Texture2D>(16, 16), {0, 0, 16, 16}, 100, Vec4(4.0f));
        for (int i = 0; i < buttons; ++i) {
            RectTransform* b = RectTransform::Create("Node", canvas->transform());
            b->sizeDelta = Vec2(120, 60);
            // Twelve buttons fill a row, 130 apart across and 80 apart down, which leaves gaps of
            // 10 and 20 between them. Button 13 is in column 1 of row 1, at (-670, 320).
            b->SetAnchoredPosition(Vec2(-800.0f + 130.0f * static_cast<float>(i % 12),
                                        400.0f - 80.0f * static_cast<float>(i / 12)));
            auto* img = b->gameObject()->AddComponent<Image>();
            img->sprite = sprite;
            img->imageType = Image::Type::Sliced;
            b->gameObject()->AddComponent<Button>();
            RectTransform* l = RectTransform::Create("Label", b->transform());
            // Anchors at opposite corners with no extra size make the label exactly as large as
            // its button.
            l->anchorMin = Vec2(0.0f);
            l->anchorMax = Vec2(1.0f);
            l->sizeDelta = Vec2(0.0f);
            auto* t = l->gameObject()->AddComponent<Text>();
            t->text = "Level " + std::to_string(i);
            t->fontSize = 18;
            // These are plain pointers into the engine's scene, usable only while this Menu lives.
            labels.push_back(t);
        }
        // The first pass over the new elements happens here, outside the timed loops.
        canvas->Rebuild();
    }
};

void BM_MenuPassCached(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        menu.canvas->Rebuild();
        benchmark::DoNotOptimize(menu.canvas->drawList().vertices.data());
    }
    state.counters["drawCalls"] = static_cast<double>(menu.canvas->drawList().commands.size());
    state.counters["vertices"] = static_cast<double>(menu.canvas->drawList().vertices.size());
}
BENCHMARK(BM_MenuPassCached)->Arg(24)->Arg(96);

void BM_MenuPassTextChanging(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        for (Text* t : menu.labels) {
            // The counter runs on from pass to pass, so each label gets a different text every
            // time. With 96 labels the first shows 0, then 96, then 92. A label count that is a
            // multiple of 100 would repeat the same texts and no longer measure a change.
            t->text = "Stufe " + std::to_string(n++ % 100);
        }
        menu.canvas->Rebuild();
        benchmark::DoNotOptimize(menu.canvas->drawList().vertices.data());
    }
    state.counters["drawCalls"] = static_cast<double>(menu.canvas->drawList().commands.size());
}
BENCHMARK(BM_MenuPassTextChanging)->Arg(24)->Arg(96);

// No pass runs inside the loop: the query works on the layout left by the constructor.
void BM_Raycast(benchmark::State& state) {
    Menu menu(96);
    for (auto _ : state) {
        benchmark::DoNotOptimize(menu.canvas->RaycastGraphics(Vec2(300, 700)));
    }
}
BENCHMARK(BM_Raycast);

} // namespace

BENCHMARK_MAIN();
