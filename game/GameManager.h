#pragma once

#include <memory>
#include <vector>

#include "bus/Interfaces.h"
#include "platform/device/Progression.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

// Drives the game's life: creates the screens and managers, runs the loading routine once and the
// restart routine after every level, keeps the pause flag, schedules the reminder notification
// when the app goes to the background, and reports progression. The level is built by the level
// components, on the stage numbers it announces. The factory must be registered before this
// component wakes (it creates the screens then).
class GameManager : public Component,
                    public TARVListener,
                    public Assets::Scripts::Interfaces::IPlayerFail,
                    public Assets::Scripts::Interfaces::IGamePause,
                    public Assets::Scripts::Interfaces::IRestartGame,
                    public Assets::Scripts::Interfaces::IPlayerCompleteLevel,
                    public Assets::Scripts::Interfaces::IContinueGameAfterFail,
                    public Assets::Scripts::Interfaces::IStartGame_ButtonClicked {
public:
    struct UIInstantiate {
        UIInstantiate(TARV::Events event, TARV::Entity entity, bool active)
            : Event(event), Entity(entity), Active(active) {}
        TARV::Events Event;
        TARV::Entity Entity;
        bool Active;
    };

    // Timers that do not ignore pause wait while it is set.
    static inline bool GamePause = false;
    // Seconds from going to the background to the reminder.
    static constexpr long ReminderDelaySeconds = 24 * 60 * 60;

    std::vector<UIInstantiate> _UIToInstantiate = {
        {TARV::Events::UIMainScreen, TARV::Entity::UIMainScreen, false},
        {TARV::Events::UIHUDScreen, TARV::Entity::UIHUDScreen, false},
        {TARV::Events::UIEndScreen, TARV::Entity::UIEndScreen, false},
        {TARV::Events::UIFailScreen, TARV::Entity::UIFailScreen, false},
        {TARV::Events::UITitleScreen, TARV::Entity::UITitleScreen, true},
        {TARV::Events::UISimpleLoadingScreen, TARV::Entity::UISimpleLoadingScreen, true},
    };
    std::vector<TARV::Events> _managersToInstantiate = {TARV::Events::CreateInputManager,
                                                        TARV::Events::CreateTimerManager,
                                                        TARV::Events::CreateAnalyticsManager};
    int _loadingStageCount = 10;

    void I_PlayerFail(const TARVPayload& data) override;
    void I_GamePause(const TARVPayload& data) override;
    void I_RestartGame(const TARVPayload& data) override;
    void I_PlayerCompleteLevel(const TARVPayload& data) override;
    void I_ContinueGameAfterFail(const TARVPayload& data) override;
    void I_StartGame_ButtonClicked(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

    bool PlayerFailed() const { return _playerFail; }
    bool IsRestarting() const { return _isRestarting; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    Routine LoadingRoutine();
    Routine RestartRoutine();
    void EmitProgress(float progress);

    bool _playerFail = false;
    bool _isRestarting = false;
    std::shared_ptr<Progression::Level> _analyticLevel;
    // The level whose race was started last; -1 once a restart has used it.
    int _startedLevel = -1;
};
