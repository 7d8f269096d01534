// When the steps of a sequence happen: append, join, intervals (negative too), insert, loops and
// an ease on the whole sequence, at even 1/60 s frames and at uneven ones.
#include "TweenFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace qv::test {
namespace {

struct Expected {
    std::string label;
    double at; // scheduled time in the sequence
};

struct TimingCase {
    const char* name;
    std::function<void(TweenSequence&, TweenTest&)> build;
    std::vector<Expected> expected; // in firing order
    float duration;                 // of one round
};

void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

class TimingTest : public TweenTest,
                   public ::testing::WithParamInterface<std::tuple<TimingCase, const char*>> {};

std::vector<float> Frames(const std::string& pattern) {
    if (pattern == "even") {
        return {1.0f / 60.0f};
    }
    if (pattern == "tenths") {
        // Three 0.1f frames fall a hair short of a 0.3f schedule time, yet reach it.
        return {0.1f};
    }
    // Uneven real frames: boundaries fall between the scheduled times.
    return {0.013f, 0.031f, 0.007f, 0.047f, 0.019f};
}

TEST_P(TimingTest, StepsRunInTheFrameThatCrossesTheirTimeInScheduleOrder) {
    const auto& [c, pattern] = GetParam();
    TweenSequence seq = Tween::Sequence();
    c.build(seq, *this);
    seq.OnComplete(Mark("complete"));
    EXPECT_NEAR(seq.Duration(), c.duration, 1e-6);

    const auto frames = Frames(pattern);
    for (size_t i = 0; seq.IsActive() && i < 1000; ++i) {
        Step(1, frames[i % frames.size()]);
    }
    ASSERT_FALSE(seq.IsActive());

    std::vector<std::string> want;
    for (const auto& e : c.expected) {
        want.push_back(e.label);
    }
    want.push_back("complete");
    ASSERT_EQ(Labels(), want);
    for (size_t i = 0; i < c.expected.size(); ++i) {
        const auto& e = events[i];
        const double at = c.expected[i].at;
        EXPECT_LE(at, e.frameEnd + 1e-5) << e.label << " ran before its time";
        if (at > 0) {
            EXPECT_GT(at, e.frameStart + 1e-5) << e.label << " ran a frame late";
        } else {
            EXPECT_NEAR(e.frameStart, 0.0, 1e-9) << e.label << " missed the first frame";
        }
    }
}

const TimingCase kTimingCases[] = {
    {"AppendPlacesOneAfterAnother",
     [](TweenSequence& s, TweenTest& f) {
         s.AppendCallback(f.Mark("first"));
         s.Append(f.Track("a", 0.5f));
         s.AppendCallback(f.Mark("between"));
         s.Append(f.Track("b", 0.25f));
     },
     {{"first", 0},
      {"a.start", 0},
      {"a.end", 0.5},
      {"between", 0.5},
      {"b.start", 0.5},
      {"b.end", 0.75}},
     0.75f},
    {"JoinStartsWithThePreviousAndAppendWaitsForTheLongest",
     [](TweenSequence& s, TweenTest& f) {
         s.Append(f.Track("short", 0.25f));
         s.Join(f.Track("long", 0.5f));
         s.Append(f.Track("next", 0.2f));
     },
     {{"short.start", 0},
      {"long.start", 0},
      {"short.end", 0.25},
      {"long.end", 0.5},
      {"next.start", 0.5},
      {"next.end", 0.7}},
     0.7f},
    {"NegativeIntervalOverlapsTheNextStep",
     // The marker pulse: grow 0.5 s, fade over the last 0.2 s of it, then rest 0.4 s.
     [](TweenSequence& s, TweenTest& f) {
         s.Append(f.Track("scale", 0.5f));
         s.AppendInterval(-0.2f);
         s.Append(f.Track("fade", 0.2f));
         s.AppendInterval(0.4f);
     },
     {{"scale.start", 0}, {"fade.start", 0.3}, {"scale.end", 0.5}, {"fade.end", 0.5}},
     0.9f},
    {"NegativeIntervalNeverMovesBeforeTheStart",
     [](TweenSequence& s, TweenTest& f) {
         s.AppendInterval(0.1f);
         s.AppendInterval(-1.0f);
         s.Append(f.Track("a", 0.2f));
     },
     {{"a.start", 0}, {"a.end", 0.2}},
     0.2f},
    {"TrailingNegativeIntervalDoesNotCutTheLastTweenShort",
     [](TweenSequence& s, TweenTest& f) {
         s.Append(f.Track("a", 0.3f));
         s.AppendInterval(-0.1f);
     },
     {{"a.start", 0}, {"a.end", 0.3}},
     0.3f},
    {"InsertPlacesAtAnAbsoluteTime",
     [](TweenSequence& s, TweenTest& f) {
         s.Append(f.Track("long", 1.0f));
         s.Insert(0.5f, f.Track("inserted", 0.25f));
         s.InsertCallback(0.3f, f.Mark("at 0.3"));
         s.InsertCallback(1.2f, f.Mark("at 1.2"));
     },
     {{"long.start", 0},
      {"at 0.3", 0.3},
      {"inserted.start", 0.5},
      {"inserted.end", 0.75},
      {"long.end", 1.0},
      {"at 1.2", 1.2}},
     1.2f},
    {"AppendAfterInsertGoesToTheEnd",
     [](TweenSequence& s, TweenTest& f) {
         s.Insert(0.4f, f.Track("inserted", 0.2f));
         s.Append(f.Track("appended", 0.1f));
     },
     {{"inserted.start", 0.4},
      {"inserted.end", 0.6},
      {"appended.start", 0.6},
      {"appended.end", 0.7}},
     0.7f},
    {"LoopsRestartFromTheBeginning",
     [](TweenSequence& s, TweenTest& f) {
         s.AppendInterval(0.1f);
         s.AppendCallback(f.Mark("tick"));
         s.AppendInterval(0.1f);
         s.SetLoops(3);
     },
     {{"tick", 0.1}, {"tick", 0.3}, {"tick", 0.5}},
     0.2f},
    {"EaseOnTheWholeSequenceWarpsItsSchedule",
     // InQuad: the step at schedule time 0.5 of 1 s comes at sqrt(0.5) s of play.
     [](TweenSequence& s, TweenTest& f) {
         s.Append(f.Track("a", 0.5f).SetEase(Ease::Linear));
         s.AppendCallback(f.Mark("half"));
         s.AppendInterval(0.5f);
         s.SetEase(Ease::InQuad);
     },
     {{"a.start", 0}, {"a.end", std::sqrt(0.5)}, {"half", std::sqrt(0.5)}},
     1.0f},
    {"EmptySequenceCompletesOnItsFirstFrame", [](TweenSequence&, TweenTest&) {}, {}, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Sequence, TimingTest,
                         ::testing::Combine(::testing::ValuesIn(kTimingCases),
                                            ::testing::Values("even", "uneven", "tenths")),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) + "_" +
                                    std::get<1>(p.param);
                         });

TEST_F(TweenTest, CallbackSeesRunningTweensAtItsOwnTime) {
    // Frames of 0.25 s: the callback at 0.3 s runs inside the second frame, with the move at
    // 0.3 of its way, and the move still ends the frame at 0.5.
    SceneObject* o = scene().CreateObject("Mover");
    float seen = -1.0f;
    TweenSequence seq = Tween::Sequence();
    seq.Append(Tween::Move(o->transform(), Vec3(1, 0, 0), 1.0f).SetEase(Ease::Linear));
    seq.InsertCallback(0.3f, [&] { seen = o->transform().position().x; });
    Step(2, 0.25f);
    EXPECT_NEAR(seen, 0.3f, 1e-5f);
    EXPECT_NEAR(o->transform().position().x, 0.5f, 1e-5f);
}

// Values inside a sequence follow its schedule exactly, however the frames fall: time a step
// did not use carries on into the next one.
struct FrameCase {
    const char* name;
    std::vector<float> frames;
};

class ScheduleValueTest : public TweenTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ScheduleValueTest, TwoLinearMovesLandWhereTheScheduleSays) {
    SceneObject* o = scene().CreateObject("Mover");
    TweenSequence seq = Tween::Sequence();
    seq.Append(Tween::Move(o->transform(), Vec3(1, 0, 0), 0.25f).SetEase(Ease::Linear));
    seq.Append(Tween::Move(o->transform(), Vec3(1, 2, 0), 0.5f).SetEase(Ease::Linear));
    const auto expectedAt = [](double t) {
        if (t <= 0.25) {
            return Vec3(static_cast<float>(t / 0.25), 0, 0);
        }
        return Vec3(1, static_cast<float>(2 * std::min(1.0, (t - 0.25) / 0.5)), 0);
    };
    double t = 0;
    for (float dt : GetParam().frames) {
        Step(1, dt);
        t += std::min(dt, Time::maximumDeltaTime);
        const Vec3 p = o->transform().position();
        const Vec3 want = expectedAt(t);
        EXPECT_NEAR(p.x, want.x, 1e-4f) << "at " << t;
        EXPECT_NEAR(p.y, want.y, 1e-4f) << "at " << t;
    }
    EXPECT_FALSE(seq.IsActive());
}

INSTANTIATE_TEST_SUITE_P(
    Sequence, ScheduleValueTest,
    ::testing::Values(FrameCase{"Even", std::vector<float>(46, 1.0f / 60.0f)},
                      FrameCase{"Uneven", {0.013f, 0.2f, 0.031f, 0.007f, 0.3f, 0.2f}},
                      FrameCase{"OneFrameCrossesBothMoves", {0.1f, 0.33f, 0.33f}}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace qv::test
