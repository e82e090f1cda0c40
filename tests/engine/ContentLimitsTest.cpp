// Content that would crash, hang or poison the world is refused as it loads: one error line
// names the file and the object path, the caller gets nothing, and the game goes on.
#include "support/GameTest.h"

#include "animation/AnimatorController.h"
#include "physics/Rigidbody.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;

class ContentLimitsTest : public GameTest {
protected:
    ContentLimitsTest() {
        // The test's name too: wasm processes all share one pid, and ctest runs them side by side.
        base = std::filesystem::temp_directory_path() /
               ("rollpaint_limits_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base);
        root = base / "content";
        std::filesystem::create_directories(root);
        Resources::SetContentRoot(root);
        Write("Good", R"({"name": "Good", "children": [{"name": "Child"}]})");
    }
    ~ContentLimitsTest() override { std::filesystem::remove_all(base); }

    void Write(const std::string& path, const std::string& text, const std::filesystem::path& under = {}) {
        std::filesystem::path file = (under.empty() ? root : under) / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    /// Loading `path` fails with one error containing every one of `expected`, builds no
    /// object, and a good template still loads and the frame still runs afterwards.
    void ExpectRefused(const std::string& path, std::initializer_list<std::string> expected) {
        SCOPED_TRACE(path);
        log.Clear();
        const size_t before = scene().objectCount();
        EXPECT_EQ(Instantiate(path), nullptr);
        EXPECT_EQ(scene().objectCount(), before);
        auto errors = log.Messages(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        for (const std::string& e : expected)
            EXPECT_NE(errors[0].find(e), std::string::npos) << "missing \"" << e << "\" in " << errors[0];
        EXPECT_NE(Instantiate("Good"), nullptr);
        Step();
    }

    std::filesystem::path base, root;
};

TEST_F(ContentLimitsTest, ObjectsNestedTooDeeplyAreRefused) {
    // Thousands of levels: refused before parsing, as the JSON itself is too deep.
    std::string deep;
    for (int i = 0; i < 3000; ++i)
        deep += R"({"name": "N", "children": [)";
    deep += "{}";
    for (int i = 0; i < 3000; ++i)
        deep += "]}";
    Write("Deep/Thousands", deep);
    ExpectRefused("Deep/Thousands", {"Deep/Thousands.json", "JSON nested deeper than 256 levels at line 1"});

    // Within the JSON limit but past the object limit: named by the object path.
    auto nest = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += R"({"name": "L)" + std::to_string(i + 1) + R"(", "children": [)";
        text += "{}";
        for (int i = 0; i < levels; ++i)
            text += "]}";
        return text;
    };
    Write("Deep/Seventy", nest(70));
    ExpectRefused("Deep/Seventy",
                  {"Deep/Seventy.json: L1/L2/L3", "L63/L64/L65: objects nested deeper than 64 levels"});
    Write("Deep/SixtyFour", nest(63)); // 63 named levels and the empty leaf
    EXPECT_NE(Instantiate("Deep/SixtyFour"), nullptr);

    // Two templates, each within the limit, nest too deep together where one includes the other.
    std::string outer = nest(40);
    outer.replace(outer.find("{}"), 2, R"({"name": "Inner", "template": "Deep/Forty"})");
    Write("Deep/Forty", nest(40));
    Write("Deep/Outer", outer);
    ExpectRefused("Deep/Outer", {"Deep/Outer.json: L1/",
                                 "L40/Inner: template \"Deep/Forty\" nests objects deeper than 64 levels"});
}

TEST_F(ContentLimitsTest, IncludeChainsDeeperThanTheLimitAreRefused) {
    // Each template a child including the next; each the next's instance at its root; and a
    // chain whose lower part was loaded (and cached) first, so the loader never recurses deep.
    const int chain = 3000;
    for (int i = 0; i < chain; ++i) {
        std::string next = "Chain/T" + std::to_string(i + 1);
        Write("Chain/T" + std::to_string(i),
              i + 1 < chain
                  ? R"({"name": "T", "children": [{"name": "Next", "template": ")" + next + R"("}]})"
                  : R"({"name": "End"})");
        Write("Roots/T" + std::to_string(i),
              i + 1 < chain ? R"({"template": "Roots/T)" + std::to_string(i + 1) + R"("})"
                            : R"({"name": "End"})");
    }
    ExpectRefused("Chain/T0", {"Chain/T0.json: T/Next: template \"Chain/T1\"", "deeper than 64 levels"});
    ExpectRefused("Roots/T0", {"Roots/T0.json", "files include each other deeper than 64 levels"});

    EXPECT_NE(Resources::LoadTemplate("Roots/T" + std::to_string(chain - 30)), nullptr);
    EXPECT_NE(Resources::LoadTemplate("Roots/T" + std::to_string(chain - 60)), nullptr);
    ExpectRefused("Roots/T" + std::to_string(chain - 90), {"includes templates deeper than 64 levels"});
}

TEST_F(ContentLimitsTest, TemplatesInstantiatingTooManyObjectsAreRefused) {
    // Each level includes the next twice: 2^24 objects at the top, counted as files load.
    for (int i = 0; i < 24; ++i) {
        std::string next = "Twice/L" + std::to_string(i + 1);
        Write("Twice/L" + std::to_string(i), R"({"name": "L", "children": [{"name": "A", "template": ")" +
                                                 next + R"("}, {"name": "B", "template": ")" + next +
                                                 R"("}]})");
    }
    Write("Twice/L24", R"({"name": "Leaf"})");
    ExpectRefused("Twice/L0", {"instantiates more than 100000 objects"});

    // Wide rather than deep: one file with too many children is refused the same way.
    std::string wide = R"({"name": "Wide", "children": [)";
    for (int i = 0; i < 100000; ++i)
        wide += R"({},)";
    wide += "{}]}";
    Write("Wide", wide);
    ExpectRefused("Wide", {"Wide.json: Wide: instantiates more than 100000 objects"});
}

// Numbers are checked once narrowed to float and against their field's range; the error
// names the field. Nothing is clamped quietly.
TEST_F(ContentLimitsTest, NumbersOutsideTheirFieldsRangeAreRefused) {
    const struct {
        const char* name;
        const char* object;
        const char* expected;
    } cases[] = {
        {"HugeScale", R"("scale": [3e38, 1, 1])", "Obj: scale: [0]: 3e+38 is out of range -10000..10000"},
        {"InfinitePosition", R"("position": [0, 1e308, 0])", "Obj: position: [1]: 1e+308 is out of range"},
        {"InfiniteRotation", R"("rotation": [0, 1e308, 0])", "Obj: rotation: [1]: 1e+308 is out of range"},
        {"Layer", R"("layer": 40)", "Obj: layer: 40 is out of range 0..31"},
        {"HugeMass", R"("components": [{"type": "Rigidbody", "mass": 3e38}])",
         "Obj: Rigidbody: field mass: 3e+38 is out of range 0.001..1e+06"},
        {"ZeroMass", R"("components": [{"type": "Rigidbody", "mass": 0}])",
         "Rigidbody: field mass: 0 is out of range"},
        {"NegativeMass", R"("components": [{"type": "Rigidbody", "mass": -5}])",
         "Rigidbody: field mass: -5 is out of range"},
        {"FlatBox", R"("components": [{"type": "BoxCollider", "size": [1, 0, 1]}])",
         "BoxCollider: field size: [1]: 0 is out of range 0.0001..10000"},
        {"InfiniteRadius", R"("components": [{"type": "SphereCollider", "radius": 1e308}])",
         "SphereCollider: field radius: 1e+308 is out of range"},
        {"InfiniteDrag", R"("components": [{"type": "Rigidbody", "drag": 1e39}])",
         "Rigidbody: field drag: 1e+39"},
    };
    for (const auto& c : cases) {
        Write(std::string("Numbers/") + c.name, std::string(R"({"name": "Obj", )") + c.object + "}");
        ExpectRefused(std::string("Numbers/") + c.name,
                      {std::string("Numbers/") + c.name + ".json", c.expected});
    }
}

TEST_F(ContentLimitsTest, ClipLengthsAndStateSpeedsOutsideTheirRangeAreRefused) {
    const struct {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"LongClip", R"({"asset": "AnimationClip", "length": 1e308})",
         "AnimationClip: field length: 1e+308 is out of range"},
        {"FloatInfiniteClip", R"({"asset": "AnimationClip", "length": 3.5e38})", "field length: 3.5e+38"},
        {"FastState",
         R"({"asset": "AnimatorController", "layers": [{"states": [{"name": "A", "clip": null, "speed": 1e308}]}]})",
         "field speed: 1e+308 is out of range 0..100"},
        {"FarKey", R"({"asset": "AnimationClip", "length": 1,
                       "curves": [{"bone": "A", "times": [0, 1e30], "rotations": [[0,0,0], [0,0,0]]}]})",
         "field times: [1]: 1e+30 is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(std::string("Clips/") + c.name, c.text);
        log.Clear();
        EXPECT_EQ(Resources::LoadAsset(std::string("Clips/") + c.name), nullptr);
        auto errors = log.Messages(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::string("Clips/") + c.name + ".json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}

// A resource path written in content reaches only files under the content folder: control
// characters (a NUL would cut the ".json" off) are refused and symbolic links are resolved.
TEST_F(ContentLimitsTest, PathsStayInsideTheContentFolder) {
    std::filesystem::path outside = base / "outside";
    Write("Secret", R"({"name": "Secret"})", outside);
    std::filesystem::create_symlink(outside, root / "Link");
    std::filesystem::create_directories(root / "Real");
    Write("Real/Inside", R"({"name": "Inside"})");
    std::filesystem::create_symlink(root / "Real", root / "Alias");

    Write("ViaLink", R"({"name": "P", "children": [{"name": "C", "template": "Link/Secret"}]})");
    ExpectRefused("ViaLink", {"ViaLink.json: P/C: template \"Link/Secret\"", "leaves the content folder"});
    Write("WithNul", R"({"name": "P", "children": [{"name": "C", "template": "Link/Secret.json\u0000"}]})");
    ExpectRefused("WithNul", {"WithNul.json: P/C", "\"Link/Secret.json\\u0000\" is not a relative path"});
    Write("WithTab", R"({"name": "P", "children": [{"name": "C", "template": "Real/\tInside"}]})");
    ExpectRefused("WithTab", {"\"Real/\\tInside\" is not a relative path"});
    ExpectRefused("Link/Secret", {"leaves the content folder"});
    EXPECT_FALSE(Resources::Locate("Link/Secret.json").has_value());

    // A link that stays inside the folder is followed.
    Write("ViaAlias", R"({"name": "P", "children": [{"name": "C", "template": "Alias/Inside"}]})");
    EXPECT_NE(Instantiate("ViaAlias"), nullptr);
}
