// The shipped table: nine complete languages, and every key the scenes name.
#include "LocalizationFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using LM = LocalizationManager;
using nlohmann::json;

struct KeyUse {
    std::string where; // file and JSON pointer
    std::string key;
};

// Where a component of `type` names a table key in `field`: in a component entry
// ({"type": ..., field: ...}) or in a template override ({"set": {path: {type: {...}}}}).
void CollectKeys(const json& node, const std::string& where, std::vector<KeyUse>& out) {
    // A new component type that names a table key needs a row here, or its keys go unchecked.
    static const std::pair<const char*, const char*> kKeyFields[] = {
        {"LocalizedString", "key"}, {"TooltipActivator", "textKey"}};
    if (node.is_object()) {
        for (const auto& [type, field] : kKeyFields) {
            // Component entry: the type is a value and the field sits beside it, so the pointer
            // ends in the field alone.
            if (node.value("type", "") == type && node.contains(field) && node[field].is_string()) {
                out.push_back({where + "/" + field, node[field].get<std::string>()});
            }
            // Template override: the type is itself the member name, so the field is one level
            // further down and the pointer gains the type.
            if (auto it = node.find(type); it != node.end() && it->is_object() &&
                                           it->contains(field) && (*it)[field].is_string()) {
                out.push_back({where + "/" + type + "/" + field, (*it)[field].get<std::string>()});
            }
        }
        // Descends into every member, matched or not, because components can sit at any depth
        // below children or overrides.
        for (auto it = node.begin(); it != node.end(); ++it) {
            CollectKeys(*it, where + "/" + it.key(), out);
        }
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i) {
            CollectKeys(node[i], where + "/" + std::to_string(i), out);
        }
    }
}

// Every scene (**/*.scene) and template (templates/*.json) under root that names a key the
// loaded table lacks, as "file#pointer: 'key'".
std::vector<std::string> UnknownSceneKeys(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file() && e.path().extension() == ".scene") {
            files.push_back(e.path());
        }
    }
    // Iterating a missing directory throws, and a root without templates is allowed. Only files
    // directly in templates are taken, while scenes are found at any depth.
    if (fs::is_directory(root / "templates")) {
        for (const auto& e : fs::directory_iterator(root / "templates")) {
            if (e.is_regular_file() && e.path().extension() == ".json") {
                files.push_back(e.path());
            }
        }
    }
    // Directory iteration has no fixed order; sorting keeps the problem list stable, so a test can
    // compare it as a whole.
    std::sort(files.begin(), files.end());
    // The table must be loaded before this point. Keys are looked up in the default language
    // alone.
    const auto& known = LM::dict[LM::defaultLanguage];
    std::vector<std::string> problems;
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, root).string();
        std::ifstream in(file);
        // With exceptions turned off, bad JSON gives a discarded value, so one broken file becomes
        // an entry in the list and the others are still checked.
        const json doc = json::parse(in, nullptr, false);
        if (doc.is_discarded()) {
            problems.push_back(name + ": not valid JSON");
            continue;
        }
        std::vector<KeyUse> uses;
        CollectKeys(doc, "", uses);
        for (const KeyUse& u : uses) {
            if (!known.count(u.key)) {
                problems.push_back(name + "#" + u.where + ": '" + u.key + "'");
            }
        }
    }
    return problems;
}

// The order counts, as the list is compared element by element with GetLanguages.
const std::vector<std::string> kShippedLanguages = {"en", "nl",      "fr", "de", "it",
                                                    "pl", "pt (br)", "es", "tr"};

TEST_F(LocalizationTest, ShippedTableLoadsCleanlyWithNineLanguages) {
    // Capturing has to start before Init, or the messages from loading would be missed.
    LogCapture log;
    LM::Init();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(LM::GetLanguages(), kShippedLanguages);
    EXPECT_EQ(LM::defaultLanguage, "en");
}

TEST_F(LocalizationTest, ShippedKeysHaveATextInEveryLanguage) {
    LM::Init();
    const auto& keys = LM::dict.at("en");
    // The loop over all keys would pass on an empty table, so these few must be there by name.
    for (const char* key :
         {"language_name", "tooltip_tele1", "tooltip_tele2", "tooltip_time1", "tooltip_time2"}) {
        EXPECT_TRUE(keys.count(key)) << key;
    }
    for (const auto& [key, text] : keys) {
        EXPECT_NE(text, LM::kMissingText) << key;
        // Uses at() below, which throws for a language the table lacks instead of adding an empty
        // one.
        for (const std::string& lang : kShippedLanguages) {
            EXPECT_TRUE(LM::dict.at(lang).count(key)) << key << " has no " << lang << " text";
        }
    }
    // Each language's name is its own, so the dropdown never shows two alike.
    std::set<std::string> names;
    for (const std::string& lang : kShippedLanguages) {
        names.insert(LM::GetStringInLanguage("language_name", lang));
    }
    // The set keeps one of each text, so two languages with the same name would leave 8 entries,
    // not 9.
    EXPECT_EQ(names.size(), kShippedLanguages.size());
}

TEST_F(LocalizationTest, ScenesNameOnlyKeysOfTheTable) {
    LM::Init();
    // Comparing with an empty list, rather than asking for emptiness, prints each offending file
    // and key on failure.
    EXPECT_EQ(UnknownSceneKeys(Assets::Root()), std::vector<std::string>{});
}

TEST_F(LocalizationTest, SceneKeyCheckFindsUnknownKeys) {
    // Tests the check itself against a table whose single key is undo, so that key must go
    // unreported and the other two must be found.
    UseTable("key,en\nundo,Undo\n");
    // An ofstream doesn't create directories, so they have to exist before the files are written.
    fs::create_directories(assets_.File("Scenes/Sub"));
    fs::create_directories(assets_.File("templates"));
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the check reads it.
    std::ofstream(assets_.File("Scenes/Sub/A.scene")) << R"({"objects": [{"name": "UI",
        "children": [{"name": "Undo", "components": [{"type": "LocalizedString", "key": "undo"},
                     {"type": "TooltipActivator", "textKey": "tooltip_nope"}]}]}]})";
    std::ofstream(assets_.File("templates/Menu.json")) << R"({"root": {"name": "Menu",
        "children": [{"template": "Button", "set": {".": {"LocalizedString": {"key": "mapp"}}}}]}})";
    std::ofstream(assets_.File("templates/Broken.json")) << "{";
    LM::Init();
    // Uppercase S sorts before lowercase t, and Broken before Menu, which gives this order.
    EXPECT_EQ(UnknownSceneKeys(assets_.path()),
              (std::vector<std::string>{
                  "Scenes/Sub/A.scene#/objects/0/children/0/components/1/textKey: "
                  "'tooltip_nope'",
                  "templates/Broken.json: not valid JSON",
                  "templates/Menu.json#/root/children/0/set/./LocalizedString/key: 'mapp'"}));
}

} // namespace
} // namespace qv::test
