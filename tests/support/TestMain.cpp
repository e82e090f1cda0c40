// Every test binary starts with a quiet console, and every test with an engine context of its
// own, current and reading the repository's content folder: a test that builds on the engine
// without an application (or before its fixture's application exists) has a real run to use,
// and nothing one test leaves in it reaches the next.
#include "core/Log.h"
#include "core/ScopedContext.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class FreshContextPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        _context = std::make_unique<engine::ScopedContext>();
        engine::Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { _context.reset(); }

    std::unique_ptr<engine::ScopedContext> _context;
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetConsoleEnabled(false);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshContextPerTest);
    return RUN_ALL_TESTS();
}
