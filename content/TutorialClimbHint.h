#pragma once

#include "bus/Interfaces.h"
#include "bus/TARVListener.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class InGameRating;

// The first lesson of the tutorial level: when a new player's first race releases him, the finger
// hint holds the up arrow until he has climbed RowsToLearn rows; then it goes and the tutorial
// stage moves on, so later races show it no more. The race's end and every global destroy take it
// away as well. The hint's overlay is asked of the factory the first time it is needed.
class TutorialClimbHint : public Component,
                          public TARVListener,
                          public Assets::Scripts::Interfaces::ISetCameraTargetController,
                          public Assets::Scripts::Interfaces::IGlobalDestroy {
public:
    Ref<InGameRating> Placing;
    int RowsToLearn = 2;

    // A new player in the tutorial level who has not learnt to climb yet.
    static bool IsWanted();
    bool IsShown() const { return _shown; }

    void I_SetCameraTargetController(const TARVPayload& data) override;
    void I_GlobalDestroy(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Show();
    void Hide();

    bool _shown = false;
    int _startRow = 0;
};
