/*
 * Exercises loading scenes and templates from JSON, cloning object trees, switching scenes through
 * the build list, and writing fields back as JSON. Tests write small files into a temporary folder
 * that serves as the assets root, load them, and then inspect the resulting objects or the
 * captured log. A test component with one field of each tested kind carries the values through the
 * same reflection method for loading and writing. Its wake-ups are recorded in a list shared by
 * the whole file, so the fixture empties that list before each of its tests.
 */
#include "platform/scene/SceneLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/ComponentRegistry.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/reflect/JsonFields.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace qv {
namespace {

// Filled by Probe::Awake with object names in waking order. It is a global because components are
// created by the loader and have no link to the running test.
std::vector<std::string> awakeOrder;

// Carries a number, flag, text, vector, references to an object and to a component, a list of
// records and a list of plain integers. The defaults differ from the values the tests load, so a
// field that was not read shows up.
class Probe : public Component {
    QV_COMPONENT(Probe)
public:
    // A record nested in a list, with its own Reflect. Errors inside it are reported with a path
    // such as 'pairs[1].i', where the index counts from zero.
    struct Pair {
        int i = 0;
        Handle<Probe> m;
        void Reflect(FieldVisitor& v) {
            QV_FIELD(v, i);
            QV_FIELD(v, m);
        }
    };
    int count = 0;
    float speed = 1.5f;
    bool flag = false;
    std::string label = "none";
    Vec3 offset{0.0f};
    Handle<SceneObject> target;
    Handle<Probe> other;
    std::vector<Pair> pairs;
    std::vector<int> numbers;

    // The names given here are the JSON keys. Loading reports a key that matches none of them,
    // such as "cuont", as an unknown field, so a new member that scenes should set has to be
    // listed here too.
    void Reflect(FieldVisitor& v) override {
        QV_FIELD(v, count);
        QV_FIELD(v, speed);
        QV_FIELD(v, flag);
        QV_FIELD(v, label);
        QV_FIELD(v, offset);
        QV_FIELD(v, target);
        QV_FIELD(v, other);
        QV_FIELD(v, pairs);
        QV_FIELD(v, numbers);
    }

protected:
    void Awake() override { awakeOrder.push_back(gameObject()->name()); }
};

class SceneLoaderTest : public test::EngineTest {
protected:
    // The order matters: the base fixture comes first, Probe has to be registered before a scene
    // names it, and the old assets root has to be read before it is replaced. This runs before
    // each test, so the registry is asked to register the same type repeatedly.
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::instance().Register<Probe>();
        oldRoot_ = Assets::Root();
        Assets::SetRoot(dir_.path());
        // An output file stream does not create folders, so Write could not place a template
        // without this one.
        std::filesystem::create_directories(dir_.File("templates"));
        awakeOrder.clear();
    }
    // The assets root is static and outlives the fixture, so it is put back for whatever test runs
    // next in the process.
    void TearDown() override {
        Assets::SetRoot(oldRoot_);
        EngineTest::TearDown();
    }
    void Write(const std::string& rel, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a following Load opens the file.
        std::ofstream(dir_.File(rel)) << text;
    }
    // Returns the scene without making it active, or null on failure. The fixed name "Test" is
    // what shows up in the closing error message, while the relative path shows up in the detailed
    // one.
    std::unique_ptr<Scene> Load(const std::string& rel) {
        return SceneLoader::Load(engine(), rel, "Test", "Assets/" + rel, 0);
    }

    test::TempDir dir_;
    std::string oldRoot_;
    LogCapture log_;
};

// World comes first in the file but refers to "Level/Tile (2)", which is described later. Such a
// reference can only be filled in once the later object exists, so this guards against resolving
// references while objects are still being read.
TEST_F(SceneLoaderTest, BuildsObjectsFieldsAndForwardReferencesThenAwakesInFileOrder) {
    Write("a.scene", R"js({"objects": [
        {"name": "World", "components": [{"type": "Probe", "other": "Level/Tile (2)",
                                          "pairs": [{"i": 1, "m": "Level/Tile (2)"}, {"i": -1}]}]},
        {"name": "Level", "position": [1, 2, 3], "children": [
            {"name": "Tile (2)", "position": [0, 1, 0], "rotation": [0, 90, 0],
             "components": [{"type": "Probe", "count": 7, "speed": 2, "flag": true,
                             "label": "hi", "offset": [1, 0, -1], "target": "World",
                             "numbers": [3, 4]}]}]}]})js");
    auto scene = Load("a.scene");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(awakeOrder.empty()); // nothing wakes before the scene becomes active
    engine().SetActiveScene(std::move(scene));
    // Waking follows the file from top to bottom. Level has no Probe and therefore leaves no entry
    // between the two names.
    EXPECT_EQ(awakeOrder, (std::vector<std::string>{"World", "Tile (2)"}));

    SceneObject* tile = engine().Find("Level/Tile (2)");
    ASSERT_NE(tile, nullptr);
    Probe* p = tile->GetComponent<Probe>();
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.0f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->offset, Vec3(1, 0, -1));
    EXPECT_EQ(p->target.get(), engine().Find("World"));
    EXPECT_EQ(p->numbers, (std::vector<int>{3, 4}));
    // Positions in the file are relative to the parent: Level is at y = 2 and the tile at y = 1
    // within it, which gives 3 in the world. The tile's own rotation does not move it.
    EXPECT_NEAR(tile->transform().position().y, 3.0f, 1e-5);
    Probe* w = engine().Find("World")->GetComponent<Probe>();
    EXPECT_EQ(w->other.get(), p);
    ASSERT_EQ(w->pairs.size(), 2u);
    EXPECT_EQ(w->pairs[0].m.get(), p);
    EXPECT_EQ(w->pairs[1].i, -1);
    // The second pair gives no "m", so its handle stays empty instead of causing an error.
    EXPECT_FALSE(w->pairs[1].m);
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

// One broken scene and the exact error expected for it. The label also becomes part of the test
// name, so two labels must still differ after their punctuation has been replaced by underscores.
struct BadCase {
    const char* label;
    const char* text;
    const char* message;
};

class SceneLoaderErrors : public SceneLoaderTest, public ::testing::WithParamInterface<BadCase> {};

// Each row must yield a null scene and exactly two errors: one that pins down the fault, then one
// saying that the scene failed. A loader that carried on after the first fault and logged more
// would break the count.
TEST_P(SceneLoaderErrors, FailWithOneMessageNamingFileObjectAndField) {
    const BadCase& c = GetParam();
    // Written for every row, so that rows using "Mark" get past the template lookup and fail on
    // the instance's own keys. "Ghost" is never written and stands for a missing template.
    Write("templates/Mark.json", R"js({"root": {"name": "Mark"}})js");
    Write("bad.scene", c.text);
    EXPECT_EQ(Load("bad.scene"), nullptr);
    const auto errors = log_.Texts(LogLevel::Error);
    // This has to stop the test on a mismatch, because the next lines index both entries.
    ASSERT_EQ(errors.size(), 2u) << c.label;
    EXPECT_EQ(errors[0], c.message) << c.label;
    EXPECT_EQ(errors[1], "scene 'Test' failed to load");
}

// The number rows fail at different limits. 1e400 does not fit a double, so the JSON parser itself
// refuses it. 1e300 fits a double but not a float, whose largest value is about 3.4e38, and -1e39
// is just past that limit on the negative side. 18446744073709551615 is 2^64 - 1, too large for a
// signed 64-bit integer. 4294967297 is 2^32 + 1, which would turn into 1 if it were silently cut
// to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneLoaderErrors,
    ::testing::Values(
        BadCase{"not json", "{\"objects\": [",
                "scene file 'bad.scene' is not valid JSON (parse error at line 1, column 14: "
                "syntax error while parsing value - unexpected end of input; expected '[', "
                "'{', or a literal)"},
        BadCase{"no objects", "{}", "scene file 'bad.scene': missing array 'objects'"},
        BadCase{"unknown component",
                R"js({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})js",
                "scene file 'bad.scene': object 'A': unknown component 'Nope'"},
        BadCase{
            "wrong type",
            R"js({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "count": "x"}]}]}]})js",
            "scene file 'bad.scene': object 'A/B': component 'Probe': field 'count': expected "
            "an integer"},
        BadCase{
            "reference to nothing",
            R"js({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Ghost"}]}]})js",
            "scene file 'bad.scene': object 'A': component 'Probe': field 'target': reference "
            "to nothing: no object 'Ghost'"},
        BadCase{
            "reference of the wrong kind",
            R"js({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Probe", "other": "A"}]}]})js",
            "scene file 'bad.scene': object 'B': component 'Probe': field 'other': object 'A' "
            "has no Probe"},
        BadCase{
            "nested record field",
            R"js({"objects": [{"name": "A", "components": [{"type": "Probe", "pairs": [{"i": 1}, {"i": 2.5}]}]}]})js",
            "scene file 'bad.scene': object 'A': component 'Probe': field 'pairs[1].i': "
            "expected an integer"},
        BadCase{
            "unknown field",
            R"js({"objects": [{"name": "A", "components": [{"type": "Probe", "cuont": 1}]}]})js",
            "scene file 'bad.scene': object 'A': component 'Probe': field 'cuont': unknown "
            "field"},
        BadCase{"bad transform", R"js({"objects": [{"name": "A", "position": [1, 2]}]})js",
                "scene file 'bad.scene': object 'A': field 'position': expected an array of 3 "
                "numbers"},
        BadCase{"missing template", R"js({"objects": [{"template": "Ghost", "name": "G"}]})js",
                "scene file 'bad.scene': object 'G': template 'Ghost' not found "
                "(templates/Ghost.json)"},
        BadCase{"empty object list", R"js({"objects": []})js",
                "scene file 'bad.scene': field 'objects': the scene holds no objects"},
        BadCase{"unknown top level field", R"js({"objects": [{"name": "A"}], "objets": 1})js",
                "scene file 'bad.scene': unknown field 'objets'"},
        BadCase{"object id not a number", R"js({"objects": [{"name": "A", "$oid": "x"}]})js",
                "scene file 'bad.scene': object 'A': field '$oid': expected an integer"},
        BadCase{
            "component id not a number",
            R"js({"objects": [{"name": "A", "components": [{"type": "Probe", "$cid": "x"}]}]})js",
            "scene file 'bad.scene': object 'A': field '$cid': expected an integer"},
        BadCase{
            "reference id not a number",
            R"js({"objects": [{"name": "A", "components": [{"type": "Probe", "target": {"$id": "x"}}]}]})js",
            "scene file 'bad.scene': object 'A': component 'Probe': field 'target': '$id' must "
            "be an integer"},
        BadCase{"template instance name not a string",
                R"js({"objects": [{"template": "Ghost", "name": 5}]})js",
                "scene file 'bad.scene': template 'Ghost' not found (templates/Ghost.json)"},
        BadCase{"template instance renamed to a number",
                R"js({"objects": [{"template": "Mark", "name": [1]}]})js",
                "scene file 'bad.scene': object 'Mark': field 'name': expected a string"},
        BadCase{"typo on a template instance",
                R"js({"objects": [{"template": "Mark", "postion": [1, 2, 3]}]})js",
                "scene file 'bad.scene': object 'Mark': unknown field 'postion'"},
        BadCase{"template children not an array",
                R"js({"objects": [{"template": "Mark", "children": {"name": "B"}}]})js",
                "scene file 'bad.scene': object 'Mark': field 'children': expected an array"},
        BadCase{"template name leaves the folder",
                R"js({"objects": [{"template": "../../etc/passwd"}]})js",
                "scene file 'bad.scene': template name '../../etc/passwd' is outside the "
                "templates folder"},
        BadCase{"number beyond a double",
                R"js({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})js",
                "scene file 'bad.scene' is not valid JSON (number overflow parsing '1e400')"},
        BadCase{"position beyond a float",
                R"js({"objects": [{"name": "A", "position": [1e300, 0, 0]}]})js",
                "scene file 'bad.scene': object 'A': field 'position': expected an array of 3 "
                "numbers"},
        BadCase{
            "float field beyond a float",
            R"js({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": -1e39}]}]})js",
            "scene file 'bad.scene': object 'A': component 'Probe': field 'speed': number "
            "out of range"},
        BadCase{
            "integer beyond 64 bits",
            R"js({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 18446744073709551615}]}]})js",
            "scene file 'bad.scene': object 'A': component 'Probe': field 'count': integer "
            "out of range"},
        BadCase{
            "integer beyond 32 bits",
            R"js({"objects": [{"name": "A", "components": [{"type": "Probe", "numbers": [4294967297]}]}]})js",
            "scene file 'bad.scene': object 'A': component 'Probe': field 'numbers[0]': "
            "integer out of range"}),
    [](const auto& param) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "not json"
        // becomes "not_json".
        std::string n = param.param.label;
        for (char& ch : n) {
            // Passing a negative char to isalnum is undefined, hence the cast.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return n;
    });

// The message gives both the relative name that was asked for and the full path that was tried,
// which shows the assets root in use.
TEST_F(SceneLoaderTest, MissingSceneFileIsReported) {
    EXPECT_EQ(Load("nowhere.scene"), nullptr);
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              (std::vector<std::string>{"scene file 'nowhere.scene' not found (looked for '" +
                                            dir_.File("nowhere.scene") + "')",
                                        "scene 'Test' failed to load"}));
}

// A reference inside a template is looked up from the template's own root, so "Arm/Hand" leads
// each instance to its own hand even though two instances exist. A value under "set" belongs to
// the scene instead, so "Goal" is found among the scene's objects. The keys under "set" go from
// object path to component type to field.
TEST_F(SceneLoaderTest, TemplatesResolveTheirOwnReferencesAndTakeOverrides) {
    Write("templates/Rig.json",
          R"js({"root": {"name": "Rig", "components": [{"type": "Probe", "target": "Arm/Hand"}],
        "children": [{"name": "Arm", "children": [{"name": "Hand", "components": [{"type": "Probe", "count": 1}]}]}]}})js");
    Write("t.scene", R"js({"objects": [
        {"name": "Goal"},
        {"template": "Rig", "name": "Rig A", "position": [5, 0, 0],
         "set": {"Arm/Hand": {"Probe": {"count": 9, "target": "Goal"}}}},
        {"template": "Rig", "name": "Rig B"}]})js");
    auto scene = Load("t.scene");
    ASSERT_NE(scene, nullptr) << ::testing::PrintToString(log_.Texts());
    engine().SetActiveScene(std::move(scene));
    SceneObject* a = engine().Find("Rig A");
    SceneObject* b = engine().Find("Rig B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetComponent<Probe>()->target.get(), engine().Find("Rig A/Arm/Hand"));
    EXPECT_EQ(b->GetComponent<Probe>()->target.get(), engine().Find("Rig B/Arm/Hand"));
    Probe* hand = engine().Find("Rig A/Arm/Hand")->GetComponent<Probe>();
    EXPECT_EQ(hand->count, 9);
    EXPECT_EQ(hand->target.get(), engine().Find("Goal"));
    // Rig B keeps the template's count of 1. The 9 set on Rig A must not leak into the template or
    // into instances built after it.
    EXPECT_EQ(engine().Find("Rig B/Arm/Hand")->GetComponent<Probe>()->count, 1);
    EXPECT_FLOAT_EQ(a->transform().position().x, 5.0f);
}

// Here the scene is already active, so waking happens inside Instantiate and not at a later
// SetActiveScene. The caller can use the object as soon as the call returns.
TEST_F(SceneLoaderTest, InstantiatedTemplateWakesAtOnceWithFieldsSet) {
    Write("templates/Marker.json",
          R"js({"root": {"name": "Marker", "components": [{"type": "Probe", "count": 3}]}})js");
    SceneObject* parent = scene().CreateObject("Parent");
    parent->transform().SetPosition(Vec3(0, 10, 0));
    SceneObject* m = SceneLoader::Instantiate(scene(), "Marker", &parent->transform());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(awakeOrder, (std::vector<std::string>{"Marker"}));
    EXPECT_EQ(m->GetComponent<Probe>()->count, 3);
    EXPECT_EQ(m->transform().parent(), &parent->transform());
    // The template gives no position, so the new object sits on its parent at y = 10.
    EXPECT_FLOAT_EQ(m->transform().position().y, 10.0f);
    // No object named "(instantiating)" may still be found in the scene once the call has
    // returned.
    EXPECT_EQ(scene().Find("(instantiating)"), nullptr);
}

// The block's probe points at two places: at the probe on its child Face, which is copied along,
// and at Outside, which is not. The first reference must lead into the copy, since otherwise the
// clone would act on the original's child. The second must still lead to the same outside object.
TEST_F(SceneLoaderTest, CloneRemapsInnerReferencesAndKeepsOuterOnes) {
    SceneObject* outside = scene().CreateObject("Outside");
    SceneObject* root = scene().CreateObject("Block");
    root->transform().SetPosition(Vec3(2, 0, 0));
    SceneObject* face = scene().CreateObject("Face", &root->transform());
    auto* rp = root->AddComponent<Probe>();
    auto* fp = face->AddComponent<Probe>();
    rp->other = fp;
    rp->target = outside;
    rp->count = 4;
    SceneObject* copy = SceneLoader::Clone(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Block(Clone)");
    Probe* cp = copy->GetComponent<Probe>();
    EXPECT_EQ(cp->count, 4);
    EXPECT_EQ(cp->target.get(), outside);
    ASSERT_TRUE(cp->other);
    EXPECT_NE(cp->other.get(), fp);
    // Being different from the original probe is not enough, so this also checks that the new
    // target sits on a child of the copy.
    EXPECT_EQ(cp->other->gameObject()->transform().parent(), &copy->transform());
    EXPECT_FLOAT_EQ(copy->transform().position().x, 2.0f);
}

// Scenes are numbered by their place in build.json and named after the file without folder or
// extension. LoadSceneNow switches during the call, LoadScene at the end of the frame, and
// LoadSceneAsync later still.
TEST_F(SceneLoaderTest, BuildListNamesPathsAndLoadsAtTheEndOfTheFrame) {
    std::filesystem::create_directories(dir_.File("Scenes/Tut"));
    Write("Scenes/Tut/One.scene", R"js({"objects": [{"name": "First"}]})js");
    Write("Scenes/Tut/Two.scene", R"js({"objects": [{"name": "Second"}]})js");
    Write("build.json", R"js({"scenes": ["Scenes/Tut/One.scene", "Scenes/Tut/Two.scene"]})js");
    ASSERT_TRUE(SceneManager::LoadBuildList());
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    EXPECT_EQ(SceneManager::GetScenePathByBuildIndex(1), "Assets/Scenes/Tut/Two.scene");
    // Valid indices are 0 and 1 here. One past the end gives an empty path, not an error.
    EXPECT_EQ(SceneManager::GetScenePathByBuildIndex(2), "");
    ASSERT_TRUE(SceneManager::LoadSceneNow("One"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "One");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);

    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "One"); // not before the frame ends
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Two");

    // The operation is still pending after the first frame and done after the second, so code that
    // waits on it must poll isDone over several frames.
    auto op = SceneManager::LoadSceneAsync("One");
    EXPECT_FALSE(op->isDone);
    Step();
    EXPECT_FALSE(op->isDone);
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "One");
    EXPECT_NE(engine().Find("First"), nullptr);
}

// An empty build list is valid and loads successfully. Asking for a name outside it returns false
// at once and leaves the active scene and its objects in place.
TEST_F(SceneLoaderTest, UnknownSceneKeepsTheCurrentOne) {
    Write("build.json", R"js({"scenes": []})js");
    ASSERT_TRUE(SceneManager::LoadBuildList());
    scene().CreateObject("Stay");
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_TRUE(log_.Contains(
        "Scene 'Nowhere' couldn't be loaded because it has not been added to the build list"));
    EXPECT_NE(engine().Find("Stay"), nullptr);
}

// Runs the reflection method in the writing direction. It uses an engine of its own, as no files
// or assets root are involved.
TEST(JsonFieldWriter, WritesFieldsAndReferencesAsPaths) {
    // The engine is given a pointer to the clock, so the clock is declared first and destroyed
    // last.
    VirtualClock clock;
    Engine engine(&clock);
    SceneObject* a = engine.activeScene().CreateObject("A");
    SceneObject* b = engine.activeScene().CreateObject("B", &a->transform());
    auto* p = b->AddComponent<Probe>();
    p->target = a;
    // The probe refers to itself. A component reference is written as the path of the object that
    // holds it, here "A/B", and an unset one as JSON null.
    p->pairs.push_back({2, Handle<Probe>(p)});
    JsonFieldWriter w;
    p->Reflect(w);
    EXPECT_EQ(w.result()["target"], "A");
    EXPECT_EQ(w.result()["pairs"][0]["m"], "A/B");
    EXPECT_EQ(w.result()["other"], nullptr);
}

} // namespace
} // namespace qv
