// Every level of the scene's list, played once through the real game loop, headless. At the
// first frame a level is drawn, the ball is not sunk in the deck and every person wears its own
// colour. While the level is played and won, and while the win is shown, no living person
// stands or runs off the ground: feet more than 0.3 above or below the surface under them for
// more than 0.2 s is a fault (a jump's arc may rise higher). A carrier takes the ball from its
// throw to the goal along a straight line at a steady speed, so every level is won on any
// course and the people flee as they do in play; after the goal the game has the ball again.
#include "support/GameTest.h"

#include "core/Component.h"
#include "core/Mathf.h"
#include "core/Transform.h"
#include "game/CrowdLayers.h"
#include "game/GameScene.h"
#include "game/HumanView.h"
#include "game/LevelBounds.h"
#include "game/PlayerView.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"

#include <map>
#include <optional>
#include <sstream>

using namespace engine;
using game::HumanView;

namespace {

constexpr float FeetTolerance = 0.3f;
constexpr float OffGroundSeconds = 0.2f;
/// How high a jump or hurdle jump lifts a person's root at most, with room to spare.
constexpr float JumpArc = 1.5f;
constexpr float CarrySpeed = 12.0f;
/// Game time a level may take from its set-up to the next one's before the run gives up.
constexpr float LevelSeconds = 120.0f;

/// The height of the fixed solid surface under `p`, looking from `above` over it (what lies
/// higher is looked past, as are the crowd's volumes, the ball, triggers and anything on a
/// body, such as a pin knocked over); nullopt when there is none. The ray starts well above:
/// from close by, Bullet's ray test misses long thin boxes.
std::optional<float> SurfaceUnder(Vec3 p, float above) {
    constexpr float Headroom = 10.0f;
    const uint32_t mask = ~((1u << game::CrowdLayers::Ball) | (1u << game::CrowdLayers::HumanBody) |
                            (1u << game::CrowdLayers::HumanFov) | (1u << game::CrowdLayers::Obstacle));
    const bool triggers = Physics::queriesHitTriggers();
    Physics::SetQueriesHitTriggers(false);
    std::optional<float> surface;
    Vec3 from = p + Vec3::Up() * (above + Headroom);
    RayHit hit;
    for (int i = 0; i < 8 && Physics::Raycast(Ray(from, Vec3::Down()), hit, 200.0f, mask); ++i) {
        if (hit.collider && !hit.collider->attachedRigidbody() && hit.point.y <= p.y + above) {
            surface = hit.point.y;
            break;
        }
        from = hit.point + Vec3::Down() * 1e-3f;
    }
    Physics::SetQueriesHitTriggers(triggers);
    return surface;
}

/// In a jump or a hurdle jump: by its state, or by its motion (a running motion that ends
/// during a jump asks for running again while the jump plays on).
bool Airborne(const HumanView& h) {
    if (h.state() == HumanView::State::Jumped || h.state() == HumanView::State::HurdleJumped) return true;
    Animator* animator = h.animator();
    if (!animator) return false;
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    for (int n = 1; n <= 6; ++n)
        if (info.IsName("Jump" + std::to_string(n)) ||
            (n <= 2 && info.IsName("HurdleJump" + std::to_string(n))))
            return true;
    return false;
}

/// Takes the ball to the goal while the level is played, and watches every living person's
/// feet in every physics step. Added after the game, so its step follows the presenter's.
class LevelWatch : public Component {
public:
    const game::GameScene* gameScene = nullptr;
    std::string levelName;
    std::vector<std::string> faults;

    void NewLevel(std::string name) {
        levelName = std::move(name);
        _offGround.clear();
        _reported.clear();
        _carrying = false;
    }

    void FixedUpdate() override {
        const game::Presenter* presenter = gameScene ? gameScene->presenter() : nullptr;
        game::LevelView* level = presenter ? presenter->level() : nullptr;
        if (!level) return;
        Carry(*presenter, *level);
        WatchFeet(*level);
    }

private:
    void Carry(const game::Presenter& presenter, game::LevelView& level) {
        game::PlayerView& ball = *gameScene->viewController()->gameViews().player();
        Rigidbody* body = ball.body();
        if (!body || !presenter.readyRun() || !gameScene->rule()->isPlayingLevel() || level.goaled()) {
            _carrying = false;
            return;
        }
        if (!_carrying) {
            _carrying = true;
            _at = body->position();
            std::optional<Bounds> goal = level.goal() ? game::LevelBounds::Goal(*level.goal()) : std::nullopt;
            const Vec3 target = goal ? goal->center : _at + Vec3::Forward() * 1000.0f;
            // Straight on through the goal's entrance, at the ball's height on a deck where the
            // entrance takes that in, else at the entrance's middle.
            _velocity = Vec3{target.x - _at.x, 0.0f, target.z - _at.z}.Normalized() * CarrySpeed;
            const float deckHeight = game::PlayerView::Radius;
            _height =
                !goal || (goal->min().y <= deckHeight && deckHeight <= goal->max().y) ? deckHeight : target.y;
        }
        _at = _at + _velocity * Time::fixedDeltaTime();
        _at.y = _height;
        body->SetPosition(_at);
        body->SetVelocity(_velocity);
    }

    void WatchFeet(game::LevelView& level) {
        const float dt = Time::fixedDeltaTime();
        for (const Ref<HumanView>& ref : level.humans()) {
            HumanView* h = ref.get();
            if (!h || h->dead() || h->falling() || !h->sceneObject().activeInHierarchy()) continue;
            const Vec3 feet = h->currentPosition();
            const std::optional<float> surface = SurfaceUnder(feet, 0.5f);
            const float above = surface ? feet.y - *surface : 0.0f;
            const float highest = Airborne(*h) ? JumpArc : FeetTolerance;
            const bool off = !surface || above > highest || above < -FeetTolerance;
            float& time = _offGround[h];
            time = off ? time + dt : 0.0f;
            if (time > OffGroundSeconds && _reported.insert({h, true}).second) {
                std::ostringstream line;
                line << levelName << ": " << h->sceneObject().Path() << " at (" << feet.x << ", " << feet.y
                     << ", " << feet.z << ") in state " << int(h->state()) << ", ";
                if (surface)
                    line << above << " above the surface under it";
                else
                    line << "nothing under its feet";
                line << " for " << time << " s";
                faults.push_back(line.str());
            }
        }
    }

    std::map<const HumanView*, float> _offGround;
    std::map<const HumanView*, bool> _reported;
    bool _carrying = false;
    Vec3 _at;
    Vec3 _velocity;
    float _height = 0.0f;
};

/// What is wrong with a level's first drawn frame: the ball below the deck, or people not yet
/// in their own colours. Empty when nothing is.
std::string FirstFrameFaults(const game::GameScene& gameScene, game::LevelView& level,
                             const std::shared_ptr<Material>& templateClothes) {
    std::ostringstream out;
    const game::PlayerView& ball = *gameScene.viewController()->gameViews().player();
    const Vec3 at = ball.transform().position();
    const std::optional<float> deck = SurfaceUnder(at, 5.0f);
    if (!deck)
        out << " the ball at (" << at.x << ", " << at.y << ", " << at.z << ") has no deck under it;";
    else if (at.y - game::PlayerView::Radius < *deck - 0.01f)
        out << " the ball's bottom is " << *deck - (at.y - game::PlayerView::Radius) << " below the deck;";
    int uncoloured = 0;
    std::string first;
    for (const Ref<HumanView>& ref : level.humans()) {
        HumanView* h = ref.get();
        if (!h) continue;
        bool own = h->material() && h->material()->color() == h->color;
        for (MeshRenderer* part : h->sceneObject().GetComponentsInChildren<MeshRenderer>())
            own = own && part->drawnMaterial() != templateClothes.get();
        if (!own && uncoloured++ == 0) first = h->sceneObject().Path();
    }
    if (uncoloured > 0)
        out << " " << uncoloured << " people drawn in the template's colour, " << first << " the first;";
    return out.str();
}

} // namespace

class LevelStartAndEndTest : public GameTest {};

TEST_F(LevelStartAndEndTest, EveryLevelStartsWithTheBallOnTheDeckAndNobodyStandsInMidAir) {
    ASSERT_TRUE(app->LoadScene("Scene"));
    auto* gameScene = scene().FindFirst<game::GameScene>();
    ASSERT_NE(gameScene, nullptr);
    auto clothes = std::dynamic_pointer_cast<Material>(Resources::LoadAsset("People/HumanBody"));
    ASSERT_NE(clothes, nullptr);
    auto* watch = Create("Level Watch")->AddComponent<LevelWatch>();
    watch->gameScene = gameScene;

    const size_t listed = gameScene->levelModels().size();
    ASSERT_GT(listed, 0u);
    std::vector<std::string> faults;
    ObjectId current;
    size_t started = 0;
    float levelStart = Time::time();
    // Until the last level of the list has been won and the loop sets up the first again.
    while (started <= listed) {
        Step();
        const game::Presenter* presenter = gameScene->presenter();
        game::LevelView* level = presenter ? presenter->level() : nullptr;
        if (level && level->id() != current) {
            current = level->id();
            levelStart = Time::time();
            if (++started > listed) break;
            const std::string name = level->sceneObject().name();
            watch->NewLevel(name);
            if (std::string why = FirstFrameFaults(*gameScene, *level, clothes); !why.empty())
                faults.push_back(name + " at its first frame:" + why);
        }
        ASSERT_LT(Time::time() - levelStart, LevelSeconds) << watch->levelName << " did not end";
    }
    faults.insert(faults.end(), watch->faults.begin(), watch->faults.end());
    std::string all;
    for (const std::string& f : faults)
        all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << all;
    const auto errors = log.Messages(LogLevel::Error);
    EXPECT_TRUE(errors.empty()) << errors.front();
}
