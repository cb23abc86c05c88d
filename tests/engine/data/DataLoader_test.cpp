/*
 * Writes small JSON files to a temporary directory and loads them through an AssetDatabase. Bad
 * files must give no template and a first error that names file, place and problem. Good scenes
 * come back as root objects, which the tests move into the fixture's scene before following their
 * references. The fixture registers the test component and writes the shared template first, as
 * the loads depend on both.
 */
#include "support/SceneFixture.h"

#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"
#include "engine/data/AssetDatabase.h"

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

struct Holder : Component {
    int Count = 0;
    float Speed = 0.0f;
    Ref<GameObject> Target;
    Ref<MeshRenderer> Renderer;
    std::vector<Ref<GameObject>> Path;
    Ref<Component> Any;
    // These strings are the keys JSON uses; a key without a field here is reported as unknown.
    static void Reflect(TypeBuilder<Holder>& t) {
        t.Field("Count", &Holder::Count)
            .Field("Speed", &Holder::Speed)
            .Field("Target", &Holder::Target)
            .Field("Renderer", &Holder::Renderer)
            .Field("Path", &Holder::Path)
            .Field("Any", &Holder::Any);
    }
};

class DataLoaderTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        TypeRegistry::Register<Holder>("Holder");
        // The process id keeps test processes running side by side out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("quarrow-data-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "templates");
        // Holder refers to #child and #mesh before either has appeared in the text, so a reference
        // may point forward.
        Write("templates/ok.json", R"({"root": {"id": "root", "name": "Box",
            "components": [{"type": "Holder", "Count": 3, "Target": "#child", "Renderer": "#mesh"}],
            "children": [{"id": "child", "name": "Child", "components": [{"type": "MeshRenderer", "id": "mesh"}]}]}})");
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        SceneFixture::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // database opens the file.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::filesystem::path dir;
};

} // namespace

TEST_F(DataLoaderTest, EachKindOfBadInputNamesFilePointerAndProblem) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Places are JSON pointers: array items go by index, and a slash inside a key is written ~1,
    // so "a/b" becomes a~1b. Text the parser rejects, such as the number 1e999 that no double can
    // hold, is reported at the root.
    const Case cases[] = {
        {R"({"root": {"components": [{"type": "Nope"}]}})",
         "bad.json: /root/components/0/type: unknown component type \"Nope\""},
        {R"({"root": {"components": [{"type": "Holder", "Colour": 1}]}})",
         "bad.json: /root/components/0/Colour: unknown field \"Colour\" of Holder"},
        {R"({"root": {"components": [{"type": "Holder", "Count": "three"}]}})",
         "bad.json: /root/components/0/Count: expected an integer"},
        {R"({"root": {"components": [{"type": "Holder", "Target": "#ghost"}]}})",
         "bad.json: /root/components/0/Target: reference to nothing: \"#ghost\""},
        {R"({"root": {"id": "a", "children": [{"id": "a"}]}})",
         "bad.json: /root/children/0: duplicate id \"a\""},
        {R"({"root": {"children": [{"template": "templates/missing.json"}]}})",
         "bad.json: /root/children/0/template: missing template \"templates/missing.json\""},
        {R"({"root": {"components": [{"type": "Holder", "Path": ["#x", 4]}]}, })",
         "bad.json: /: malformed JSON"},
        {R"({"root": {"components": [{"type": "Holder", "Count": 1e999}]}})", "bad.json: /: malformed JSON"},
        {R"({"root": {"position": [1, 2]}})", "bad.json: /root/position: expected an array of 3 numbers"},
        // The parser would keep the last of two equal keys and say nothing.
        {R"({"root": {"components": [{"type": "Holder", "Count": 1, "Count": 2}]}})",
         "bad.json: /root/components/0/Count: duplicate key \"Count\""},
        {R"({"root": {"children": [{}, {"name": "a", "children": [], "name": "b"}]}})",
         "bad.json: /root/children/1/name: duplicate key \"name\""},
        {R"({"root": {"components": [[1, [2, 3]], {"a/b": 1, "a/b": 2}]}})",
         "bad.json: /root/components/1/a~1b: duplicate key \"a/b\""},
        {R"({"root": {}, "root": {}})", "bad.json: /root: duplicate key \"root\""},
    };
    for (const Case& c : cases) {
        Write("bad.json", c.text);
        // A new database for each case, so the first error belongs to this text.
        AssetDatabase db(dir.string());
        EXPECT_EQ(db.Template("bad.json"), nullptr) << c.text;
        ASSERT_FALSE(db.Errors().empty()) << c.text;
        // rfind from position 0 gives 0 only if the message starts with the expected text;
        // anything may follow it.
        EXPECT_EQ(db.Errors()[0].Format().rfind(c.expected, 0), 0u)
            << "got: " << db.Errors()[0].Format() << "\nwanted: " << c.expected;
    }
}

TEST_F(DataLoaderTest, InstanceWithOverridesAndRemappedReferences) {
    // Object a changes Count from 3 to 7 through the override, keyed by component type. Object b
    // adds a second Holder whose "#a/child" names the child inside instance a.
    Write("scene.json", R"({"scene": "S", "objects": [
        {"id": "a", "template": "templates/ok.json", "position": [1, 0, 0], "overrides": {"Holder": {"Count": 7}}},
        {"id": "b", "template": "templates/ok.json", "components": [{"type": "Holder", "Target": "#a/child"}]}]})");
    AssetDatabase db(dir.string());
    auto data = db.LoadScene("scene.json");
    ASSERT_TRUE(data);
    ASSERT_TRUE(db.Errors().empty()) << db.Errors()[0].Format();
    ASSERT_EQ(data->roots.size(), 2u);
    GameObject* a = scene->Adopt(std::move(data->roots[0]));
    GameObject* b = scene->Adopt(std::move(data->roots[1]));
    auto* ha = a->GetComponent<Holder>();
    EXPECT_EQ(ha->Count, 7) << "override";
    EXPECT_EQ(ha->Target.Get(), a->Child(0)) << "a reference into the template points into the copy";
    EXPECT_EQ(ha->Renderer.Get(), a->Child(0)->GetComponent<MeshRenderer>());
    // Index 1, because b's first Holder came from the template.
    EXPECT_EQ(b->GetComponents<Holder>()[1]->Target.Get(), a->Child(0))
        << "a reference into another instance";
    EXPECT_FLOAT_EQ(a->Position().x, 1.0f);

    // Instantiate at run time copies the fields data sets and remaps the same way.
    GameObject* copy = scene->Instantiate(*a);
    EXPECT_EQ(copy->GetComponent<Holder>()->Count, 7);
    // The copy points to its own child, not to the child of a.
    EXPECT_EQ(copy->GetComponent<Holder>()->Target.Get(), copy->Child(0));
}

TEST_F(DataLoaderTest, AComponentIdNamesThatComponentEvenWhenAnotherComesFirst) {
    // Any can hold either component, so its type cannot settle which is meant; taking the object's
    // first would give the MeshRenderer.
    Write("scene.json", R"({"scene": "S", "objects": [
        {"id": "o", "components": [{"type": "MeshRenderer"}, {"type": "Holder", "id": "h", "Any": "#h"}]}]})");
    AssetDatabase db(dir.string());
    auto data = db.LoadScene("scene.json");
    ASSERT_TRUE(data && db.Errors().empty());
    GameObject* o = scene->Adopt(std::move(data->roots[0]));
    auto* h = o->GetComponent<Holder>();
    EXPECT_EQ(h->Any.Get(), h);
}
