#pragma once
// What the scene asks of its routine scheduler (routines/RoutineScheduler, a layer above the
// core): ending an owner's routines and delayed calls when the owner is deactivated or goes.
// The scheduler is made on the first routine or delayed call (Scene::routines()).
namespace engine {

class Component;

class IRoutineHost {
public:
    virtual ~IRoutineHost() = default;
    virtual void StopAll(const Component* owner) = 0;
    virtual void CancelDelayed(const Component* owner) = 0;
};

} // namespace engine
