#pragma once
// A fresh engine with the tween manager installed, and a recorder of callback events with the
// frame time at which each one ran.
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "support/EngineFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace qv::test {

struct TweenEvent {
    std::string label;
    double frameEnd;   // game time at the end of the frame it ran in
    double frameStart; // game time at the start of that frame
};

class TweenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TweenManager::Install(engine());
    }

public:
    // A callback that records `label`.
    std::function<void()> Mark(std::string label) {
        return [this, label] { Record(label); };
    }
    void Record(const std::string& label) {
        const double end = Time::timeAsDouble();
        events.push_back({label, end, end - Time::deltaTime()});
    }
    // A float tween that records "<label>.start" at its first update and "<label>.end" when done.
    Tweener Track(const std::string& label, float duration) {
        auto started = std::make_shared<bool>(false);
        return Tween::Float(0.0f, 1.0f, duration,
                            [this, label, started](float) {
                                if (!*started) {
                                    *started = true;
                                    Record(label + ".start");
                                }
                            })
            .OnComplete(Mark(label + ".end"));
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            out.push_back(e.label);
        }
        return out;
    }

    std::vector<TweenEvent> events;
};

} // namespace qv::test
