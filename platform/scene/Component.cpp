/*
 * Forwards a component's queries and routine calls to the object and scene that hold it, and keeps
 * its enabled state in step with the OnEnable and OnDisable hooks. Routines are started with the
 * component itself as owner, which is what lets StopAllRoutines find them again. These calls go
 * through _object, so they need a component already attached to one.
 */
#include "platform/scene/Component.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

Transform& Component::GetTransform() const {
    return _object->GetTransform();
}

Scene& Component::GetScene() const {
    return _object->GetScene();
}

const std::string& Component::Name() const {
    return _object->Name;
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    // The flag is stored before any hook runs, so a hook that reads IsEnabled sees the new value.
    _enabled = enabled;
    if (enabled) {
        // Visits that found the component disabled marked its entries dormant, so enabling must
        // clear those marks. Disabling needs no such call, because the next visit fails its own
        // test.
        _object->GetScene().Rouse(*this);
    }
    if (!_awoken || !_object->ActiveInHierarchy()) {
        return;
    }
    // _enableDelivered keeps the two hooks paired: OnDisable runs here only if an OnEnable came
    // before it.
    if (enabled && !_enableDelivered) {
        _enableDelivered = true;
        OnEnable();
    } else if (!enabled && _enableDelivered) {
        _enableDelivered = false;
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _object->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_object->ActiveInHierarchy()) {
        Log::Warning("A routine was not started because the object \"" + _object->Name +
                     "\" is inactive; activate it before starting routines on it");
        return {};
    }
    return GetScene().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
    GetScene().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    GetScene().Routines().StopAll(this);
}
