#include "ReplayWindowEvents.h"

#include "runtime/Application.h"

#include <SDL.h>

void PumpReplayWindowEvents(engine::Application& app, int& width, int& height) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) app.Quit();
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_GL_GetDrawableSize(window, &width, &height);
}
