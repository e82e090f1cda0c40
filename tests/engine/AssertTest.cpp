// The engine assert's handler: what it hears, that a returning handler lets the call go on,
// that null brings the default (which stops the program with the place and the message) back,
// and that a build without the checks does not even evaluate their conditions.
#include "core/Assert.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Heard {
    std::string condition, message, file;
    int line = 0;
    int calls = 0;
};
Heard heard;

void Listen(const char* condition, const char* message, const char* file, int line) {
    heard = {condition, message, file, line, heard.calls + 1};
}

/// Installs Listen for one test and puts back whatever was there.
class AssertTest : public ::testing::Test {
protected:
    AssertTest() : _previous(engine::SetAssertHandler(&Listen)) { heard = {}; }
    ~AssertTest() override { engine::SetAssertHandler(_previous); }

private:
    engine::AssertHandler _previous;
};

} // namespace

TEST_F(AssertTest, AnInstalledHandlerHearsTheConditionMessageFileAndLine) {
    int three = 3;
    const int line = __LINE__ + 1;
    ENGINE_ASSERT(1 + 1 == three, "two is not three");
    if (!engine::AssertsEnabled) {
        EXPECT_EQ(heard.calls, 0);
        return;
    }
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.condition, "1 + 1 == three");
    EXPECT_EQ(heard.message, "two is not three");
    EXPECT_NE(heard.file.find("AssertTest.cpp"), std::string::npos) << heard.file;
    EXPECT_EQ(heard.line, line);
    ENGINE_ASSERT(1 + 2 == three, "holds");
    EXPECT_EQ(heard.calls, 1); // a check that holds says nothing
}

TEST_F(AssertTest, AReturningHandlerLetsTheCallGoOnPastTheCheck) {
    int reached = 0;
    auto checked = [&reached](int value) {
        ENGINE_ASSERT(value > 0, "value must be positive");
        ++reached;
        return value * 2;
    };
    EXPECT_EQ(checked(-4), -8);
    EXPECT_EQ(checked(5), 10);
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(heard.calls, engine::AssertsEnabled ? 1 : 0);
}

TEST_F(AssertTest, ADisabledCheckDoesNotEvaluateItsCondition) {
    int evaluations = 0;
    ENGINE_ASSERT(++evaluations > 0, "counts");
    EXPECT_EQ(evaluations, engine::AssertsEnabled ? 1 : 0);
}

TEST_F(AssertTest, SettingReturnsThePreviousHandlerAndNullRestoresTheDefault) {
    EXPECT_EQ(engine::SetAssertHandler(nullptr), &Listen);
    engine::AssertHandler defaultHandler = engine::SetAssertHandler(&Listen);
    EXPECT_NE(defaultHandler, nullptr);
    EXPECT_NE(defaultHandler, &Listen);
    EXPECT_EQ(engine::SetAssertHandler(nullptr), &Listen);
    EXPECT_EQ(engine::SetAssertHandler(nullptr), defaultHandler);
#if GTEST_HAS_DEATH_TEST
    if (!engine::AssertsEnabled) return;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The default names the place, the message and the condition, then stops the program.
    EXPECT_DEATH(ENGINE_ASSERT(2 < 1, "order"), "\\[Assert\\] .*AssertTest\\.cpp:[0-9]+: order \\(2 < 1\\)");
#endif
}
