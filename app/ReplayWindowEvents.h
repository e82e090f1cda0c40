#pragma once
// The window's events while it shows a replay: closing it or Escape ends the showing; nothing
// else reaches the game, which plays the replay's own input, pauses and screen size.
namespace engine {
class Application;
}

/// Handles every pending event of the current GL window; its drawable size in pixels goes to
/// `width` and `height`.
void PumpReplayWindowEvents(engine::Application& app, int& width, int& height);
