#pragma once

#include "bus/Interfaces.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class VirtualCamera;

// Puts a virtual camera's priority back to the value it had before its first frame at every
// global destroy, so a level's finish camera does not stay live into the next level.
class VirtualCameraRestartable : public Component,
                                 public TARVListener,
                                 public Assets::Scripts::Interfaces::IGlobalDestroy {
public:
    Ref<VirtualCamera> camera;
    int defaultPriority = 0;

    void I_GlobalDestroy(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::IGlobalDestroy>(this);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
