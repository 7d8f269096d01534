// Keys and a controller moving the focus over a page of controls: a column of buttons beside
// a slider, in an overlay canvas; and the choice of the next control on small layouts of map
// nodes (a row, a fork, a diagonal, nodes nearly in line, two rows as on the level map).
#include "platform/ui/UINavigation.h"
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>
#include <set>

namespace qv {
namespace {

class UINavigationTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas_ = MakeCanvas();
        page_ = Child(*canvas_, "Page", Vec2(800, 600));
        // Play, Options, Quit in a column on the left; Volume on the right of Options.
        const char* names[] = {"Play", "Options", "Quit"};
        for (int i = 0; i < 3; ++i) {
            RectTransform* rt = Child(*page_, names[i], Vec2(200, 60), Vec2(-150, 100 - 100 * i));
            auto* b = rt->gameObject()->AddComponent<Button>();
            b->onClick.AddListener([this, n = std::string(names[i])] { clicked_.push_back(n); });
            buttons_.push_back(b);
        }
        RectTransform* s = Child(*page_, "Volume", Vec2(240, 30), Vec2(180, 0));
        slider_ = s->gameObject()->AddComponent<Slider>();
        slider_->SetValue(0.5f);
        RectTransform* frame = Child(*canvas_, "Frame", Vec2(10, 10));
        nav_ = canvas_->gameObject()->AddComponent<UINavigation>();
        nav_->frame = frame;
        canvas_->UpdateLayout();
        // Keys are in use.
        Input::InjectKey(Key::F1, true);
        Input::InjectKey(Key::F1, false);
        Input::BeginFrame();
    }
    // A press in one frame and the release in the next, as the runner delivers them.
    template <class Inject> void Tap(Inject inject) {
        for (bool down : {true, false}) {
            inject(down);
            Step();
            Input::BeginFrame();
        }
    }
    void Press(Key k) {
        Tap([k](bool down) { Input::InjectKey(k, down); });
    }
    void Pad(GamepadButton b) {
        Tap([b](bool down) { Input::InjectButton(b, down); });
    }
    std::string Focused() const { return nav_->focused() ? nav_->focused()->name() : "none"; }

    Canvas* canvas_ = nullptr;
    RectTransform* page_ = nullptr;
    std::vector<Button*> buttons_;
    Slider* slider_ = nullptr;
    UINavigation* nav_ = nullptr;
    std::vector<std::string> clicked_;
};

TEST_F(UINavigationTest, TheFocusStartsOnTheFirstControlAndFollowsTheArrows) {
    nav_->SetRoot(page_->gameObject());
    EXPECT_EQ(Focused(), "Play");
    EXPECT_TRUE(nav_->frame->gameObject()->activeSelf());
    EXPECT_EQ(nav_->frame->transform().parent(), &buttons_[0]->transform());
    struct Case {
        Key key;
        const char* expected;
    };
    const Case cases[] = {
        {Key::DownArrow, "Options"}, {Key::DownArrow, "Quit"},    {Key::DownArrow, "Quit"},
        {Key::UpArrow, "Options"},   {Key::RightArrow, "Volume"}, {Key::LeftArrow, "Volume"},
    };
    for (const Case& c : cases) {
        Press(c.key);
        EXPECT_EQ(Focused(), c.expected) << KeyName(c.key);
    }
    // Left and right step a focused slider instead of leaving it.
    EXPECT_FLOAT_EQ(slider_->value(), 0.4f);
    Press(Key::RightArrow);
    Press(Key::RightArrow);
    EXPECT_FLOAT_EQ(slider_->value(), 0.6f);
    Press(Key::UpArrow);
    EXPECT_EQ(Focused(), "Play");
}

TEST_F(UINavigationTest, EnterAndAPressTheFocusedButton) {
    nav_->SetRoot(page_->gameObject());
    Press(Key::Return);
    Pad(GamepadButton::DPadDown);
    Pad(GamepadButton::A);
    EXPECT_EQ(clicked_, (std::vector<std::string>{"Play", "Options"}));
}

TEST_F(UINavigationTest, DisabledControlsAndPagesOutsideTheRootAreSkipped) {
    buttons_[1]->interactable = false;
    nav_->SetRoot(page_->gameObject());
    Press(Key::DownArrow);
    EXPECT_EQ(Focused(), "Quit");
    nav_->SetRoot(nullptr);
    Press(Key::UpArrow);
    Press(Key::Return);
    EXPECT_TRUE(clicked_.empty());
    EXPECT_FALSE(nav_->frame->gameObject()->activeSelf());
}

TEST_F(UINavigationTest, ThePointerHidesTheFrame) {
    nav_->SetRoot(page_->gameObject());
    ASSERT_TRUE(nav_->frame->gameObject()->activeSelf());
    Input::InjectMouseMove(Vec2(5, 5));
    Step();
    EXPECT_FALSE(nav_->frame->gameObject()->activeSelf());
    Press(Key::DownArrow);
    EXPECT_TRUE(nav_->frame->gameObject()->activeSelf());
}

TEST_F(UINavigationTest, InsideAScrollViewPressesKeepToItsNodesWhileOneLiesThatWay) {
    // A map page: nodes in a scroll view wider than the screen, a fixed shard button over the
    // view and a tab above it.
    RectTransform* page = Child(*canvas_, "MapPage", Vec2(1280, 720));
    RectTransform* view = Child(*page, "View", Vec2(1000, 400));
    view->gameObject()->AddComponent<ScrollRect>()->movementType =
        ScrollRect::MovementType::Unrestricted;
    RectTransform* content = Child(*view, "Content", Vec2(4000, 400));
    const struct {
        Transform* parent;
        const char* name;
        Vec2 pos;
    } controls[] = {
        {&content->transform(), "A", {0, -60}},   {&content->transform(), "B", {0, 140}},
        {&content->transform(), "C", {190, -60}}, {&content->transform(), "Far", {2500, -40}},
        {&page->transform(), "Shard", {60, 60}},  {&page->transform(), "Tab", {0, 300}},
    };
    for (const auto& c : controls) {
        Child(*c.parent, c.name, Vec2(80, 80), c.pos)->gameObject()->AddComponent<Button>();
    }
    canvas_->UpdateLayout();
    nav_->SetRoot(page->gameObject());
    ASSERT_EQ(Focused(), "A");
    const struct {
        Vec2 d;
        const char* expected;
    } presses[] = {
        {Vec2(0, 1), "B"},   // the node above, past the nearer fixed shard
        {Vec2(0, 1), "Tab"}, // no node above: out of the view
        {Vec2(0, -1), "B"},  // back down from the tab to the nearest below
        {Vec2(0, -1), "A"},  // straight down, not the shard aside
        {Vec2(1, 0), "C"},   // along the row
        {Vec2(1, 0), "Far"}, // across the screen
        {Vec2(1, 0), "Far"}, // the end of the map: nothing ahead
        {Vec2(-1, 0), "C"},  // back along the row
    };
    for (const auto& p : presses) {
        nav_->Move(p.d);
        EXPECT_EQ(Focused(), p.expected) << p.d.x << "," << p.d.y;
    }
}

// Node centres in screen pixels; nodes 80 pixels across, as on the map.
using Layout = std::vector<Vec2>;
const Vec2 kNodeHalf(40.0f);
const Vec2 kRight(1, 0), kLeft(-1, 0), kUp(0, 1), kDown(0, -1);

int Next(const Layout& nodes, int from, Vec2 d) {
    std::vector<Vec2> offsets;
    for (const Vec2& p : nodes) {
        offsets.push_back(p - nodes[static_cast<size_t>(from)]);
    }
    return UINavigation::NextInDirection(offsets, d, kNodeHalf);
}

const Layout kRow = {{0, 0}, {190, 0}, {380, 0}};
// One node leads up and down to two, which meet again on the right.
const Layout kFork = {{0, 0}, {190, 160}, {190, -160}, {380, 0}};
const Layout kDiagonal = {{0, 0}, {150, 150}, {300, 300}};
// A row drawn by hand: every node a little off the line.
const Layout kNearlyInLine = {{0, 0}, {190, 12}, {380, -9}, {570, 20}};
// A zigzag row, as the first levels are laid out.
const Layout kZigzag = {{0, 0}, {213, 100}, {426, 7}, {640, 107}, {853, 20}, {1066, 120}};
// Two rows as on the level map: a main road below, side paths and story nodes above.
const Layout kTwoRows = {{0, 0},    {127, 160},  {380, 160}, {633, 160},  {760, 0},  {973, 160},
                         {1213, 0}, {1340, 160}, {1467, 0},  {1593, 160}, {1720, 0}, {2100, 160}};

TEST(UINavigationChoice, APressGoesToTheNearestNodeAheadWeighingHowFarOffTheAxisItLies) {
    const struct {
        const char* what;
        Layout nodes;
        int from;
        Vec2 d;
        int expected;
    } cases[] = {
        {"row: right to the next", kRow, 0, kRight, 1},
        {"row: left to the next", kRow, 2, kLeft, 1},
        {"row: nothing behind the first", kRow, 0, kLeft, -1},
        {"row: nothing above", kRow, 1, kUp, -1},
        {"fork: up takes the upper branch", kFork, 0, kUp, 1},
        {"fork: down takes the lower branch", kFork, 0, kDown, 2},
        {"fork: right takes the nearer branch, the upper one on a tie", kFork, 0, kRight, 1},
        {"fork: the branch goes on to the join", kFork, 1, kRight, 3},
        {"fork: down from the upper branch to the lower", kFork, 1, kDown, 2},
        {"diagonal: right to the next step", kDiagonal, 0, kRight, 1},
        {"diagonal: up to the next step", kDiagonal, 0, kUp, 1},
        {"diagonal: down from the top", kDiagonal, 2, kDown, 1},
        {"diagonal: nothing below the bottom", kDiagonal, 0, kDown, -1},
        {"nearly in line: right keeps to the row", kNearlyInLine, 0, kRight, 1},
        {"nearly in line: right past a dip", kNearlyInLine, 1, kRight, 2},
        {"nearly in line: left", kNearlyInLine, 3, kLeft, 2},
        {"nearly in line: a node a little higher is not above", kNearlyInLine, 0, kUp, -1},
        {"nearly in line: a node a little lower is not below", kNearlyInLine, 1, kDown, -1},
        {"two rows: right passes a steep step up for one further on", kTwoRows, 0, kRight, 2},
        {"two rows: up from the road to the side path", kTwoRows, 0, kUp, 1},
        {"two rows: down from a side path to the road, the first on a tie", kTwoRows, 7, kDown, 6},
        {"two rows: right from the last road node to the last story", kTwoRows, 10, kRight, 11},
        {"two rows: left along the side path", kTwoRows, 3, kLeft, 2},
        {"far away is still ahead", {{0, 0}, {5000, 30}}, 0, kRight, 1},
        {"straight ahead beats nearer but aside", {{0, 0}, {100, 90}, {180, 0}}, 0, kRight, 2},
        {"nearer beats far straight ahead", {{0, 0}, {100, 90}, {200, 0}}, 0, kRight, 1},
        {"outside the cone when nothing is inside", {{0, 0}, {300, 100}}, 0, kUp, 1},
        {"inside the cone before nearer outside it", {{0, 0}, {150, 60}, {-50, 400}}, 0, kUp, 2},
        {"far up but a pixel behind is behind", {{0, 0}, {-1, 300}}, 0, kRight, -1},
        {"straight above is not to the right", {{0, 0}, {0.5f, 300}}, 0, kRight, -1},
        {"a tie goes to the first", {{0, 0}, {190, 60}, {190, -60}}, 0, kRight, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Next(c.nodes, c.from, c.d), c.expected) << c.what;
    }
}

// Every node the four arrows reach from the first, and the number of presses that do not go
// ahead.
std::pair<std::set<int>, int> Walk(const Layout& nodes) {
    std::set<int> seen;
    int back = 0;
    std::vector<int> todo{0};
    while (!todo.empty()) {
        const int from = todo.back();
        todo.pop_back();
        if (!seen.insert(from).second) {
            continue;
        }
        for (Vec2 d : {kRight, kLeft, kUp, kDown}) {
            const int to = Next(nodes, from, d);
            if (to < 0) {
                continue;
            }
            back += glm::dot(nodes[static_cast<size_t>(to)] - nodes[static_cast<size_t>(from)], d) <
                    1.0f;
            todo.push_back(to);
        }
    }
    return {seen, back};
}

TEST(UINavigationChoice, TheArrowsReachEveryNodeAndStillDoWhenOneIsNudged) {
    const struct {
        const char* what;
        Layout nodes;
    } layouts[] = {{"row", kRow},           {"fork", kFork},
                   {"diagonal", kDiagonal}, {"nearly in line", kNearlyInLine},
                   {"zigzag", kZigzag},     {"two rows", kTwoRows}};
    for (const auto& l : layouts) {
        // Each node in turn moved by half its size each way.
        std::vector<std::pair<size_t, Vec2>> nudges{{0, Vec2(0.0f)}};
        for (size_t i = 0; i < l.nodes.size(); ++i) {
            for (Vec2 n : {Vec2(40, 40), Vec2(40, -40), Vec2(-40, 40), Vec2(-40, -40)}) {
                nudges.emplace_back(i, n);
            }
        }
        for (const auto& [i, n] : nudges) {
            Layout nodes = l.nodes;
            nodes[i] += n;
            const auto [seen, back] = Walk(nodes);
            EXPECT_EQ(seen.size(), nodes.size())
                << l.what << ", node " << i << " moved by " << n.x << "," << n.y;
            EXPECT_EQ(back, 0) << l.what << ", node " << i << " moved by " << n.x << "," << n.y;
        }
    }
}

} // namespace
} // namespace qv
