/*
 * Calls RunFrame with one constant delta until the count is reached or a quit is requested.
 */
#include "HeadlessBackend.h"

#include "Application.h"

namespace engine {

int HeadlessBackend::Run(Application& app, int frames, float frameSeconds) {
    int ran = 0;
    // Quit is tested before each frame, so the frame that requests it still completes and counts.
    for (; ran < frames && !app.quitRequested(); ++ran)
        app.RunFrame(frameSeconds);
    return ran;
}

} // namespace engine
