// What the page's browser test reads of the game to play it as a player does: where on the
// screen a piece of UI shows, so that it can tap it.
#include "core/Scene.h"
#include "runtime/Application.h"
#include "ui/RectTransform.h"

#include <cstdio>
#include <emscripten/emscripten.h>
#include <string>

/// Room for a name the page writes (UTF-8, zero-ended) to pass to rollpaint_ui_rect: the page
/// holds no allocator of the module's.
extern "C" EMSCRIPTEN_KEEPALIVE char* rollpaint_probe_name() {
    static char name[128];
    return name;
}

/// The screen rectangle of the first active UI object named `name` (pixels, origin
/// bottom-left) as JSON, {"x":..,"y":..,"width":..,"height":..}; "null" when none shows. The
/// text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rollpaint_ui_rect(const char* name) {
    static char text[160];
    std::snprintf(text, sizeof text, "null");
    engine::Application* app = engine::Application::Current();
    if (!app || !name) return text;
    for (engine::RectTransform* r : app->scene().FindAll<engine::RectTransform>())
        if (r->sceneObject().name() == name) {
            const engine::Rect rect = r->screenRect();
            std::snprintf(text, sizeof text, "{\"x\":%.1f,\"y\":%.1f,\"width\":%.1f,\"height\":%.1f}",
                          static_cast<double>(rect.x), static_cast<double>(rect.y),
                          static_cast<double>(rect.width), static_cast<double>(rect.height));
            break;
        }
    return text;
}
