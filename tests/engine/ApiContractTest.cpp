// Programmer errors at the engine's API entries, one table: each case breaks one contract.
// With the asserts on, the default handler stops the program naming the broken contract; with
// a handler that returns (and in a build without the checks) the call is refused or made
// harmless, and the run goes on.
#include "support/AssertRecorder.h"
#include "support/GameTest.h"

#include "animation/Animator.h"
#include "core/Component.h"
#include "core/Time.h"
#include "render/Mesh.h"
#include "resources/ComponentRegistry.h"
#include "resources/FieldList.h"
#include "routines/Routine.h"

#include <ostream>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct ContractProbe : Component {
    int awakes = 0;
    float value = 0.0f;
    void Awake() override { ++awakes; }
};
struct OtherContractProbe : Component {};

Routine CoSteps(int* steps) {
    for (;;) {
        ++*steps;
        co_yield nullptr;
    }
}
Routine CoOnce() {
    co_yield nullptr;
}
Routine CoWaitOn(const RoutineHandle* self) {
    co_yield nullptr;
    co_yield *self;
}

} // namespace

ROLLPAINT_COMPONENT(ContractProbe)

class ApiContractTest;

struct ContractCase {
    const char* name;
    const char* message; // what the failed check says (plain text, no pattern characters)
    /// Breaks the contract, then checks what a run that goes on past the check sees.
    void (*run)(ApiContractTest&);
};

/// Test names and failure reports show the case's name.
void PrintTo(const ContractCase& c, std::ostream* os) {
    *os << c.name;
}

class ApiContractTest : public GameTest, public ::testing::WithParamInterface<ContractCase> {
public:
    static std::vector<ContractCase> Cases();
};

std::vector<ContractCase> ApiContractTest::Cases() {
    return {
        {"NoContextIsCurrent", "no engine context is current",
         [](ApiContractTest&) {
             EngineContext* was = EngineContext::MakeCurrent(nullptr);
             uint64_t frames = Time::frameCount(); // a spare context's start-up value
             EngineContext::MakeCurrent(was);
             EXPECT_EQ(frames, 0u);
         }},
        {"DestroyThroughAnotherScene", "Destroy: the object belongs to another scene",
         [](ApiContractTest& t) {
             t.Step(); // a frame made the application's scene the active one
             Scene other;
             SceneObject* stranger = other.CreateObject("stranger");
             t.Create("local");
             t.scene().Destroy(stranger);
             EXPECT_TRUE(stranger->IsDestroyed()); // its own scene destroyed it
             EXPECT_EQ(other.objectCount(), 0u);
             EXPECT_EQ(t.scene().objectCount(), 1u);
             t.scene().MakeActive();
         }},
        {"ParentInAnotherScene", "CreateObject: the parent belongs to another scene",
         [](ApiContractTest& t) {
             Scene other;
             SceneObject* stranger = other.CreateObject("stranger");
             SceneObject* child = t.scene().CreateObject("child", &stranger->transform());
             EXPECT_EQ(child->transform().parent(), nullptr);
             EXPECT_EQ(t.scene().roots().size(), 1u);
             EXPECT_EQ(stranger->transform().childCount(), 0u);
             t.scene().MakeActive();
         }},
        {"ParentDestroyed", "CreateObject: the parent is destroyed",
         [](ApiContractTest& t) {
             SceneObject* gone = t.Create("gone");
             t.scene().Destroy(gone);
             SceneObject* child = t.Create("child", gone);
             EXPECT_EQ(child->transform().parent(), nullptr);
             t.Step(); // the destroyed parent is freed; the child is a root and lives on
             EXPECT_EQ(t.scene().roots().size(), 1u);
             EXPECT_EQ(t.scene().FindObject("child"), child);
         }},
        {"ReparentUnderADescendant", "SetParent: the parent is the object itself or below it",
         [](ApiContractTest& t) {
             SceneObject* top = t.Create("top");
             SceneObject* below = t.Create("below", t.Create("middle", top));
             EXPECT_FALSE(top->transform().SetParent(&below->transform()));
             EXPECT_EQ(top->transform().parent(), nullptr);
         }},
        {"ComponentOnADestroyedObject", "AddComponent on a destroyed object",
         [](ApiContractTest& t) {
             SceneObject* gone = t.Create("gone");
             t.scene().Destroy(gone);
             auto* probe = gone->AddComponent<ContractProbe>();
             EXPECT_TRUE(probe->IsDestroyed());
             EXPECT_EQ(probe->awakes, 0);
             EXPECT_EQ(gone->GetComponent<ContractProbe>(), nullptr);
             t.Step(2);
         }},
        {"RoutineOnAnInactiveObject", "StartRoutine on a component of an inactive object",
         [](ApiContractTest& t) {
             auto* probe = t.AddTo<ContractProbe>("sleeper");
             probe->sceneObject().SetActive(false);
             int steps = 0;
             RoutineHandle h = probe->StartRoutine(CoSteps(&steps));
             EXPECT_FALSE(h.IsRunning());
             EXPECT_EQ(steps, 0);
         }},
        {"RoutineThatHasRunOut", "a routine that has run to its end cannot start again",
         [](ApiContractTest& t) {
             Routine spent = CoOnce();
             while (spent.MoveNext()) {
             }
             RoutineHandle h = t.AddTo<ContractProbe>("host")->StartRoutine(std::move(spent));
             EXPECT_FALSE(h.IsRunning());
         }},
        {"RoutineWaitingOnItself", "a routine waits on its own handle",
         [](ApiContractTest& t) {
             auto* host = t.AddTo<ContractProbe>("host");
             RoutineHandle self;
             self = host->StartRoutine(CoWaitOn(&self));
             t.Step(3);
             host->StopRoutine(self);
             EXPECT_FALSE(self.IsRunning());
         }},
        {"DelayedCallOnADestroyedComponent", "CallDelayed on a destroyed component",
         [](ApiContractTest& t) {
             auto* probe = t.AddTo<ContractProbe>("host");
             t.scene().Destroy(probe);
             bool called = false;
             probe->CallDelayed(0.0f, [&called] { called = true; });
             t.Step(3);
             EXPECT_FALSE(called);
         }},
        {"FieldDeclaredTwice", "a field name is declared twice",
         [](ApiContractTest&) {
             FieldList<ContractProbe> fields;
             fields.Add("value", &ContractProbe::value).Add("value", &ContractProbe::value);
             EXPECT_EQ(fields.fields().size(), 1u);
         }},
        {"ComponentTypeRegisteredTwice", "a component type name is registered twice",
         [](ApiContractTest&) {
             ComponentRegistry::Register<ContractProbe>("ContractProbe");
             ComponentRegistry::Register<OtherContractProbe>("ContractProbe");
             const ComponentType* type = ComponentRegistry::Find("ContractProbe");
             ASSERT_NE(type, nullptr);
             EXPECT_EQ(type->type, std::type_index(typeid(ContractProbe))); // the first registration stays
             EXPECT_EQ(ComponentRegistry::Find(typeid(OtherContractProbe)), nullptr);
         }},
        {"BuiltinRegisteredTwice", "a built-in asset path is registered twice",
         [](ApiContractTest&) {
             Resources::RegisterBuiltin("Builtin/Cube", [] { return Mesh::CreateQuad(); });
             auto cube = std::dynamic_pointer_cast<Mesh>(Resources::LoadAsset("Builtin/Cube"));
             ASSERT_NE(cube, nullptr);
             EXPECT_EQ(cube->vertexCount(), Mesh::CreateCube()->vertexCount());
         }},
        {"AnimatorLayerBelowZero", "an animator layer index is never negative",
         [](ApiContractTest& t) {
             auto* animator = t.AddTo<Animator>("animated");
             EXPECT_FALSE(animator->Play("Idle", -1));
         }},
        {"AnimatorAdvancedBackwards", "an animator advances by a time of zero or more",
         [](ApiContractTest& t) {
             auto* animator = t.AddTo<Animator>("animated");
             animator->Update(-1.0f);
             EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
         }},
    };
}

TEST_P(ApiContractTest, GoingOnPastTheCheckIsSafe) {
    support::AssertRecorder asserts;
    GetParam().run(*this);
    if (!AssertsEnabled) {
        EXPECT_EQ(asserts.count(), 0);
        return;
    }
    EXPECT_GE(asserts.count(), 1);
    EXPECT_NE(asserts.firstMessage().find(GetParam().message), std::string::npos) << asserts.firstMessage();
}

TEST_P(ApiContractTest, TheDefaultHandlerStopsTheProgramNamingTheContract) {
#if !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "this platform runs no death tests";
#else
    if (!AssertsEnabled) GTEST_SKIP() << "the engine asserts are compiled out of this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(GetParam().run(*this), GetParam().message);
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, ApiContractTest, ::testing::ValuesIn(ApiContractTest::Cases()),
                         [](const ::testing::TestParamInfo<ContractCase>& info) { return info.param.name; });
