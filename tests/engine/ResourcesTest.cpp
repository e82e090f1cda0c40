#include "support/ExpectVec.h"
#include "support/GameTest.h"

#include "core/Ref.h"
#include "resources/ComponentRegistry.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine;

namespace {

enum class ProbeMode { Off, Slow, Fast };

/// An asset that names a template, as a level list's entries do.
struct ProbeLevel : Asset {
    std::string _templateName;

    static void DeclareFields(FieldList<ProbeLevel>& f) {
        f.Add("_templateName", &ProbeLevel::_templateName);
    }
};
ROLLPAINT_ASSET(ProbeLevel)

/// A component with one field of every kind content files use.
struct ProbeComponent : Component {
    float _speed = 0;
    int _count = 0;
    std::string _label;
    Vec3 _offset;
    Color _tint;
    ProbeMode _mode = ProbeMode::Off;
    std::vector<float> _steps;
    Ref<ProbeComponent> _target;
    Ref<SceneObject> _targetObject;
    std::shared_ptr<const Template> _prefab;
    std::shared_ptr<ProbeLevel> _level;
    int awakeCalls = 0;
    bool targetSetAtAwake = false;

    // Notes whether the reference was already wired when the hook ran, which _target alone could
    // not tell afterwards.
    void Awake() override {
        ++awakeCalls;
        targetSetAtAwake = static_cast<bool>(_target);
    }

    // Each string is the key that content uses for the member, so a rename here must be matched in
    // the data files.
    static void DeclareFields(FieldList<ProbeComponent>& f) {
        f.Add("_speed", &ProbeComponent::_speed)
            .Add("_count", &ProbeComponent::_count)
            .Add("_label", &ProbeComponent::_label)
            .Add("_offset", &ProbeComponent::_offset)
            .Add("_tint", &ProbeComponent::_tint)
            .Add("_mode", &ProbeComponent::_mode)
            .Add("_steps", &ProbeComponent::_steps)
            .Add("_target", &ProbeComponent::_target)
            .Add("_targetObject", &ProbeComponent::_targetObject)
            .Add("_prefab", &ProbeComponent::_prefab)
            .Add("_level", &ProbeComponent::_level);
    }
};
ROLLPAINT_COMPONENT(ProbeComponent)

/// An asset with a reference field: an asset file declares no ids, so only null is valid.
struct ProbeAsset : Asset {
    Ref<SceneObject> _anchor;
    float _weight = 0;

    static void DeclareFields(FieldList<ProbeAsset>& f) {
        f.Add("_anchor", &ProbeAsset::_anchor).Add("_weight", &ProbeAsset::_weight);
    }
};
ROLLPAINT_ASSET(ProbeAsset)

/// A component that can go without its template and its asset.
struct ProbeOptional : Component {
    std::shared_ptr<const Template> _prefab;
    std::shared_ptr<ProbeLevel> _level;
    float _speed = 0;
    Ref<SceneObject> _slot;

    static void DeclareFields(FieldList<ProbeOptional>& f) {
        f.AddOptional("_prefab", &ProbeOptional::_prefab)
            .AddOptional("_level", &ProbeOptional::_level)
            .Add("_speed", &ProbeOptional::_speed)
            .Add("_slot", &ProbeOptional::_slot);
    }
};
ROLLPAINT_COMPONENT(ProbeOptional)

} // namespace

class ResourcesTest : public GameTest {
protected:
    ResourcesTest() { Resources::SetContentRoot(ROLLPAINT_TEST_DATA_DIR "/resources"); }
};

TEST_F(ResourcesTest, TemplateLoadsEveryFieldKindAndWiresReferences) {
    auto* parent = Create("Level Root");
    parent->transform().SetPosition({100, 0, 0});
    SceneObject* root = Instantiate("Probe", &parent->transform());
    ASSERT_NE(root, nullptr) << (log.Messages().empty() ? "" : log.Messages().back());
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), 3);
    // Local placement is kept under the parent.
    EXPECT_EQ(root->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(root->transform().position().x, 101.0f, 1e-5f);

    auto* p = root->GetComponent<ProbeComponent>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->_speed, 2.5f);
    EXPECT_EQ(p->_count, 7);
    EXPECT_EQ(p->_label, "hello");
    EXPECT_EQ(p->_offset, Vec3(0, 1, -2));
    EXPECT_NEAR(p->_tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(p->_mode, ProbeMode::Fast);
    EXPECT_EQ(p->_steps, (std::vector<float>{0.5f, 1, 2}));

    // In-template references; one names a nested instance, whose own ids stay its own.
    SceneObject* wheel = scene().FindObject("Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(p->_target.get(), wheel->GetComponent<ProbeComponent>());
    EXPECT_TRUE(p->targetSetAtAwake); // fields and references are in place before Awake
    EXPECT_EQ(p->awakeCalls, 1);
    EXPECT_EQ(p->_targetObject->name(), "Arm");
    EXPECT_FALSE(p->_targetObject->activeSelf());

    // The nested instance keeps its own content, with the override applied.
    auto* w = wheel->GetComponent<ProbeComponent>();
    EXPECT_FLOAT_EQ(w->_speed, 9.0f);
    EXPECT_EQ(w->_label, "wheel");
    EXPECT_EQ(wheel->transform().localPosition(), Vec3(5, 0, 0));
    EXPECT_EQ(wheel->transform().localScale(), Vec3(2, 2, 2));
    EXPECT_NE(wheel->transform().Find("Hub"), nullptr);

    // Asset references by path.
    ASSERT_NE(p->_prefab, nullptr);
    ASSERT_NE(p->_level, nullptr);
    EXPECT_EQ(p->_level->_templateName, "LevelA");
}

TEST_F(ResourcesTest, LoadsAreCachedAndInstancesIndependent) {
    auto a = Resources::LoadTemplate("Parts/Wheel");
    EXPECT_EQ(a, Resources::LoadTemplate("Parts/Wheel"));
    SceneObject* one = a->Instantiate(scene());
    SceneObject* two = a->Instantiate(scene());
    one->GetComponent<ProbeComponent>()->_speed = 42;
    EXPECT_FLOAT_EQ(two->GetComponent<ProbeComponent>()->_speed, 1.0f);
    EXPECT_EQ(Resources::Load<ProbeLevel>("Levels/LevelA")->_templateName, "LevelA");
}

TEST_F(ResourcesTest, BadContentGivesOneClearErrorAndNoObject) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"Bad/Syntax", "Bad/Syntax.json: malformed JSON at line 4"},
        {"Bad/HugeNumber",
         "Bad/HugeNumber.json: malformed JSON: [json.exception.out_of_range.406] number overflow"},
        {"Bad/UnknownField", "Bad/UnknownField.json: Root/Child: ProbeComponent: field _sped: no such field"},
        {"Bad/WrongType", "Root/Child: ProbeComponent: field _offset: expected an array of 3 numbers"},
        {"Bad/UnknownComponent", "unknown component type \"NoSuchThing\""},
        {"Bad/DanglingRef", "field _target: reference to unknown id \"nobody\""},
        {"Bad/DuplicateId", "the id \"x\" is used twice"},
        {"Bad/SelfInclude", "includes itself"},
        {"Bad/MissingNested", "Parts/Nothing"},
        {"Bad/OptionalNotBool", "Bad/OptionalNotBool.json: Root/Slot: optional: expected true or false"},
        {"Bad/OptionalNoTemplate", "Root/Slot: optional: only a template instance is optional"},
        {"Missing/File", "Missing/File"},
        {"../outside", "not a relative path inside the content folder"},
        {"/etc/passwd", "not a relative path inside the content folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        log.Clear();
        const size_t before = scene().objectCount();
        EXPECT_EQ(Instantiate(c.path), nullptr);
        EXPECT_EQ(scene().objectCount(), before);
        ASSERT_FALSE(log.Messages().empty());
        EXPECT_TRUE(log.Contains(c.expected)) << log.Messages().back();
        EXPECT_TRUE(log.Contains("[Resources]"));
    }
}

// What content marks optional fails alone: one error each, naming the file, the object path and
// the field, and the rest of the file loads and instantiates.
TEST_F(ResourcesTest, AnOptionalItemThatFailsIsLoggedAndLeftOut) {
    SceneObject* root = Instantiate("Optional/Broken");
    ASSERT_NE(root, nullptr);
    const std::vector<std::string> errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 3u) << (errors.empty() ? "" : errors.back());
    for (const char* expected : {"content/Optional/Broken.json: Root/Slot: template \"Parts/Nothing\": "
                                 "content/Parts/Nothing.json: file "
                                 "not found; going on without it",
                                 "content/Optional/Broken.json: Root/Holder: ProbeOptional: field _prefab: "
                                 "content/Parts/Nothing.json: "
                                 "file not found; going on without it",
                                 "content/Optional/Broken.json: Root/Holder: ProbeOptional: field _level: "
                                 "content/Bad/NotAnAsset.json: "
                                 "unknown asset type \"NoSuchAsset\"; going on without it"})
        EXPECT_EQ(log.Count(expected), 1u) << expected;

    Transform* slot = root->transform().Find("Slot");
    ASSERT_NE(slot, nullptr) << "an empty object stands in for the instance";
    EXPECT_EQ(slot->childCount(), 0u);
    EXPECT_EQ(slot->sceneObject().GetComponent<ProbeComponent>(), nullptr);
    ExpectVec(slot->localPosition(), {1, 2, 3});
    Transform* wheel = root->transform().Find("Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_NE(wheel->sceneObject().GetComponent<ProbeComponent>(), nullptr)
        << "an optional instance that loads is built";
    Transform* holder = root->transform().Find("Holder");
    ASSERT_NE(holder, nullptr);
    auto* probe = holder->sceneObject().GetComponent<ProbeOptional>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->_prefab, nullptr);
    EXPECT_EQ(probe->_level, nullptr);
    EXPECT_FLOAT_EQ(probe->_speed, 2.0f);
    EXPECT_EQ(probe->_slot.get(), &slot->sceneObject());
}

TEST_F(ResourcesTest, AssetErrors) {
    EXPECT_EQ(Resources::Load<ProbeLevel>("Bad/NotAnAsset"), nullptr);
    EXPECT_TRUE(log.Contains("unknown asset type \"NoSuchAsset\""));
    log.Clear();
    EXPECT_EQ(Resources::Load<ProbeLevel>("Probe"), nullptr);
    EXPECT_FALSE(log.Messages().empty());
    // A template asked for by a component type its root lacks.
    log.Clear();
    struct Absent : Component {};
    EXPECT_EQ(Resources::Load<Absent>("Parts/Wheel"), nullptr);
    EXPECT_TRUE(log.Contains("no component of the requested type"));
}

TEST_F(ResourcesTest, AnAssetReferenceFieldTakesOnlyNull) {
    auto asset = Resources::Load<ProbeAsset>("ProbeAsset");
    ASSERT_NE(asset, nullptr);
    // An unset Ref converts to false, so this shows that the null was accepted, and the next check
    // that _weight was still read.
    EXPECT_FALSE(asset->_anchor);
    EXPECT_EQ(asset->_weight, 2.0f);
    // An unknown id fails the whole load; the caller does not get an asset with the reference
    // quietly left null.
    EXPECT_EQ(Resources::Load<ProbeAsset>("Bad/AssetRef"), nullptr);
    EXPECT_TRUE(log.Contains("Bad/AssetRef.json: ProbeAsset: field _anchor: reference to unknown id \"x\""))
        << (log.Messages().empty() ? "" : log.Messages().back());
}

// A FIFO, a folder or a device where a content file should be is refused before it is opened:
// opening a FIFO would wait for a writer for ever.
TEST_F(ResourcesTest, OnlyRegularFilesAreReadAsContent) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build's file system makes no FIFOs";
#endif
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("rollpaint_regular_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Folder.json");
    ASSERT_EQ(::mkfifo((root / "Pipe.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((root / "Pipe.bin").c_str(), 0600), 0);
    { std::ofstream(root / "Plain.bin") << "bytes"; }
    Resources::SetContentRoot(root);

    EXPECT_EQ(Resources::ReadText("Plain.bin"), std::optional<std::string>("bytes"));
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"Pipe.bin", "Pipe.bin: is not a regular file"},
        {"Missing.bin", "Missing.bin: file not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        log.Clear();
        EXPECT_EQ(Resources::ReadText(c.file), std::nullopt);
        EXPECT_TRUE(log.Contains(c.expected)) << (log.Messages().empty() ? "" : log.Messages().back());
    }
    for (const char* path : {"Pipe", "Folder"}) {
        SCOPED_TRACE(path);
        log.Clear();
        EXPECT_EQ(Resources::LoadTemplate(path), nullptr);
        EXPECT_TRUE(log.Contains("content/" + std::string(path) + ".json: is not a regular file"));
    }
    fs::remove_all(root);
}
