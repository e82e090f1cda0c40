// rollpaint: the game. Windowed by default; --headless runs on a virtual clock.
#include "AppOptions.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Time.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {
int RunHeadless(const AppOptions& o) {
    engine::Application app;
    if (!app.LoadScene(o.scene)) {
        std::fprintf(stderr, "rollpaint: cannot load the scene \"%s\" from %s\n", o.scene.c_str(),
                     engine::Resources::contentRoot().string().c_str());
        return 1;
    }
    int frames = o.frames >= 0 ? o.frames : AppOptions::DefaultHeadlessFrames;
    auto start = std::chrono::steady_clock::now();
    int ran = engine::HeadlessBackend::Run(app, frames);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    engine::Log::Info("[Headless] " + std::to_string(ran) + " frames, " + std::to_string(engine::Time::time()) +
                      " s of game time in " + std::to_string(static_cast<int>(ms)) + " ms");
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = AppOptions::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "rollpaint: %s\n%s", error.c_str(), AppOptions::Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(AppOptions::Usage(), stdout);
        return 0;
    }
    std::filesystem::path content = options->content.empty() ? ROLLPAINT_CONTENT_DIR : options->content;
    if (!std::filesystem::is_directory(content)) {
        std::fprintf(stderr, "rollpaint: the content folder %s does not exist\n", content.string().c_str());
        return 1;
    }
    engine::Resources::SetContentRoot(content);
    engine::Random::InitState(options->seed.value_or(static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count())));

    if (options->headless) return RunHeadless(*options);
    std::fprintf(stderr, "rollpaint: this build has no window yet; run with --headless\n");
    return 2;
}
