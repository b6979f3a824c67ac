#pragma once

#include <vector>

#include "bus/Interfaces.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class BotSpawner;
class LadderMove;
class LevelGenerator;
class SceneObject;
class StartGameTimer;

// The race start: places the crowd in front of the tower at loading and restart stage 3, points
// the start camera at the player when loading completes, and on the start button runs everyone to
// the foot of their column and plays the countdown. A bot climbs as soon as it arrives; the
// player when the countdown ends. One start per level: a second tap before the next level's crowd
// is placed is ignored.
class StartController : public Component,
                        public TARVListener,
                        public Assets::Scripts::Interfaces::ILoadingStage,
                        public Assets::Scripts::Interfaces::IRestartStage,
                        public Assets::Scripts::Interfaces::ILoadingComplete,
                        public Assets::Scripts::Interfaces::IStartGame_ButtonClicked {
public:
    // One runner on its way to the wall.
    struct CharacterType {
        Ref<LadderMove> Character;
        // The runner's object: it keeps moving for the frame in which the character dies.
        Ref<SceneObject> Body;
        bool IsMove = false;
        Vector3 MovePos;
        float _moveSpeed = 0;

        void StartMove(const Vector3& pos);
        void Move();
    };

    Ref<::LevelGenerator> LevelGenerator;
    Ref<BotSpawner> Spawner;
    Ref<LadderMove> Player;
    Ref<StartGameTimer> _startGameTimer;
    std::vector<CharacterType> characters;

    SceneObject* StartCamera() const { return _startTARVCamera.Get(); }
    bool IsMoveCharacters() const { return _isMoveCharacters; }
    bool IsStarted() const { return _isStarted; }

    // The foot of column horizontal at the height of its cell vertical.
    Vector3 GetLadderPosition(int horizontal, int vertical) const;
    Vector3 GetMiddleCapturedCellsPosition(const LadderMove& ladderMove) const;
    void PlaceBotsOnCircle();
    void StartGame();

    void I_LoadingStage(const TARVPayload& data) override;
    void I_RestartStage(const TARVPayload& data) override;
    void I_LoadingComplete(const TARVPayload& data) override;
    void I_StartGame_ButtonClicked(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ILoadingStage, Assets::Scripts::Interfaces::IRestartStage,
                  Assets::Scripts::Interfaces::ILoadingComplete,
                  Assets::Scripts::Interfaces::IStartGame_ButtonClicked>(this);
    }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Release();

    Ref<SceneObject> _startTARVCamera;
    bool _isMoveCharacters = false;
    bool _isStarted = false;
};
