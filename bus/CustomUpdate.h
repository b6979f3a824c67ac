#pragma once

#include "bus/TARV.h"
#include "platform/scene/Component.h"

namespace Assets::Scripts::Manager {

// Turns the frame callbacks into the bus events Update, FixedUpdate and LateUpdate, without
// payload, to the global listeners. Not registered on the bus itself.
class CustomUpdate : public Component {
protected:
    void Update() override { TARV::Emit(TARV::Events::Update); }
    void FixedUpdate() override { TARV::Emit(TARV::Events::FixedUpdate); }
    void LateUpdate() override { TARV::Emit(TARV::Events::LateUpdate); }
};

}  // namespace Assets::Scripts::Manager
