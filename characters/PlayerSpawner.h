#pragma once

#include "bus/Interfaces.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class FinishController;
class InGameRating;
class LevelGenerator;
class SceneObject;
class StartController;
class VirtualCamera;

// Creates the player's character under its own object at loading and restart stage 1 and hands it
// to the start, the finish, the live placing and the gameplay camera; the global destroy removes
// it. The character keeps grid position (0, 0): column 0, which no bot takes.
class PlayerSpawner : public Component,
                      public TARVListener,
                      public Assets::Scripts::Interfaces::ILoadingStage,
                      public Assets::Scripts::Interfaces::IRestartStage,
                      public Assets::Scripts::Interfaces::IGlobalDestroy {
public:
    Ref<StartController> _startController;
    Ref<FinishController> _finishController;
    Ref<VirtualCamera> _playerCamera;
    Ref<LevelGenerator> _levelGenerator;
    Ref<SceneObject> _ladderParent;
    Ref<InGameRating> rating;

    void SetupPlayer();

    void I_LoadingStage(const TARVPayload& data) override;
    void I_RestartStage(const TARVPayload& data) override;
    void I_GlobalDestroy(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ILoadingStage, Assets::Scripts::Interfaces::IRestartStage,
                  Assets::Scripts::Interfaces::IGlobalDestroy>(this);
    }

protected:
    void Awake() override;
    void OnDestroy() override;
};
