#pragma once

#include "bus/Interfaces.h"
#include "platform/scene/Component.h"

namespace Assets::Scripts::Manager {

using namespace Assets::Scripts::Interfaces;

// Base of the scene managers that take part in the level's stage lifecycle. Registers on the bus
// when created and leaves it when destroyed; a derived manager that overrides Awake or OnDestroy
// calls the base. Each stage handler does nothing here.
class TARVManager : public Component,
                    public TARVListener,
                    public ILoadingStage,
                    public IRestartStage,
                    public ILoadingComplete,
                    public IGlobalDestroy {
public:
    void I_LoadingStage(const TARVPayload& data) override { (void)data; }
    void I_RestartStage(const TARVPayload& data) override { (void)data; }
    void I_LoadingComplete(const TARVPayload& data) override { (void)data; }
    void I_GlobalDestroy(const TARVPayload& data) override { (void)data; }

    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<ILoadingStage, IRestartStage, ILoadingComplete, IGlobalDestroy>(this);
    }

protected:
    void Awake() override { TARV::AddAllInterfaceListeners(*this); }
    void OnDestroy() override { TARV::RemoveAllInterfaceListeners(*this); }
};

}  // namespace Assets::Scripts::Manager
