#pragma once

#include <vector>

#include "bus/Interfaces.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class BotSpawner;
class CharacterAnimationsController;
class CharacterInventory;
class LadderMove;
class LevelGenerator;
class SceneObject;
class Transform;
class VirtualCamera;

// Decides the race outcome. Every character calls SetWinner once when it stands on the cap: the
// first three walk to podium spots around the cap's centre, later finishers play a losing
// animation where they stand. A podium player still carrying ladders climbs the multiplier column
// one ladder per step; the ladders he had at the finish choose the coin multiplier. Coins, points
// and rating are paid once per finish, then the end screen opens after its delay. The placed
// ladders and effects are children of this object and go at the global destroy.
class FinishController : public Component,
                         public TARVListener,
                         public Assets::Scripts::Interfaces::ILoadingComplete,
                         public Assets::Scripts::Interfaces::IGlobalDestroy,
                         public Assets::Scripts::Interfaces::IRestartGame_ButtonClicked {
public:
    struct WinnerType {
        Ref<SceneObject> WinnerTransform;
        Ref<CharacterInventory> Inventory;
        Ref<CharacterAnimationsController> AnimatorController;
        bool IsMoveOnTop = false;
        Vector3 MovePos;
        bool IsNeedClimbOnMultipler = false;
        int TotalLadder = 0;
        int BonusLadder = 0;
    };

    Ref<VirtualCamera> _finishCamera;
    Ref<BotSpawner> _botSpawner;
    Ref<::LevelGenerator> _levelGenerator;
    Vector3 _cameraOffset;
    Ref<LadderMove> Player;

    const std::vector<WinnerType>& Winners() const { return _winners; }
    int PlayerPlace() const { return _playerPlace; }
    bool IsClimbing() const { return _isClimpPlayerOnTop; }

    void SubscribeCharactersWin();
    void SetWinner(Transform& winner, bool isPlayer);
    void PrepareEndRating(int moneyMultipler);

    void I_LoadingComplete(const TARVPayload& data) override;
    void I_GlobalDestroy(const TARVPayload& data) override;
    void I_RestartGame_ButtonClicked(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ILoadingComplete, Assets::Scripts::Interfaces::IGlobalDestroy,
                  Assets::Scripts::Interfaces::IRestartGame_ButtonClicked>(this);
    }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void PlaceLadderCopy(const Vector3& position, const Transform& like);
    void MultiplierStep(WinnerType& record, Transform& player);
    void EndClimb(const WinnerType& record);
    bool PodiumWalks();
    void TurnFinishCamera();

    int _playerContainer = -1;
    std::vector<WinnerType> _winners;
    int _playerPlace = 0;
    bool _isClimpPlayerOnTop = false;
    // One restart per level: further taps wait for the global destroy.
    bool _restartRequested = false;
};
