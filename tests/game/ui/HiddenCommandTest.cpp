#include "perf/HiddenCommand.h"
#include "core/Screen.h"
#include "engine/ui/UiTestKit.h"

using namespace engine;
using game::HiddenCommand;

class HiddenCommandTest : public GameTest {
protected:
    HiddenCommand* Make(const std::string& password) {
        SceneObject* o = scene().CreateObject("Hidden", nullptr);
        o->SetActive(false); // the scene sets the password before the command wakes
        auto* h = o->AddComponent<HiddenCommand>();
        h->password = password;
        h->onMatch = [this] { ++matches; };
        o->SetActive(true);
        return h;
    }
    /// One press of one frame's length at `p`, on a frame of its own.
    void Tap(Vec2 p, int finger = 0) {
        uitest::Press(finger, p);
        Step();
        uitest::Release(finger);
        Step();
    }
    /// The centre of the cell of digit d on a 1080 x 1920 screen.
    static Vec2 Cell(int d) {
        int column = (d - 1) % 3, row = (d - 1) / 3;
        return {180.0f + 360.0f * static_cast<float>(column), 320.0f + 640.0f * static_cast<float>(row)};
    }

    int matches = 0;
};

TEST_F(HiddenCommandTest, EachPressEntersTheDigitOfItsGridCell) {
    HiddenCommand* h = Make("1111");
    EXPECT_EQ(h->word(), "    ");
    struct Case {
        Vec2 p;
        char digit; // 0: outside the grid
    };
    const Case cases[] = {
        {{100, 100}, '1'}, {{540, 960}, '5'}, {{1000, 1900}, '9'}, {{1080, 500}, 0},
        {{0, 1919}, '7'},  {{359, 0}, '1'},   {{360, 0}, '2'},     {{719, 639}, '2'},
        {{720, 640}, '6'}, {{-1, 100}, 0},    {{100, 1920}, 0},
    };
    for (const Case& c : cases) {
        std::string before = h->word();
        Tap(c.p);
        std::string expected = c.digit ? before.substr(1) + c.digit : before;
        EXPECT_EQ(h->word(), expected) << c.p.x << ", " << c.p.y;
    }
    EXPECT_EQ(matches, 0);
}

TEST_F(HiddenCommandTest, TheLastDigitsMatchInASlidingWindowAgainAndAgain) {
    Make("1397");
    for (int d : {5, 1, 3, 9}) // what comes before the password does not matter
        Tap(Cell(d));
    EXPECT_EQ(matches, 0);
    Tap(Cell(7));
    EXPECT_EQ(matches, 1);     // on the last digit
    for (int d : {1, 3, 2, 7}) // a wrong press spoils its windows
        Tap(Cell(d));
    EXPECT_EQ(matches, 1);
    for (int d : {1, 3, 9, 7})
        Tap(Cell(d));
    EXPECT_EQ(matches, 2);
}

TEST_F(HiddenCommandTest, ARepeatedDigitPasswordMatchesOnEveryFurtherPress) {
    HiddenCommand* h = Make("55");
    Tap(Cell(5));
    EXPECT_EQ(matches, 0);
    Tap(Cell(5));
    Tap(Cell(5));
    Tap(Cell(5));
    EXPECT_EQ(matches, 3);
    EXPECT_EQ(h->word(), "55"); // a match leaves the window as it is
}

TEST_F(HiddenCommandTest, AHeldFingerEntersOneDigitAtItsPositionInTheFrameAfterThePress) {
    HiddenCommand* h = Make("123");
    uitest::Press(0, Cell(1));
    Step(); // the press frame: not yet
    EXPECT_EQ(h->word(), "   ");
    uitest::Move(0, Cell(2)); // dragged before the next frame
    Step();
    EXPECT_EQ(h->word(), "  2");
    Step(30); // held: nothing more
    uitest::Move(0, Cell(3));
    Step(5);
    uitest::Release(0);
    Step();
    EXPECT_EQ(h->word(), "  2");
    Step();
    EXPECT_EQ(h->word(), "  2");
}

TEST_F(HiddenCommandTest, AFingerPressedAndReleasedInOneFrameEntersNothing) {
    // The release is handled before the command is asked again: it never sees the press.
    HiddenCommand* h = Make("1");
    uitest::Press(0, Cell(1));
    uitest::Release(0);
    Step(3);
    EXPECT_EQ(h->word(), " ");
    EXPECT_EQ(matches, 0);
}

TEST_F(HiddenCommandTest, ItNeverTakesAnEventFromTheUi) {
    Canvas* canvas = uitest::MakeCanvas(scene());
    SceneObject* target = uitest::MakeTarget(scene(), &canvas->sceneObject(), "Below", uitest::FullScreen());
    auto* button = target->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&clicks] { ++clicks; });
    HiddenCommand* h = Make("5");
    Tap(Cell(5));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(h->eventCamera(), nullptr);
}

TEST_F(HiddenCommandTest, AnEmptyPasswordIsReportedOnceAndNeverMatches) {
    HiddenCommand* h = Make("");
    for (int d = 1; d <= 9; ++d)
        Tap(Cell(d));
    EXPECT_EQ(matches, 0);
    EXPECT_EQ(h->word(), "");
    auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("[HiddenCommand]"), std::string::npos);
    EXPECT_NE(errors[0].find("password is empty"), std::string::npos);
}
