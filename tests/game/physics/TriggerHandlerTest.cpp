/*
 * Checks how TriggerHandler filters trigger events and what it remembers of them. The filter,
 * shared list and latch tests call the handler's trigger methods by hand with colliders from
 * Visitor, then read its latches, callbacks and latest collider. The last test moves a ball
 * through the volume instead, so the events come out of the physics steps. A handler needs a
 * filter from Setup before it lets an event pass, but it records the collider either way.
 */
#include "support/GameTest.h"

#include "Views/TriggerHandler.h"
#include "game/PlayerView.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"

using namespace engine;
using game::TriggerHandler;

class TriggerHandlerTest : public GameTest {
protected:
    TriggerHandlerTest() {
        handler = AddTo<TriggerHandler>("Volume");
        handler->sceneObject().AddComponent<SphereCollider>()->SetIsTrigger(true);
    }
    // Tag and PlayerView are chosen apart from each other, so that a tag filter and a type filter
    // can be told apart by one visitor.
    Collider* Visitor(const std::string& tag, bool player = false) {
        SceneObject* o = Create("Visitor-" + tag);
        o->SetTag(tag);
        if (player) o->AddComponent<game::PlayerView>();
        return o->AddComponent<SphereCollider>();
    }
    TriggerHandler* handler;
};

TEST_F(TriggerHandlerTest, FilterTable) {
    struct Case {
        const char* name;
        std::function<void(TriggerHandler&)> setup;
        const char* tag;
        bool player;
        bool passes;
    };
    auto tags = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Water", "Floor"});
    const Case cases[] = {
        {"never set up", [](TriggerHandler&) {}, "Player", true, false},
        {"type, carried", [](TriggerHandler& h) { h.Setup<game::PlayerView>(); }, "Untagged", true, true},
        {"type, not carried", [](TriggerHandler& h) { h.Setup<game::PlayerView>(); }, "Player", false, false},
        {"one tag, equal", [](TriggerHandler& h) { h.Setup("Player"); }, "Player", false, true},
        {"one tag, differs in case", [](TriggerHandler& h) { h.Setup("Player"); }, "player", false, false},
        {"one tag, prefix only", [](TriggerHandler& h) { h.Setup("Play"); }, "Player", false, false},
        {"tag list, second entry", [&](TriggerHandler& h) { h.Setup(tags); }, "Floor", false, true},
        {"tag list, empty", [](TriggerHandler& h) { h.Setup(std::make_shared<std::vector<std::string>>()); },
         "Floor", false, false},
        {"any", [](TriggerHandler& h) { h.Setup(); }, "Whatever", false, true},
        {"later setup replaces the kind",
         [](TriggerHandler& h) {
             h.Setup("Player");
             // The visitor has the tag Player but no PlayerView, so it would pass if the tag
             // filter were still in force beside the type filter.
             h.Setup<game::PlayerView>();
         },
         "Player", false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new handler for each row, since a latch raised by an earlier row would make a rejected
        // visitor look accepted.
        TriggerHandler* h = AddTo<TriggerHandler>(k.name);
        k.setup(*h);
        int plain = 0, withCollider = 0;
        h->onEnter = [&] { ++plain; };
        h->onEnterTag = [&](Collider&) { ++withCollider; };
        Collider* c = Visitor(k.tag, k.player);
        h->OnTriggerEnter(*c);
        EXPECT_EQ(h->enter(), k.passes);
        EXPECT_EQ(plain, k.passes ? 1 : 0);
        EXPECT_EQ(withCollider, k.passes ? 1 : 0);
        EXPECT_EQ(h->triggeredCollider(), c); // recorded whether or not it passed
    }
}

TEST_F(TriggerHandlerTest, SharedTagListChangesAreSeen) {
    auto tags = std::make_shared<std::vector<std::string>>();
    handler->Setup(tags);
    Collider* water = Visitor("Water");
    handler->OnTriggerEnter(*water);
    EXPECT_FALSE(handler->enter());
    // Added through the test's own pointer with no second Setup, so the handler has to look at the
    // shared list on each event and not at a copy.
    tags->push_back("Water");
    handler->OnTriggerEnter(*water);
    EXPECT_TRUE(handler->enter());
}

TEST_F(TriggerHandlerTest, LatchesOrderAndReset) {
    handler->Setup("Player");
    std::vector<std::string> calls;
    // Reads the latch from inside the callback, which shows that it is raised before the callback
    // runs.
    handler->onStay = [&] { calls.push_back(handler->stay() ? "stay(raised)" : "stay(low)"); };
    handler->onStayTag = [&](Collider& c) { calls.push_back("stayTag:" + c.tag()); };
    handler->onExit = [&] { calls.push_back("exit"); };
    Collider* player = Visitor("Player");
    Collider* other = Visitor("Other");
    handler->OnTriggerStay(*player);
    // A second stay calls both callbacks again although the latch is already up, hence four
    // entries below.
    handler->OnTriggerStay(*player);
    handler->OnTriggerExit(*other); // rejected, but the latest collider
    EXPECT_EQ(calls,
              (std::vector<std::string>{"stay(raised)", "stayTag:Player", "stay(raised)", "stayTag:Player"}));
    EXPECT_TRUE(handler->stay());
    EXPECT_FALSE(handler->exit());
    EXPECT_FALSE(handler->enter());
    EXPECT_EQ(handler->triggeredCollider(), other);
    handler->ResetTriggerState();
    EXPECT_FALSE(handler->stay());
    EXPECT_EQ(handler->triggeredCollider(), nullptr);
    // Filter and callbacks survive the reset.
    handler->OnTriggerExit(*player);
    EXPECT_TRUE(handler->exit());
    EXPECT_EQ(calls.back(), "exit");
    // A destroyed collider reads as none.
    scene().Destroy(&player->sceneObject());
    // The exit just above made player the latest collider, so the null here comes from the
    // destruction and not from the earlier reset.
    EXPECT_EQ(handler->triggeredCollider(), nullptr);
}

TEST_F(TriggerHandlerTest, HearsThePhysicsLayer) {
    handler->Setup<game::PlayerView>();
    int entered = 0;
    handler->onEnter = [&] { ++entered; };
    Collider* ball = Visitor("Player", true);
    ball->sceneObject().AddComponent<Rigidbody>()->SetIsKinematic(true);
    ball->transform().SetPosition({5, 0, 0});
    // Stepping outside the volume first makes the later move an entry; three steps inside then
    // still count as one.
    Step(2, 0.02f);
    ball->transform().SetPosition({0.5f, 0, 0});
    Step(3, 0.02f);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(handler->stay());
    ball->transform().SetPosition({5, 0, 0});
    Step(1, 0.02f);
    EXPECT_TRUE(handler->exit());
}
