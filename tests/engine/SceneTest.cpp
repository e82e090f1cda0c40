#include "support/AssertRecorder.h"
#include "support/ExpectVec.h"
#include "support/GameTest.h"

#include "core/Component.h"
#include "core/Ref.h"

#include "core/SystemOrder.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

/// Records every hook it receives into a shared trace.
struct Recorder : Component {
    std::string label;
    std::vector<std::string>* trace = nullptr;
    // The null check is needed because Awake and OnEnable run inside AddComponent, before a caller
    // can set trace.
    void Note(const char* hook) {
        if (trace) trace->push_back(label + "." + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

struct Marker : Component {};
struct OtherMarker : Component {};
struct SealedMarker final : Component {};
struct BaseMarker : Component {};
struct DerivedMarker : BaseMarker {};

/// Overrides its hooks out of reach and through a base: both must still be called.
class Hidden : public Component {
public:
    std::vector<std::string>* trace = nullptr;

protected:
    void Update() override { trace->push_back("hidden.Update"); }
};
struct ViaBase : Recorder {};

/// Notes its turn in every phase; `Order` places it.
template <int Place> struct Probe : SceneSystem {
    static constexpr int Order = Place;
    using SceneSystem::SceneSystem;
    // Static, so each Place has its own copy shared by its instances. It must be set before the
    // system's first phase runs, as Note does not check for null.
    static inline std::vector<std::string>* trace = nullptr;
    static inline std::function<void(Scene&)> onAdvance;
    void Note(const char* phase) { trace->push_back(std::string(phase) + std::to_string(Place)); }
    void FixedStep(float) override { Note("fixed"); }
    void Advance(float) override {
        Note("advance");
        // Empties the static before calling what it held, so the callback runs once and a later
        // Advance finds nothing to call.
        if (onAdvance) std::exchange(onAdvance, nullptr)(scene());
    }
    void BeforeRender() override { Note("render"); }
};

} // namespace

class SceneTest : public GameTest {
protected:
    // The scene's teardown still calls hooks that write to `trace`.
    ~SceneTest() override { app.reset(); }
    // Gives the passed object, or a new one named after the label, a Recorder that writes to the
    // fixture's trace. The label goes before the hook name, so "a" yields "a.Start".
    Recorder* Record(const std::string& label, SceneObject* obj = nullptr) {
        if (!obj) obj = Create(label);
        auto* r = obj->AddComponent<Recorder>();
        r->label = label;
        r->trace = &trace;
        return r;
    }
    // A derived member dies before the members of its base, so without the reset of app in the
    // destructor the scene would outlive this vector and its last hooks would write to freed
    // memory.
    std::vector<std::string> trace;
};

TEST_F(SceneTest, HooksRunInFrameOrder) {
    Record("a");
    // AddComponent wakes at once; trace is attached after, so only later hooks show.
    Step();
    // 1/60 s frames with a 0.02 s physics step: the first frame has no physics step.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    trace.clear();
    // Two frames of 1/60 s make 0.033 s, enough for one physics step of 0.02 s, which runs before
    // Update.
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(SceneTest, DeactivationDisablesAndDestroyIsImmediateForLookupsAndHandles) {
    auto* parent = Create("parent");
    auto* child = Create("child", parent);
    auto* r = Record("r", child);
    Step();
    trace.clear();
    parent->SetActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    Step();
    EXPECT_EQ(trace.size(), 1u); // no frame hooks while inactive
    parent->SetActive(true);
    EXPECT_EQ(trace.back(), "r.OnEnable");

    Ref<Recorder> handle(r);
    Ref<SceneObject> childHandle(child);
    trace.clear();
    scene().Destroy(parent);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(scene().FindObject("child"), nullptr);
    EXPECT_EQ(scene().FindFirst<Recorder>(), nullptr);
    Step(); // freed at the end of the frame; the handles stay null
    EXPECT_FALSE(handle);
    EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(SceneTest, HandleToAFreedSlotDoesNotSeeItsReuse) {
    auto* a = Create("a")->AddComponent<Marker>();
    Ref<Marker> ra(a);
    scene().Destroy(&a->sceneObject());
    Step();
    // The Step above has freed the first object, so the new one may take its slot. The old handle
    // must stay null even then, or it would silently point to a stranger.
    auto* b = Create("b")->AddComponent<Marker>();
    EXPECT_FALSE(ra);
    EXPECT_TRUE(Ref<Marker>(b));
}

TEST_F(SceneTest, DereferencingADeadHandleStopsABuildWithAsserts) {
#if !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "this platform runs no death tests";
#else
    if (!engine::AssertsEnabled) GTEST_SKIP() << "the engine asserts are compiled out of this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* m = Create("m")->AddComponent<Marker>();
    Ref<Marker> stale(m);
    scene().Destroy(&m->sceneObject());
    EXPECT_EQ(stale.get(), nullptr); // the query stays a query
    EXPECT_DEATH((void)stale->sceneObject(),
                 "Ref: dereferenced a handle to a destroyed object \\(slot [0-9]+, generation [0-9]+\\)");
    EXPECT_DEATH((void)*stale, "destroyed object");
    Ref<Marker> none;
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_DEATH((void)none->sceneObject(), "Ref: dereferenced a null handle");
#endif
}

TEST_F(SceneTest, DestroyInsideUpdateOfAnotherSkipsItsLaterHooks) {
    struct Killer : Component {
        SceneObject* victim = nullptr;
        void Update() override {
            if (victim) scene().Destroy(victim);
            victim = nullptr;
        }
    };
    auto* killer = AddTo<Killer>("killer");
    auto* victim = Record("victim");
    killer->victim = &victim->sceneObject();
    Step();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "victim.LateUpdate"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "victim.OnDestroy"), 1);
}

TEST_F(SceneTest, ADestroyHookMayDestroyObjectsInsideAndOutsideItsOwnSubtree) {
    // An owner that destroys what it made when it goes, as an effect pool does.
    struct Owner : Component {
        std::vector<SceneObject*> made;
        void OnDestroy() override {
            for (SceneObject* o : made)
                scene().Destroy(o);
        }
    };
    auto build = [&](const std::string& prefix) {
        auto* owner = AddTo<Owner>(prefix + "owner");
        SceneObject* child = Create(prefix + "child", &owner->sceneObject());
        SceneObject* grandchild = Create(prefix + "grandchild", child);
        // The list puts the grandchild ahead of its parent and adds an object outside the subtree.
        // Destroying the owner therefore makes its hook ask to destroy two objects already going
        // down with it and one that is not.
        owner->made = {grandchild, child, Create(prefix + "elsewhere")};
        return owner;
    };
    Owner* owner = build("a.");
    Ref<SceneObject> child(owner->made[1]), elsewhere(owner->made[2]);
    auto* survivor = Record("survivor");
    scene().Destroy(&owner->sceneObject());
    EXPECT_FALSE(child);
    EXPECT_FALSE(elsewhere);
    EXPECT_FALSE(survivor->IsDestroyed());
    Step();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "survivor.Update"), 1);
    // Of the five objects only the survivor is left: the owner, child, grandchild and elsewhere
    // are freed by the Step.
    EXPECT_EQ(scene().objectCount(), 1u);
    EXPECT_EQ(scene().FindObject("survivor"), &survivor->sceneObject());
    // The same left to the scene's teardown (the fixture's end) must not free anything twice.
    build("b.");
}

TEST_F(SceneTest, ComponentLookupsFollowHierarchyOrderAndActivation) {
    auto* root = Create("root");
    auto* a = Create("a", root);
    auto* a1 = Create("a1", a);
    auto* b = Create("b", root);
    auto* ma1 = a1->AddComponent<Marker>();
    auto* mb = b->AddComponent<Marker>();
    root->AddComponent<OtherMarker>();
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), ma1); // depth first, in child order
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{ma1, mb}));
    EXPECT_NE(a1->GetComponentInParent<OtherMarker>(), nullptr);
    a->SetActive(false);
    // a1 is still active itself but sits under an inactive parent, so the default search passes
    // over it; the true argument below brings it back.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), mb);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), ma1);
    EXPECT_EQ(scene().FindFirst<Marker>(), mb);
    EXPECT_EQ(a1->Path(), "root/a/a1");
    EXPECT_EQ(&root->transform().Find("a/a1")->sceneObject(), a1);
}

/// Own flag of the object and of each ancestor, walked: what the kept hierarchy flag must say.
static bool SceneTestWalkedActive(const SceneObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (!t->sceneObject().activeSelf()) return false;
    return true;
}

/// Notes, when its object switches on or off, what the hierarchy flags of a chosen object say.
struct FlagWitness : Component {
    SceneObject* watched = nullptr;
    std::vector<bool>* seen = nullptr;
    std::function<void(FlagWitness&)> onDisable;
    void OnEnable() override {
        if (seen) seen->push_back(watched->activeInHierarchy());
    }
    void OnDisable() override {
        if (seen) seen->push_back(watched->activeInHierarchy());
        if (onDisable) std::exchange(onDisable, nullptr)(*this);
    }
};

TEST_F(SceneTest, HierarchyActivationFollowsEverySwitchMoveAndDestroy) {
    // root ─ a ─ a1 ─ a2;  root ─ b;  loose (a root of its own)
    struct Step {
        const char* what;
        std::function<void(SceneTest&, std::vector<SceneObject*>&)> run;
        std::vector<bool> expected; // root, a, a1, a2, b, loose
    };
    enum { Root, A, A1, A2, B, Loose };
    const std::vector<Step> steps = {
        {"a off",
         [](SceneTest&, auto& o) { o[A]->SetActive(false); },
         {true, false, false, false, true, true}},
        {"a1 off under off a",
         [](SceneTest&, auto& o) { o[A1]->SetActive(false); },
         {true, false, false, false, true, true}},
        {"a on, a1 stays off",
         [](SceneTest&, auto& o) { o[A]->SetActive(true); },
         {true, true, false, false, true, true}},
        {"a1 moved under b",
         [](SceneTest&, auto& o) { o[A1]->transform().SetParent(&o[B]->transform()); },
         {true, true, false, false, true, true}},
        {"a1 on under b",
         [](SceneTest&, auto& o) { o[A1]->SetActive(true); },
         {true, true, true, true, true, true}},
        {"root off",
         [](SceneTest&, auto& o) { o[Root]->SetActive(false); },
         {false, false, false, false, false, true}},
        {"a2 moved out to loose",
         [](SceneTest&, auto& o) { o[A2]->transform().SetParent(&o[Loose]->transform()); },
         {false, false, false, true, false, true}},
        {"a2 moved back under off b",
         [](SceneTest&, auto& o) { o[A2]->transform().SetParent(&o[B]->transform()); },
         {false, false, false, false, false, true}},
        {"b taken to the top",
         [](SceneTest&, auto& o) { o[B]->transform().SetParent(nullptr); },
         {false, false, true, true, true, true}},
        {"loose off, b moved under it",
         [](SceneTest&, auto& o) {
             o[Loose]->SetActive(false);
             o[B]->transform().SetParent(&o[Loose]->transform());
         },
         {false, false, false, false, false, false}},
        {"loose on",
         [](SceneTest&, auto& o) { o[Loose]->SetActive(true); },
         {false, false, true, true, true, true}},
    };
    auto* root = Create("root");
    auto* a = Create("a", root);
    auto* a1 = Create("a1", a);
    auto* a2 = Create("a2", a1);
    auto* b = Create("b", root);
    auto* loose = Create("loose");
    std::vector<SceneObject*> objects = {root, a, a1, a2, b, loose};
    for (const Step& step : steps) {
        step.run(*this, objects);
        for (size_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(objects[i]->activeInHierarchy(), step.expected[i])
                << step.what << ": " << objects[i]->name();
            EXPECT_EQ(objects[i]->activeInHierarchy(), SceneTestWalkedActive(*objects[i])) << step.what;
        }
    }

    // Hooks see the flags of the whole subtree already switched, whichever way.
    std::vector<bool> seen;
    auto* w = a->AddComponent<FlagWitness>();
    w->watched = a1;
    w->seen = &seen;
    a1->transform().SetParent(&a->transform());
    a->transform().SetParent(nullptr);
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));

    // An object made by a hook inside a deactivation, under the subtree going off, is off too;
    // it comes on with the subtree.
    SceneObject* made = nullptr;
    w->onDisable = [&](FlagWitness&) { made = Create("made", a1); };
    a->SetActive(false);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->activeInHierarchy());
    a->SetActive(true);
    EXPECT_TRUE(made->activeInHierarchy());

    // A destroyed object leaves its parent: it answers for its own flag alone, and so do its
    // children; what is left keeps its flags.
    root->SetActive(false);
    a->transform().SetParent(&root->transform());
    ASSERT_FALSE(a1->activeInHierarchy());
    scene().Destroy(a);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_TRUE(made->activeInHierarchy());
    EXPECT_EQ(a1->activeInHierarchy(), SceneTestWalkedActive(*a1));
    EXPECT_FALSE(root->activeInHierarchy());
    EXPECT_TRUE(b->activeInHierarchy());
    root->SetActive(true);
    EXPECT_TRUE(root->activeInHierarchy());
    Step();
}

/// Adds a T with its type known (AddComponent) or as a bare Component (Attach without its kind,
/// as a caller holding only the base would).
template <class T> Component* AddSceneTestComponent(SceneObject& o, bool typed) {
    if (typed) return o.AddComponent<T>();
    auto c = std::make_unique<T>();
    T* raw = c.get();
    o.Attach(std::move(c));
    return raw;
}

TEST_F(SceneTest, ComponentLookupsByTypeFindExactlyTheComponentsOfItHoweverAttached) {
    // A look-up finds the first component of the asked type (itself or derived from it) and
    // nothing else, whether the components came with their type or without it.
    using Add = Component* (*)(SceneObject&, bool);
    struct Row {
        const char* name;
        std::vector<std::pair<Add, bool>> adds; // how to add each component, typed or not
        int sealed, base, derived;              // index of the component each look-up finds, -1: none
    };
    const Add addSealed = AddSceneTestComponent<SealedMarker>, addBase = AddSceneTestComponent<BaseMarker>,
              addDerived = AddSceneTestComponent<DerivedMarker>, addMarker = AddSceneTestComponent<Marker>;
    const std::vector<Row> rows = {
        {"sealed typed", {{addSealed, true}}, 0, -1, -1},
        {"sealed untyped", {{addSealed, false}}, 0, -1, -1},
        {"derived typed", {{addDerived, true}}, -1, 0, 0},
        {"derived untyped", {{addDerived, false}}, -1, 0, 0},
        {"base only", {{addBase, true}}, -1, 0, -1},
        {"sealed after others",
         {{addMarker, true}, {addBase, false}, {addDerived, true}, {addSealed, false}, {addSealed, true}},
         3,
         1,
         2},
        {"none of them", {{addMarker, true}, {addMarker, false}}, -1, -1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SceneObject* o = Create(r.name);
        std::vector<Component*> made;
        for (const auto& [add, typed] : r.adds)
            made.push_back(add(*o, typed));
        auto at = [&](int i) { return i < 0 ? nullptr : made[static_cast<size_t>(i)]; };
        EXPECT_EQ(o->GetComponent<SealedMarker>(), at(r.sealed));
        EXPECT_EQ(o->GetComponent<BaseMarker>(), at(r.base));
        EXPECT_EQ(o->GetComponent<DerivedMarker>(), at(r.derived));
    }
}

TEST_F(SceneTest, PointsMapThroughEveryAncestorBothWays) {
    // a at (10,0,0) turned 90° about y; b one along a's x, scaled 2; c one along b's z.
    auto* a = Create("a");
    a->transform().SetLocalPosition({10, 0, 0});
    a->transform().SetLocalRotation(Quat::Euler(0, 90, 0));
    auto* b = Create("b", a);
    b->transform().SetLocalPosition({1, 0, 0});
    b->transform().SetLocalScale({2, 2, 2});
    auto* c = Create("c", b);
    c->transform().SetLocalPosition({0, 0, 1});
    struct Case {
        Vec3 local, world;
    };
    // c's (x,y,z) is b's (x,y,z+1), a's (2x+1, 2y, 2z+2), world (12+2z, 2y, -1-2x)
    const Case cases[] = {{{0, 0, 0}, {12, 0, -1}}, {{1, 0, 0}, {12, 0, -3}}, {{0, 1, -1}, {10, 2, -1}}};
    for (const Case& k : cases) {
        ExpectVec(c->transform().TransformPoint(k.local), k.world);
        ExpectVec(c->transform().InverseTransformPoint(k.world), k.local);
    }
}

TEST_F(SceneTest, ReparentingKeepsWorldOrLocalPlacement) {
    auto* p = Create("p");
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetRotation(Quat::Euler(0, 90, 0));
    p->transform().SetLocalScale({2, 2, 2});
    auto* c = Create("c");
    c->transform().SetPosition({10, 0, 5});

    ASSERT_TRUE(c->transform().SetParent(&p->transform(), true));
    ExpectVec(c->transform().position(), {10, 0, 5});
    // Forward (z) turned 90° about y is +x; world (0,0,5) offset is local (−2.5, 0, 0).
    ExpectVec(c->transform().localPosition(), {-2.5f, 0, 0});
    ExpectVec(p->transform().TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectVec(p->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});

    auto* d = Create("d");
    d->transform().SetLocalPosition({0, 0, 1});
    d->transform().SetParent(&p->transform(), false);
    ExpectVec(d->transform().position(), {12, 0, 0});

    // No object may become its own ancestor: a programmer error, and refused past the check.
    support::AssertRecorder asserts;
    EXPECT_FALSE(p->transform().SetParent(&c->transform()));
    EXPECT_FALSE(p->transform().SetParent(&p->transform()));
    EXPECT_EQ(asserts.count(), engine::AssertsEnabled ? 2 : 0);
    EXPECT_EQ(p->transform().parent(), nullptr);
    EXPECT_EQ(c->transform().parent(), &p->transform());
}

/// World placement worked out from the local values alone, up the chain.
struct SceneTestWorld {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};
SceneTestWorld SceneTestWorldOf(const Transform& t) {
    SceneTestWorld w{t.localPosition(), t.localRotation(), t.localScale()};
    for (const Transform* a = t.parent(); a; a = a->parent()) {
        w.position = a->localPosition() + a->localRotation() * Vec3::Scale(a->localScale(), w.position);
        w.rotation = a->localRotation() * w.rotation;
        w.scale = Vec3::Scale(a->localScale(), w.scale);
    }
    return w;
}

TEST_F(SceneTest, WorldPlacementFollowsEveryChangeUpTheChain) {
    auto* grand = Create("grand");
    auto* p = Create("p", grand);
    auto* q = Create("q");
    auto* c = Create("c", p);
    grand->transform().SetLocalPosition({1, 2, 3});
    p->transform().SetLocalRotation(Quat::Euler(0, 30, 0));
    c->transform().SetLocalPosition({0, 0, 2});
    q->transform().SetLocalPosition({-4, 0, 0});
    Transform& ct = c->transform();
    // Each change comes after the world placement was read, and must show in the next read.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"own move",
         [&] {
             ct.SetLocalPosition({1, 0, 2});
         }},
        {"own scale",
         [&] {
             ct.SetLocalScale({1, 2, 1});
         }},
        {"parent turned", [&] { p->transform().SetLocalRotation(Quat::Euler(0, 75, 0)); }},
        {"grandparent moved",
         [&] {
             grand->transform().SetLocalPosition({5, 0, -1});
         }},
        {"grandparent scaled",
         [&] {
             grand->transform().SetLocalScale({2, 1, 3});
         }},
        {"grandparent turned", [&] { grand->transform().SetLocalRotation(Quat::Euler(20, 0, 10)); }},
        // Under the new parent the chain's own counts add up to what they did under the old one.
        {"moved under a parent of one count less, local kept",
         [&] {
             const uint64_t under = p->transform().version() - 1;
             while (q->transform().version() < under)
                 q->transform().SetLocalPosition(q->transform().localPosition() + Vec3{0, 0, 1});
             ASSERT_EQ(q->transform().version(), under);
             ASSERT_TRUE(ct.SetParent(&q->transform(), false));
         }},
        {"back under the turned chain, world kept",
         [&] { ASSERT_TRUE(ct.SetParent(&p->transform(), true)); }},
        {"to the top, local kept", [&] { ASSERT_TRUE(ct.SetParent(nullptr, false)); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const uint64_t before = ct.version();
        (void)ct.position();
        (void)ct.rotation();
        (void)ct.lossyScale();
        change();
        EXPECT_GT(ct.version(), before);
        const SceneTestWorld w = SceneTestWorldOf(ct);
        ExpectVec(ct.position(), w.position);
        EXPECT_NEAR(std::fabs(Quat::Dot(ct.rotation(), w.rotation)), 1.0f, 1e-5f);
        ExpectVec(ct.lossyScale(), w.scale);
    }
}

TEST_F(SceneTest, AVersionWorkedOutUnderAnAncestorIsTheVersion) {
    auto* top = Create("top");
    auto* body = Create("body", top);
    auto* mid = Create("mid", body);
    auto* rider = Create("rider", mid);
    auto* other = Create("other");
    for (SceneObject* o : {top, body, mid, rider, other})
        for (int i = 0; i <= static_cast<int>(o->name().size()); ++i)
            o->transform().SetLocalPosition({static_cast<float>(i), 0, 0});
    const Transform& r = rider->transform();
    struct Case {
        const char* what;
        const Transform* ancestor;
    };
    const Case cases[] = {
        {"its parent", &mid->transform()},
        {"above its parent", &body->transform()},
        {"the top", &top->transform()},
        {"not above it", &other->transform()},
        {"itself", &r},
        {"none", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.VersionUnder(c.ancestor, c.ancestor ? c.ancestor->version() : 0), r.version());
    }
}

TEST_F(SceneTest, EachObjectsTransformStartsACacheLine) {
    // What a frame reads of a transform is then one line, not two.
    for (const char* name : {"a", "b", "c"}) {
        SceneObject* o = Create(name);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&o->transform()) % 64, 0u) << name;
    }
}

TEST_F(SceneTest, AMirrorKeepsEveryLocalChangeAndHearsOfEveryChangeOfParent) {
    auto* p = Create("p");
    auto* q = Create("q");
    auto* c = Create("c", p);
    p->transform().SetLocalRotation(Quat::Euler(0, 30, 0));
    q->transform().SetLocalScale({2, 2, 2});
    Transform& ct = c->transform();
    ct.SetLocalPosition({1, 2, 3});
    LocalPose mirror;
    mirror.reparented = true;
    ct.MirrorTo(&mirror);
    EXPECT_FALSE(mirror.reparented) << "a new mirror starts with the flag down";
    struct Change {
        const char* what;
        std::function<void()> change;
        bool reparented;
    };
    const Change changes[] = {
        {"as mirrored", [] {}, false},
        {"local move",
         [&] {
             ct.SetLocalPosition({0, 1, 0});
         },
         false},
        {"local turn",
         [&] {
             ct.SetLocalEulerAngles({10, 20, 30});
         },
         false},
        {"local scale",
         [&] {
             ct.SetLocalScale({1, 3, 1});
         },
         false},
        {"world move under a turned parent",
         [&] {
             ct.SetPosition({4, 0, 4});
         },
         false},
        {"world turn", [&] { ct.SetRotation(Quat::Euler(0, 90, 0)); }, false},
        {"moved under another parent, world kept", [&] { ct.SetParent(&q->transform(), true); }, true},
        {"to the top, local kept", [&] { ct.SetParent(nullptr, false); }, true},
        {"under a parent again", [&] { ct.SetParent(&p->transform(), false); }, true},
    };
    for (const Change& step : changes) {
        SCOPED_TRACE(step.what);
        mirror.reparented = false;
        step.change();
        ExpectVec(mirror.position, ct.localPosition());
        EXPECT_NEAR(std::fabs(Quat::Dot(mirror.rotation, ct.localRotation())), 1.0f, 1e-6f);
        ExpectVec(mirror.scale, ct.localScale());
        EXPECT_EQ(mirror.reparented, step.reparented);
    }
    // Destroyed, it writes its mirror no more (whoever keeps the mirror may free it before the
    // object itself is freed).
    scene().Destroy(c);
    EXPECT_EQ(ct.mirror(), nullptr);
    // Taken back, the mirror hears nothing more.
    auto* d = Create("d");
    LocalPose kept;
    d->transform().MirrorTo(&kept);
    d->transform().MirrorTo(nullptr);
    EXPECT_EQ(d->transform().mirror(), nullptr);
    d->transform().SetLocalPosition({9, 9, 9});
    d->transform().SetParent(&q->transform());
    ExpectVec(kept.position, Vec3::Zero());
    EXPECT_FALSE(kept.reparented);
}

TEST_F(SceneTest, HooksReachOverridesThatAreProtectedOrInherited) {
    Create("h")->AddComponent<Hidden>()->trace = &trace;
    auto* v = Create("v")->AddComponent<ViaBase>();
    v->label = "via";
    v->trace = &trace;
    Create("plain")->AddComponent<Marker>();
    Step();
    // Start comes before the Updates of the frame, and the Updates follow creation order, so
    // hidden goes ahead of via. Marker overrides nothing and leaves no entry.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"via.Start", "hidden.Update", "via.Update", "via.LateUpdate"}));
}

TEST_F(SceneTest, SystemsTakeTheirTurnInTheSystemOrderNotInCreationOrder) {
    using Render = Probe<SystemOrder::Render>;
    using Physics = Probe<SystemOrder::Physics>;
    using Tweens = Probe<SystemOrder::Tweens>;
    using Animation = Probe<SystemOrder::Animation>;
    Render::trace = Physics::trace = Tweens::trace = Animation::trace = &trace;
    // Render is created first but comes last in the expected trace, so plain creation order cannot
    // pass.
    scene().System<Render>();
    scene().System<Tweens>();
    scene().System<Physics>();
    // Made during the advance phase: joins once that phase is over, in its place.
    Tweens::onAdvance = [](Scene& s) { s.System<Animation>(); };
    Step(2); // the first frame has no fixed step
    const int p = SystemOrder::Physics, a = SystemOrder::Animation, t = SystemOrder::Tweens,
              r = SystemOrder::Render;
    auto at = [](const char* phase, int place) { return std::string(phase) + std::to_string(place); };
    // Animation is absent from the first advance, since it is made during that phase, but takes
    // part in the render phase of the same frame, between Physics and Tweens.
    EXPECT_EQ(trace, (std::vector<std::string>{
                         at("advance", p), at("advance", t), at("advance", r), at("render", p),
                         at("render", a), at("render", t), at("render", r),                      // frame 1
                         at("fixed", p), at("fixed", a), at("fixed", t), at("fixed", r),         // frame 2
                         at("advance", p), at("advance", a), at("advance", t), at("advance", r), //
                         at("render", p), at("render", a), at("render", t), at("render", r)}));
    // The statics outlive the test, while the trace they point to does not.
    Render::trace = Physics::trace = Tweens::trace = Animation::trace = nullptr;
}

TEST(QuatTest, RotationsAgree) {
    Vec3 v{0, 0, 1};
    ExpectVec(Quat::AngleAxis(90, {0, 1, 0}) * v, {1, 0, 0});
    ExpectVec(Quat::Euler(90, 0, 0) * v, {0, -1, 0});
    ExpectVec(Quat::LookRotation({1, 0, 0}) * v, {1, 0, 0});
    ExpectVec(Quat::FromToRotation({1, 0, 0}, {0, 1, 0}) * Vec3(1, 0, 0), {0, 1, 0});
    Vec3 e = Quat::Euler(30, 45, 10).eulerAngles();
    ExpectVec(e, {30, 45, 10}, 1e-3f);
    // The target is 90° away and the step limit is 30°, so the result lies 30° from the start.
    EXPECT_NEAR(
        Quat::Angle(Quat::Identity(), Quat::RotateTowards(Quat::Identity(), Quat::Euler(0, 90, 0), 30)), 30,
        1e-3f);
}

// The dot product's order of addition shows in its last case: 1e8 - 1e8 is exactly 0, then 1 is
// added. Adding -1e8 and 1 first would lose the 1, as floats near 1e8 are 8 apart, and give 0.
TEST(VecTest, DotOrderAndNormalisingThreshold) {
    // A length of 0.00001 still counts as zero, while twice that is normalised to length 1.
    EXPECT_EQ(Vec3(0.00001f, 0, 0).Normalized(), Vec3::Zero());
    ExpectVec(Vec3(0.00002f, 0, 0).Normalized(), {1, 0, 0});
    ExpectVec(Vec3::Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    // (x·x′ + y·y′) + z·z′, in float: the big terms cancel before the small one is added.
    EXPECT_EQ(Vec3::Dot({1e8f, -1e8f, 1.0f}, {1.0f, 1.0f, 1.0f}), 1.0f);
}
