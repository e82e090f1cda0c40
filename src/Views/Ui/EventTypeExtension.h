/*
 * Names the kinds of pointer event and offers compile-time tests, each true for exactly one kind,
 * so None fails them all.
 */
#pragma once
// The kinds of pointer event ScreenInput records, and one test per kind.
#include <cstdint>

namespace game {

// None is the default kind of a ScreenInput record, which is how a reader tells the empty record
// from a real event.
enum class EventType : int32_t {
    None = 0,
    BeginDrag = 1,
    Drag = 2,
    EndDrag = 3,
    PointerClick = 4,
    PointerDown = 5,
    PointerUp = 6,
};

struct EventTypeExtension {
    static constexpr bool IsBeginDrag(EventType t) { return t == EventType::BeginDrag; }
    static constexpr bool IsDrag(EventType t) { return t == EventType::Drag; }
    static constexpr bool IsEndDrag(EventType t) { return t == EventType::EndDrag; }
    static constexpr bool IsPointerClick(EventType t) { return t == EventType::PointerClick; }
    static constexpr bool IsPointerDown(EventType t) { return t == EventType::PointerDown; }
    static constexpr bool IsPointerUp(EventType t) { return t == EventType::PointerUp; }
};

} // namespace game
