// A rig (the subtree below an animator) is drawn as one group: culled by one sphere, its parts
// placed in one pass from the root, and batched by mesh and material. What that can get wrong:
// a person moved, posed or out of view, a part hidden or taken out, materials told apart.
#include "support/ExpectVec.h"
#include "support/GameTest.h"

#include "animation/Animator.h"
#include "render/Camera.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/RenderList.h"
#include "render/RenderMath.h"

#include <functional>
#include <set>

using namespace engine;

namespace {

/// A person of a root (with the animator), a bone under it and three drawn parts: a body on the
/// bone, a head on a neck bone below it, and a hat on the head.
struct RigPerson {
    SceneObject* root = nullptr;
    Transform* spine = nullptr;
    Transform* neck = nullptr;
    MeshRenderer* body = nullptr;
    MeshRenderer* head = nullptr;
    MeshRenderer* hat = nullptr;
};

MeshRenderer* RigPart(Scene& scene, const char* name, Transform& parent, Vec3 at,
                      const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material) {
    SceneObject* o = scene.CreateObject(name, &parent);
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalScale({0.5f, 0.8f, 0.5f});
    o->AddComponent<MeshFilter>()->SetMesh(mesh);
    MeshRenderer* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(material);
    return r;
}

struct RigKit {
    std::shared_ptr<Mesh> cube = Mesh::CreateCube();
    std::shared_ptr<Mesh> sphere = Mesh::CreateSphere(8, 6);
    std::shared_ptr<Material> cloth = std::make_shared<Material>(ShaderKind::Lit);
    std::shared_ptr<Material> skin = std::make_shared<Material>(ShaderKind::Lit);

    RigPerson Make(Scene& scene, Vec3 at) const {
        RigPerson p;
        p.root = scene.CreateObject("Person");
        p.root->transform().SetPosition(at);
        p.root->AddComponent<Animator>();
        p.spine = &scene.CreateObject("Spine", &p.root->transform())->transform();
        p.spine->SetLocalPosition({0, 1, 0});
        p.neck = &scene.CreateObject("Neck", p.spine)->transform();
        p.neck->SetLocalPosition({0, 0.6f, 0});
        p.body = RigPart(scene, "Body", *p.spine, {0, 0, 0}, cube, cloth);
        p.head = RigPart(scene, "Head", *p.neck, {0, 0.3f, 0}, sphere, skin);
        p.hat = RigPart(scene, "Hat", p.head->transform(), {0, 0.5f, 0}, cube, skin);
        return p;
    }
};

Camera* RigCamera(Scene& scene) {
    auto* camera = scene.CreateObject("Camera")->AddComponent<Camera>();
    camera->transform().SetPosition({0, 1, -10});
    camera->farClipPlane = 100.0f;
    return camera;
}

const DrawItem* DrawnItem(const RenderList& list, const Renderer* r) {
    for (const DrawItem& d : list.items())
        if (d.renderer == r) return &d;
    return nullptr;
}

/// Whether every part is drawn, each exactly where its transform puts it now.
void ExpectDrawnWhereTheyAre(const RenderList& list, std::initializer_list<const MeshRenderer*> parts) {
    for (const MeshRenderer* r : parts) {
        SCOPED_TRACE(r->sceneObject().name());
        const DrawItem* d = DrawnItem(list, r);
        ASSERT_NE(d, nullptr);
        const glm::mat4 expected = LocalToWorldMatrix(r->transform());
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row)
                EXPECT_NEAR(d->model[c][row], expected[c][row], 1e-4f) << "column " << c << " row " << row;
    }
}

TEST(RenderRig, APersonIsDrawnWhereItStandsAndPosesNowOrNotAtAllOutOfView) {
    Application app;
    Scene& scene = app.scene();
    Camera* camera = RigCamera(scene);
    RigKit kit;
    RigPerson p = kit.Make(scene, {0, 0, 0});
    RenderList list;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool drawn;
    };
    const Step steps[] = {
        {"as made", [] {}, true},
        {"nothing changed: the kept layout", [] {}, true},
        {"the person walked",
         [&] {
             p.root->transform().SetPosition({2, 0, 5});
         },
         true},
        {"the person turned",
         [&] {
             p.root->transform().SetEulerAngles({0, 70, 0});
         },
         true},
        {"a bone turned",
         [&] {
             p.spine->SetLocalEulerAngles({40, 0, 10});
         },
         true},
        {"a bone moved by its pose",
         [&] {
             p.neck->SetLocalPosition({0, 0.9f, 0.2f});
         },
         true},
        {"behind the camera",
         [&] {
             p.root->transform().SetPosition({0, 0, -30});
         },
         false},
        {"far to the side",
         [&] {
             p.root->transform().SetPosition({60, 0, 5});
         },
         false},
        {"beyond the far plane",
         [&] {
             p.root->transform().SetPosition({0, 0, 200});
         },
         false},
        {"back in view",
         [&] {
             p.root->transform().SetPosition({-1, 0, 3});
         },
         true},
        {"a bone moved under another bone of the person, its world place kept",
         [&] {
             p.neck->SetParent(&p.root->transform(), true);
             p.neck->SetLocalEulerAngles({0, 0, 25});
         },
         true},
        {"and back under its own",
         [&] {
             p.neck->SetParent(p.spine, false);
             p.neck->SetLocalPosition({0, 0.6f, 0});
         },
         true},
        {"the person carried by a moving object",
         [&] {
             SceneObject* cart = scene.CreateObject("Cart");
             cart->transform().SetPosition({1, 0, 2});
             p.root->transform().SetParent(&cart->transform(), false);
             p.root->transform().SetLocalPosition({0, 0.5f, 0});
             cart->transform().SetEulerAngles({0, 30, 0});
         },
         true},
        {"and set down again", [&] { p.root->transform().SetParent(nullptr, true); }, true},
        {"a long neck grown in view",
         [&] {
             p.root->transform().SetEulerAngles({0, 0, 0});
             p.spine->SetLocalEulerAngles({0, 0, 0});
             p.neck->SetLocalPosition({3.0f, 0.6f, 0});
         },
         true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        list.Build(scene, *camera);
        if (s.drawn) {
            ExpectDrawnWhereTheyAre(list, {p.body, p.head, p.hat});
        } else {
            EXPECT_TRUE(list.items().empty());
        }
    }
    // The root beside the view, out of it, and the long neck tips the head into the view: the
    // person is drawn (whole: a rig's parts are not culled one by one).
    p.root->transform().SetPosition({-6.5f, 0, 5});
    list.Build(scene, *camera);
    ExpectDrawnWhereTheyAre(list, {p.body, p.head, p.hat});
    p.root->transform().SetPosition({-20.0f, 0, 5});
    list.Build(scene, *camera);
    EXPECT_TRUE(list.items().empty()) << "the head too is far beside the view now";
}

TEST(RenderRig, HiddenDisabledOrRemovedPartsAreNotDrawnAndTheRestAre) {
    Application app;
    Scene& scene = app.scene();
    Camera* camera = RigCamera(scene);
    RigKit kit;
    RigPerson p = kit.Make(scene, {0, 0, 0});
    RigPerson q = kit.Make(scene, {2, 0, 0});
    RenderList list;
    list.Build(scene, *camera);
    struct Step {
        const char* what;
        std::function<void()> change;
        std::set<const Renderer*> drawn;
    };
    const Step steps[] = {
        {"the renderer disabled", [&] { p.head->SetEnabled(false); }, {p.body, p.hat, q.body, q.head, q.hat}},
        {"enabled again", [&] { p.head->SetEnabled(true); }, {p.body, p.head, p.hat, q.body, q.head, q.hat}},
        {"a bone's object deactivated: the parts below it go",
         [&] { p.neck->sceneObject().SetActive(false); },
         {p.body, q.body, q.head, q.hat}},
        {"activated again",
         [&] { p.neck->sceneObject().SetActive(true); },
         {p.body, p.head, p.hat, q.body, q.head, q.hat}},
        {"a part taken out of the person stays drawn where it is now",
         [&] { p.hat->transform().SetParent(nullptr, true); },
         {p.body, p.head, p.hat, q.body, q.head, q.hat}},
        {"a part destroyed",
         [&] { scene.Destroy(&q.body->sceneObject()); },
         {p.body, p.head, p.hat, q.head, q.hat}},
        {"a whole person destroyed", [&] { scene.Destroy(q.root); }, {p.body, p.head, p.hat}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        list.Build(scene, *camera);
        std::set<const Renderer*> drawn;
        for (const DrawItem& d : list.items())
            EXPECT_TRUE(drawn.insert(d.renderer).second)
                << "drawn twice: " << d.renderer->sceneObject().name();
        EXPECT_EQ(drawn, s.drawn);
        for (const DrawItem& d : list.items()) {
            const glm::mat4 expected = LocalToWorldMatrix(d.renderer->transform());
            EXPECT_NEAR(d.model[3][0], expected[3][0], 1e-4f);
            EXPECT_NEAR(d.model[3][1], expected[3][1], 1e-4f);
            EXPECT_NEAR(d.model[3][2], expected[3][2], 1e-4f);
        }
    }
}

TEST(RenderRig, PartsBatchByMeshAndMaterialAndDrawTheMaterialTheyHaveNow) {
    Application app;
    Scene& scene = app.scene();
    Camera* camera = RigCamera(scene);
    RigKit kit;
    std::vector<RigPerson> people;
    for (int i = 0; i < 6; ++i)
        people.push_back(
            kit.Make(scene, {static_cast<float>(i % 3) * 1.5f - 1.5f, 0, static_cast<float>(i / 3) * 2}));
    // Every other person wears a copy of the cloth of their own, as the game dresses people.
    for (size_t i = 0; i < people.size(); i += 2)
        people[i].body->material()->SetColor({0.2f, 0.4f, 0.9f});
    RenderList list;
    list.Build(scene, *camera);
    auto expectRuns = [&] {
        // Each (mesh, material) pair is one run of the list, and every item draws what its
        // renderer draws with now.
        std::set<std::pair<const Mesh*, const Material*>> seen;
        const auto& items = list.items();
        for (size_t i = 0; i < items.size(); ++i) {
            const DrawItem& d = items[i];
            const auto* r = static_cast<const MeshRenderer*>(d.renderer);
            EXPECT_EQ(d.material, r->drawnMaterial()) << r->sceneObject().name();
            EXPECT_EQ(d.mesh, r->mesh()) << r->sceneObject().name();
            const bool continues =
                i > 0 && items[i - 1].mesh == d.mesh && items[i - 1].material == d.material;
            if (!continues) {
                EXPECT_TRUE(seen.insert({d.mesh, d.material}).second) << "a pair split in two runs";
            }
        }
        EXPECT_EQ(items.size(), people.size() * 3);
    };
    expectRuns();
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    auto other = std::make_shared<Material>(ShaderKind::Unlit);
    const Step steps[] = {
        {"a part given another shared material", [&] { people[1].hat->SetSharedMaterial(other); }},
        {"a part's own copy made after the list was built", [&] { people[3].head->material(); }},
        {"a part given another mesh",
         [&] { people[5].hat->GetComponent<MeshFilter>()->SetMesh(kit.sphere); }},
        {"a part given its own material", [&] { people[4].body->SetMaterial(other); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        list.Build(scene, *camera);
        expectRuns();
    }
}

TEST(RenderRig, APartOnALayerTheCameraDoesNotDrawIsLeftOut) {
    Application app;
    Scene& scene = app.scene();
    Camera* camera = RigCamera(scene);
    RigKit kit;
    RigPerson p = kit.Make(scene, {0, 0, 0});
    p.hat->sceneObject().SetLayer(5);
    camera->cullingMask = ~(1 << 5);
    RenderList list;
    list.Build(scene, *camera);
    EXPECT_EQ(DrawnItem(list, p.hat), nullptr);
    ExpectDrawnWhereTheyAre(list, {p.body, p.head});
    camera->cullingMask = -1;
    list.Build(scene, *camera);
    ExpectDrawnWhereTheyAre(list, {p.body, p.head, p.hat});
}

} // namespace

TEST(RenderRig, ARigHandsItsBonesMirrorsBackAndPosesBonesMirroredElsewhereToo) {
    Application app;
    Scene& scene = app.scene();
    Camera* camera = RigCamera(scene);
    RigKit kit;
    RigPerson p = kit.Make(scene, {0, 0, 0});
    // The other person's neck already keeps a mirror for someone else: that rig reads it.
    RigPerson q = kit.Make(scene, {2, 0, 0});
    LocalPose elsewhere;
    q.neck->MirrorTo(&elsewhere);
    RenderList list;
    list.Build(scene, *camera);
    EXPECT_NE(p.spine->mirror(), nullptr) << "a rig's bones mirror into its block";
    EXPECT_EQ(q.neck->mirror(), &elsewhere);
    q.neck->SetLocalEulerAngles({30, 0, 0});
    q.spine->SetLocalEulerAngles({0, 0, 20});
    p.neck->SetLocalEulerAngles({0, 0, -20});
    list.Build(scene, *camera);
    ExpectDrawnWhereTheyAre(list, {p.body, p.head, p.hat, q.body, q.head, q.hat});
    ExpectVec(elsewhere.position, q.neck->localPosition());

    // A second camera of the same build that sees nothing of the person takes nothing away.
    auto* aside = scene.CreateObject("Aside")->AddComponent<Camera>();
    aside->transform().SetPosition({500, 0, -10});
    for (int build = 0; build < 3; ++build) {
        list.Begin();
        list.Append(scene, *camera);
        list.Append(scene, *aside);
        list.End();
    }
    EXPECT_NE(p.spine->mirror(), nullptr);
    aside->SetEnabled(false);
    // Out of view for a whole build the bones mirror nothing (posing them there writes each
    // once); back in view they mirror again, and the person is drawn as posed meanwhile.
    p.root->transform().SetPosition({0, 0, -30});
    list.Build(scene, *camera);
    list.Build(scene, *camera);
    EXPECT_EQ(p.spine->mirror(), nullptr);
    p.spine->SetLocalEulerAngles({0, 45, 0});
    p.root->transform().SetPosition({0, 0, 0});
    list.Build(scene, *camera);
    EXPECT_NE(p.spine->mirror(), nullptr);
    ExpectDrawnWhereTheyAre(list, {p.body, p.head, p.hat, q.body, q.head, q.hat});

    // Every part gone: the rig goes, and its bones keep no mirror into it.
    for (MeshRenderer* part : {p.body, p.head, p.hat})
        part->SetEnabled(false);
    list.Build(scene, *camera);
    EXPECT_EQ(p.spine->mirror(), nullptr);
    EXPECT_EQ(p.neck->mirror(), nullptr);
    p.spine->SetLocalPosition({0, 2, 0}); // writes no freed block (the address sanitizer watches)
    // Back: a new rig, mirrored again and drawn where the bones are now.
    for (MeshRenderer* part : {p.body, p.head, p.hat})
        part->SetEnabled(true);
    list.Build(scene, *camera);
    EXPECT_NE(p.spine->mirror(), nullptr);
    ExpectDrawnWhereTheyAre(list, {p.body, p.head, p.hat});
    // A whole person destroyed and another made: nothing points into the old one's block.
    scene.Destroy(p.root);
    list.Build(scene, *camera);
    RigPerson r = kit.Make(scene, {-1, 0, 1});
    list.Build(scene, *camera);
    r.spine->SetLocalEulerAngles({10, 0, 0});
    list.Build(scene, *camera);
    ExpectDrawnWhereTheyAre(list, {r.body, r.head, r.hat, q.body, q.head, q.hat});
}
