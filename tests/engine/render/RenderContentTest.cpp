// Loading meshes, materials and renderers from content, and what bad content reports.
#include "support/GameTest.h"

#include "render/Camera.h"
#include "render/Light.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/RenderSettings.h"

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

/// A private content folder, so each test writes the files it needs.
class RenderContentTest : public GameTest {
protected:
    RenderContentTest() {
        // The run's seed and the test's name make up the folder name, so tests of one run do not
        // share files. The same name can come up again in a later run, which is why leftovers are
        // removed before the folder is made.
        root = std::filesystem::temp_directory_path() /
               ("rollpaint-render-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        // From here on content paths such as "Rig" are looked up in this folder. Builtin/ paths
        // need no file in it.
        Resources::SetContentRoot(root);
    }
    ~RenderContentTest() override { std::filesystem::remove_all(root); }
    void Write(const std::string& file, const std::string& text) {
        auto path = root / file;
        // The file name may hold a subfolder, as in Materials/Red.json, and ofstream does not
        // create folders: without this line the write would fail silently.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // Joins the error messages, one to a line. An empty result means nothing was logged as an
    // error, and a single find() can search all of them.
    std::string Errors() const {
        std::string all;
        for (const auto& m : log.Messages(LogLevel::Error))
            all += m + "\n";
        return all;
    }
    std::filesystem::path root;
};

TEST_F(RenderContentTest, TemplateBuildsRenderersFromSharedAssets) {
    // The _MainTex entry is an object here, so that it can carry offset and scale. Materials/NoTex
    // in the next test gives the bare path instead.
    Write("Materials/Red.json", R"({"asset": "Material", "shader": "Unlit", "renderQueue": 2100,
        "colors": {"_Color": [1, 0, 0]}, "floats": {"_Scale": 0.5},
        "textures": {"_MainTex": {"texture": "Builtin/Brush", "offset": [0.25, -0.25], "scale": [2, 2]}}})");
    Write("Meshes/Tri.json",
          R"({"asset": "Mesh", "vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2]})");
    // A and B name the same material file but different meshes, so the checks below can tell a
    // shared asset from one loaded for each object.
    Write("Rig.json", R"({"name": "Rig", "children": [
        {"name": "A", "components": [{"type": "MeshFilter", "mesh": "Builtin/Cube"},
                                     {"type": "MeshRenderer", "material": "Materials/Red"}]},
        {"name": "B", "components": [{"type": "MeshFilter", "mesh": "Meshes/Tri"},
                                     {"type": "MeshRenderer", "material": "Materials/Red"}]},
        {"name": "Cam", "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 2,
                                        "clearFlags": "Depth", "targetTexture": "Targets/Paint"}]},
        {"name": "Sun", "components": [{"type": "Light", "intensity": 0.8}]},
        {"name": "Env", "components": [{"type": "RenderSettings", "fog": true, "fogEndDistance": 50}]}]})");
    // The rig that refers to this file is already written, which does no harm: nothing is read
    // before Instantiate.
    Write("Targets/Paint.json", R"({"asset": "RenderTexture", "width": 128, "height": 64})");

    SceneObject* rig = Instantiate("Rig");
    ASSERT_NE(rig, nullptr) << Errors();
    auto* a = rig->transform().Find("A")->sceneObject().GetComponent<MeshRenderer>();
    auto* b = rig->transform().Find("B")->sceneObject().GetComponent<MeshRenderer>();
    ASSERT_TRUE(a && b);
    // Compares pointers, not contents: both renderers must hold the one loaded material.
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    const Material& m = *a->sharedMaterial();
    EXPECT_EQ(m.shader(), ShaderKind::Unlit);
    EXPECT_EQ(m.renderQueue(), 2100);
    EXPECT_EQ(m.color(), Color::Red());
    EXPECT_FLOAT_EQ(m.GetFloat("_Scale"), 0.5f);
    EXPECT_EQ(m.mainTexture(), Resources::Load<Texture>("Builtin/Brush"));
    EXPECT_EQ(m.mainTextureOffset(), Vec2(0.25f, -0.25f));
    EXPECT_EQ(m.mainTextureScale(), Vec2(2, 2));
    // The renderer's JSON names no mesh. It comes from the MeshFilter on the same object.
    EXPECT_EQ(a->mesh(), Resources::Load<Mesh>("Builtin/Cube").get());
    ASSERT_NE(b->mesh(), nullptr);
    EXPECT_EQ(b->mesh()->normals().size(), 3u); // computed when the file gives none

    auto* cam = rig->GetComponentInChildren<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);
    ASSERT_NE(cam->targetTexture(), nullptr);
    EXPECT_EQ(cam->targetTexture()->width(), 128); // allocated on load
    EXPECT_FLOAT_EQ(Light::Find(scene())->intensity, 0.8f);
    SceneLighting lighting = RenderSettings::Of(scene());
    EXPECT_TRUE(lighting.fog);
    EXPECT_FLOAT_EQ(lighting.fogEndDistance, 50.0f);
    // Checked last, so that it covers every load made above.
    EXPECT_EQ(Errors(), "");
}

// Each case puts one component on Root/Box in its own template. Loading has to fail, and the error
// must give the place in the template as well as the parts listed for the case.
TEST_F(RenderContentTest, BadContentNamesTheFileObjectAndField) {
    struct Case {
        const char* what;
        const char* component;             // of object Root/Box in a template of its own
        std::vector<std::string> expected; // each must appear in the error
    };
    // Some faults lie in the component's own field, such as Builtin/Cone or Skybox. Others lie in
    // an asset the field refers to, and there the expected parts also name that asset's file, so
    // an author is led to the file that has to change.
    const std::vector<Case> cases = {
        {"unknown built-in mesh",
         R"({"type": "MeshFilter", "mesh": "Builtin/Cone"})",
         {"MeshFilter: field mesh", "Builtin/Cone"}},
        {"index out of range",
         R"({"type": "MeshFilter", "mesh": "Meshes/Bad"})",
         {"field mesh", "content/Meshes/Bad.json", "triangle index 2 is 7, outside 0..2"}},
        {"normal count",
         R"({"type": "MeshFilter", "mesh": "Meshes/Normals"})",
         {"content/Meshes/Normals.json", "has 1 normals for 3 vertices"}},
        {"unknown shader",
         R"({"type": "MeshRenderer", "material": "Materials/Glossy"})",
         {"content/Materials/Glossy.json", "field shader", "Lit, Unlit, UnlitTransparent, Particle",
          "\"Glossy\""}},
        {"bad colour",
         R"({"type": "MeshRenderer", "material": "Materials/Pale"})",
         {"content/Materials/Pale.json", "field colors", "_Color"}},
        {"missing texture",
         R"({"type": "MeshRenderer", "material": "Materials/NoTex"})",
         {"content/Materials/NoTex.json", "field textures", "_MainTex", "Textures/Missing"}},
        {"wrong asset type",
         R"({"type": "MeshRenderer", "material": "Meshes/Good"})",
         {"field material", "not an asset of the expected type"}},
        {"bad render texture",
         R"({"type": "Camera", "targetTexture": "Targets/Huge"})",
         {"content/Targets/Huge.json", "between 1 and 8192"}},
        {"clear flags",
         R"({"type": "Camera", "clearFlags": "Skybox"})",
         {"field clearFlags", "SolidColor, Depth, Nothing"}},
    };
    // With three vertices the valid indices are 0 to 2, so the 7 at position 2 is what the error
    // has to name.
    Write("Meshes/Bad.json",
          R"({"asset": "Mesh", "vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,7]})");
    Write("Meshes/Normals.json",
          R"({"asset": "Mesh", "vertices": [[0,0,0],[0,1,0],[1,0,0]], "normals": [[0,0,1]],
                                     "triangles": [0,1,2]})");
    // This mesh is well formed. The case that uses it as a material can therefore fail only
    // because of the asset's type.
    Write("Meshes/Good.json",
          R"({"asset": "Mesh", "vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2]})");
    Write("Materials/Glossy.json", R"({"asset": "Material", "shader": "Glossy"})");
    Write("Materials/Pale.json", R"({"asset": "Material", "colors": {"_Color": "pale"}})");
    Write("Materials/NoTex.json", R"({"asset": "Material", "textures": {"_MainTex": "Textures/Missing"}})");
    // Only the width breaks the limit of 8192. The height of 4 is within range.
    Write("Targets/Huge.json", R"({"asset": "RenderTexture", "width": 100000, "height": 4})");
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Gives each case a template path of its own, so that no case can meet one loaded before
        // it.
        std::string path = "Bad" + std::to_string(i);
        Write(path + ".json", R"({"name": "Root", "children": [{"name": "Box", "components": [)" +
                                  std::string(c.component) + "]}]}");
        // Without this, errors of earlier cases would still be in the log and could satisfy the
        // searches below.
        log.Clear();
        // One bad field refuses the whole template, not just the component it belongs to.
        EXPECT_EQ(Resources::LoadTemplate(path), nullptr);
        std::string errors = Errors();
        // For the first case this looks for "content/Bad0.json: Root/Box: ". Errors write paths
        // from content/ on, whatever folder the content root really is.
        EXPECT_NE(errors.find("content/" + path + ".json: Root/Box: "), std::string::npos) << errors;
        // The parts are searched one by one, so the wording between them and their order may
        // change without breaking the test.
        for (const auto& part : c.expected)
            EXPECT_NE(errors.find(part), std::string::npos) << part << " in " << errors;
    }
}

} // namespace
