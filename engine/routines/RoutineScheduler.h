#pragma once
// Runs routines on their owning components once per frame, and delayed calls.
#include "FramePool.h"
#include "Routine.h"
#include "core/Ref.h"
#include "core/RoutineHost.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;

/// What a running routine is waiting for.
struct RoutineState {
    Ref<Component> owner;
    std::vector<Routine, FramePoolAllocator<Routine>>
        stack;               // the routine and the nested routines it is waiting on
    Yield wait;              // the latest yield of the top of the stack
    double resumeAt = 0.0;   // for timed waits, in the clock the wait uses
    uint64_t yieldFrame = 0; // the frame of the latest yield: no wait ends in that frame
    bool stepping = false;
    bool done = false;
};

class RoutineScheduler final : public IRoutineHost {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler() override;

    /// Starts `routine` on `owner` and runs its first step at once.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner) override;
    /// Runs `call` after `delay` seconds of scaled game time, unless `owner` is destroyed first.
    void CallDelayed(Component* owner, float delay, std::function<void()> call);
    void CancelDelayed(const Component* owner) override;

    /// Blocks of the routine pool each routine of Reserve may hold at once (its run state, its
    /// stack and nested frames), and the size they are reserved in: the game's frames fit it.
    static constexpr std::size_t BlocksPerRoutine = 5;
    static constexpr std::size_t ReservedBlockBytes = 256;
    /// Room for `routines` routines running at once, taken at a level's load so that its play
    /// starts routines without allocating: the running list, and blocks in the routine pool.
    void Reserve(std::size_t routines);

    /// The frame phase: resumes every routine whose wait is over, then runs due delayed calls.
    void Tick();

    size_t runningCount() const;

private:
    struct DelayedCall {
        Ref<Component> owner;
        double due;
        std::function<void()> call;
    };

    void Step(RoutineState& state);
    bool IsReady(RoutineState& state) const;
    static void Finish(RoutineState& state);

    std::vector<std::shared_ptr<RoutineState>> _running;
    std::vector<DelayedCall> _delayed;
    std::vector<DelayedCall> _due; // the delayed calls of this pass, kept for its capacity
};

} // namespace engine
