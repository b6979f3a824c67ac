/*
 * A bus-driven component that keeps no state of its own: the heading lives in the object's
 * transform, and a direction message replaces it.
 */
#pragma once

#include "bus/Interfaces.h"
#include "platform/scene/Component.h"

// Turns the object against the direction the player is told to look in.
class LoockAtPlayer : public Component,
                      public TARVListener,
                      public Assets::Scripts::Interfaces::ISetPlayerDirectionToLoock,
                      public Assets::Scripts::Interfaces::IGlobalDestroy {
public:
    void I_SetPlayerDirectionToLoock(const TARVPayload& data) override;
    // Leaves the heading as it is, so it carries over until the next direction message.
    void I_GlobalDestroy(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ISetPlayerDirectionToLoock,
                  Assets::Scripts::Interfaces::IGlobalDestroy>(this);
    }

protected:
    void Awake() override;
    void OnDestroy() override;
};
