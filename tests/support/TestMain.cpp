// Every test binary starts with a quiet console and the repository's content folder.
#include "core/Log.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetConsoleEnabled(false);
    engine::Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
    return RUN_ALL_TESTS();
}
