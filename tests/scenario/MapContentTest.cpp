// The shipped content: every level of the build list carries the menu and a map with a node
// for it, and every level node of the map names a level of the build list.
#include "app/Modules.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "progression/Map.h"
#include "progression/Menu.h"
#include "progression/ProgressionModule.h"
#include "progression/StoryNode.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <set>

namespace qv {
namespace {

class MapContent : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterModules();
        InstallSystems(engine());
        ResetProgressionRun();
        ASSERT_TRUE(SceneManager::LoadBuildList());
    }
    void TearDown() override {
        ResetProgressionRun();
        EngineTest::TearDown();
    }
};

TEST_F(MapContent, EveryLevelHasTheMenuAndTheMapKnowsEveryLevel) {
    std::set<std::string> built;
    for (const auto& e : SceneManager::buildList()) {
        built.insert(e.name);
    }
    for (const auto& e : SceneManager::buildList()) {
        LogCapture log;
        ASSERT_TRUE(SceneManager::LoadSceneNow(e.name)) << e.name;
        Step();
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty() ||
                    log.Texts(LogLevel::Error) == std::vector<std::string>{"hello"})
            << e.name << ": " << log.Texts(LogLevel::Error).front();
        ASSERT_TRUE(Menu::instance) << e.name << " has no menu";
        ASSERT_TRUE(Map::instance) << e.name << " has no map";
        EXPECT_TRUE(Map::instance->Find(e.name)) << "no node for " << e.name;
        EXPECT_EQ(Map::lastloadedlevel, e.name);
        for (const auto& [name, node] : Map::instance->levels.entries()) {
            if (!dynamic_cast<StoryNode*>(node.get())) {
                EXPECT_TRUE(built.count(name)) << "the node " << name << " names no level";
            }
        }
        EXPECT_EQ(Map::instance->lines.size(), [] {
            size_t n = 0;
            for (const auto& [name, node] : Map::instance->levels.entries()) {
                n += node->reqs.size();
            }
            return n;
        }());
    }
}

TEST_F(MapContent, TheTemplatesForLaterMapPartsLoad) {
    // Story nodes and biome covers are placed as the levels that need them arrive.
    for (const char* name : {"MapNode", "MapStoryNode", "MapBiomeCover"}) {
        LogCapture log;
        SceneObject* o = SceneLoader::Instantiate(scene(), name);
        ASSERT_TRUE(o) << name;
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << name << ": " << log.Texts().front();
    }
    SceneObject* story = scene().Find("StoryNode");
    ASSERT_TRUE(story);
    EXPECT_TRUE(story->GetComponent<StoryNode>());
    EXPECT_TRUE(story->GetComponent<StoryNode>()->locked);
}

} // namespace
} // namespace qv
