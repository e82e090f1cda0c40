#include "RoutineScheduler.h"

#include "core/Assert.h"
#include "core/Component.h"
#include "core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Frame times accumulate in float steps; a wait that is due within this margin is due.
constexpr double TimeEpsilon = 1e-4;
} // namespace

bool RoutineHandle::IsRunning() const {
    return _state && !_state->done;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : _running)
        Finish(*s);
}

void RoutineScheduler::Finish(RoutineState& state) {
    state.done = true;
    if (!state.stepping) {
        // Innermost first, so no frame is destroyed while a frame it waits on still lives.
        while (!state.stack.empty())
            state.stack.pop_back();
        state.wait = std::monostate{};
    }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    ENGINE_ASSERT(owner != nullptr, "a routine starts on a component");
    ENGINE_ASSERT(!routine.IsValid() || !routine.IsDone(),
                  "a routine that has run to its end cannot start again");
    // Run states and their stacks come from the routine pool, as the frames do.
    auto state = std::allocate_shared<RoutineState>(FramePoolAllocator<RoutineState>());
    state->owner = owner;
    if (!routine.IsValid()) {
        state->done = true;
        return RoutineHandle(state);
    }
    state->stack.push_back(std::move(routine));
    _running.push_back(state);
    Step(*state);
    return RoutineHandle(state);
}

void RoutineScheduler::Reserve(std::size_t routines) {
    if (_running.capacity() < routines) _running.reserve(routines);
    FramePool::ReserveBlocks(ReservedBlockBytes, routines * BlocksPerRoutine);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (RoutineState* s = handle.state()) Finish(*s);
}

void RoutineScheduler::StopAll(const Component* owner) {
    // Stopping can destroy frames whose locals stop other routines: iterate by index.
    for (size_t i = 0; i < _running.size(); ++i) {
        RoutineState& s = *_running[i];
        if (!s.done && (s.owner.get() == owner || !s.owner)) Finish(s);
    }
}

void RoutineScheduler::CallDelayed(Component* owner, float delay, std::function<void()> call) {
    ENGINE_ASSERT(owner != nullptr, "a delayed call belongs to a component");
    ENGINE_ASSERT(!std::isnan(delay), "CallDelayed: the delay is not a number");
    _delayed.push_back({Ref<Component>(owner), Time::timeAsDouble() + delay, std::move(call)});
}

void RoutineScheduler::CancelDelayed(const Component* owner) {
    std::erase_if(_delayed, [owner](const DelayedCall& d) { return d.owner.get() == owner; });
}

void RoutineScheduler::Step(RoutineState& state) {
    state.stepping = true;
    while (!state.done) {
        Routine& top = state.stack.back();
        bool more = top.MoveNext();
        if (state.done) break;
        if (!more) {
            // A finished nested routine hands control back to its parent in the same step.
            state.stack.pop_back();
            if (state.stack.empty()) {
                state.done = true;
                break;
            }
            continue;
        }
        Yield y = state.stack.back().TakeCurrent();
        if (auto* child = std::get_if<Routine>(&y)) {
            // A yielded routine starts at once.
            if (child->IsValid()) state.stack.push_back(std::move(*child));
            continue;
        }
        if (auto* h = std::get_if<RoutineHandle>(&y))
            ENGINE_ASSERT(h->state() != &state, "a routine waits on its own handle: it would never resume");
        state.yieldFrame = Time::frameCount();
        if (auto* w = std::get_if<WaitForSeconds>(&y)) state.resumeAt = Time::timeAsDouble() + w->seconds;
        if (auto* w = std::get_if<WaitForSecondsRealtime>(&y))
            state.resumeAt = Time::unscaledTimeAsDouble() + w->seconds;
        state.wait = std::move(y);
        break;
    }
    state.stepping = false;
    if (state.done) Finish(state);
}

bool RoutineScheduler::IsReady(RoutineState& state) const {
    if (Time::frameCount() <= state.yieldFrame) return false;
    return std::visit(
        [&](auto& w) -> bool {
            using W = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<W, WaitForSeconds>)
                return Time::timeAsDouble() + TimeEpsilon >= state.resumeAt;
            else if constexpr (std::is_same_v<W, WaitForSecondsRealtime>)
                return Time::unscaledTimeAsDouble() + TimeEpsilon >= state.resumeAt;
            else if constexpr (std::is_same_v<W, WaitUntil>)
                return !w.condition || w.condition();
            else if constexpr (std::is_same_v<W, WaitWhile>)
                return !w.condition || !w.condition();
            else if constexpr (std::is_same_v<W, RoutineHandle>)
                return w.IsDone();
            else
                return true;
        },
        state.wait);
}

void RoutineScheduler::Tick() {
    // Routines started during this pass already ran their first step: only those present at
    // the start are resumed.
    size_t count = _running.size();
    for (size_t i = 0; i < count; ++i) {
        // _running may grow (and move) meanwhile, but it owns every state until the pass ends.
        RoutineState* s = _running[i].get();
        if (s->done) continue;
        if (!s->owner) {
            Finish(*s);
            continue;
        }
        if (IsReady(*s)) Step(*s);
    }
    std::erase_if(_running, [](const std::shared_ptr<RoutineState>& s) { return s->done && !s->stepping; });

    // Delayed calls that are due, in the order they were made; new ones wait for the next pass.
    if (!_delayed.empty()) {
        double now = Time::timeAsDouble() + TimeEpsilon;
        // Taken out of the member first: a call may come back into the scheduler.
        std::vector<DelayedCall> due = std::move(_due);
        size_t kept = 0;
        for (size_t i = 0; i < _delayed.size(); ++i) {
            DelayedCall& d = _delayed[i];
            if (d.due > now && d.owner) {
                if (kept != i) _delayed[kept] = std::move(d);
                ++kept;
            } else {
                due.push_back(std::move(d));
            }
        }
        _delayed.erase(_delayed.begin() + static_cast<std::ptrdiff_t>(kept), _delayed.end());
        for (auto& d : due)
            if (d.owner && d.call) d.call();
        due.clear();
        _due = std::move(due);
    }
}

size_t RoutineScheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(
        _running.begin(), _running.end(), [](const std::shared_ptr<RoutineState>& s) { return !s->done; }));
}

} // namespace engine
