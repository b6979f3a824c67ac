#pragma once

#include "bus/Interfaces.h"
#include "platform/scene/Component.h"

namespace Assets::Scripts::Manager {

// Writes each analytics request of the bus as one line of the diagnostic log:
// "Anal type: <Type>, params: <name>: <value>,..." with only the values present. Registers on the
// bus when created and leaves it when destroyed.
class AnalyticsManager : public Component,
                         public TARVListener,
                         public Assets::Scripts::Interfaces::IAnalyticsSend {
public:
    // Destroys this component at the end of the frame.
    void Dispose();

    // Anything but an AnalyticsSend_Message is logged as an invalid cast and ignored.
    void I_AnalyticsSend(const TARVPayload& payload) override;

    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::IAnalyticsSend>(this);
    }

protected:
    void Awake() override { TARV::AddAllInterfaceListeners(*this); }
    void OnDestroy() override { TARV::RemoveAllInterfaceListeners(*this); }
};

}  // namespace Assets::Scripts::Manager
