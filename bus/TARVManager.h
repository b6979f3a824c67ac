#pragma once

#include "bus/Interfaces.h"
#include "platform/scene/Component.h"

namespace Assets::Scripts::Manager {

// Base of the scene managers that take part in the level's stage lifecycle. Registers on the bus
// when created and leaves it when destroyed; a derived manager that overrides Awake or OnDestroy
// calls the base. Each stage handler does nothing here.
class TARVManager : public Component,
                    public TARVListener,
                    public Assets::Scripts::Interfaces::ILoadingStage,
                    public Assets::Scripts::Interfaces::IRestartStage,
                    public Assets::Scripts::Interfaces::ILoadingComplete,
                    public Assets::Scripts::Interfaces::IGlobalDestroy {
public:
    void I_LoadingStage(const TARVPayload& data) override { (void)data; }
    void I_RestartStage(const TARVPayload& data) override { (void)data; }
    void I_LoadingComplete(const TARVPayload& data) override { (void)data; }
    void I_GlobalDestroy(const TARVPayload& data) override { (void)data; }

    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ILoadingStage, Assets::Scripts::Interfaces::IRestartStage,
                  Assets::Scripts::Interfaces::ILoadingComplete, Assets::Scripts::Interfaces::IGlobalDestroy>(
            this);
    }

protected:
    void Awake() override { TARV::AddAllInterfaceListeners(*this); }
    void OnDestroy() override { TARV::RemoveAllInterfaceListeners(*this); }
};

}  // namespace Assets::Scripts::Manager
