/*
 * Runs the game from start-up through level after level, as routines that announce numbered stages
 * on the bus and yield a frame after each. Awake asks for the screens, Start registers the
 * listeners and begins LoadingRoutine, and an accepted restart request begins RestartRoutine. The
 * handlers and the routines share _playerFail, which decides what a restart does with the resource
 * transaction, _isRestarting, which holds off a second restart, and _startedLevel, the level a win
 * counts from. The level number itself lives in the player record.
 */
#include "game/GameManager.h"

#include <algorithm>
#include "bus/TarvWrapper.h"
#include "game/DataManager.h"
#include "game/DifficultyManager.h"
#include "messages/FlowMessages.h"
#include "messages/GameDataMessages.h"
#include "outcome/ResourceManager.h"
#include "platform/core/Random.h"
#include "platform/core/Saturating.h"
#include "platform/core/Time.h"
#include "platform/device/Notifications.h"
#include "services/AudioData.h"
#include "services/TutorialManager.h"

using namespace Assets::Scripts::Interfaces;

using Assets::Scripts::Manager::ResourceManager;
using Assets::Scripts::Utils::TarvWrapper;
using Assets::Scripts::Utils::TutorialManager;

namespace {

// Registering the channel and scheduling on it must use the same id, hence the one constant.
const char* const kChannelId = "Rungway";

// Falls back to 1, the lowest level a record is held to, while no player record is loaded.
int CurrentLevel() {
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    return record ? record->CurrentLevel : 1;
}

// Level starts and continues leave all and earned empty; a completed level fills both.
void SendAnalytics(AnalyticsType type, std::optional<int> all = std::nullopt,
                   std::optional<int> earned = std::nullopt) {
    TARV::Emit(TARV::Events::AnalyticsSend,
               std::make_shared<AnalyticsSend_Message>(type, CurrentLevel(), all, earned));
}

}  // namespace

void GameManager::GetInterfaceListeners(TARVListenerTable& table) {
    table.Add<IPlayerFail, IGamePause, IRestartGame, IPlayerCompleteLevel, IContinueGameAfterFail,
              IStartGame_ButtonClicked>(this);
}

void GameManager::Awake() {
    Time::SetTargetFrameRate(30);
    // A slow machine's long frames play as steps of the game's own frame, so a race goes the same.
    Time::SetMaximumStepTime(1.0f / 30.0f);
    Notifications::RegisterChannel({kChannelId, "Default Channel", 3, "Generic notifications"});
    Notifications::CancelAll();
    for (const UIInstantiate& ui : _UIToInstantiate) {
        // The event goes first, as it asks for the screen that SetActive then shows or hides.
        TARV::Emit(ui.Event);
        TarvWrapper::SetActive(ui.Entity, ui.Active);
    }
}

void GameManager::Start() {
    // Listening begins before the routine is started, so messages sent during loading can reach
    // the handlers.
    TARV::AddAllInterfaceListeners(*this);
    StartRoutine(LoadingRoutine());
}

void GameManager::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void GameManager::EmitProgress(float progress) {
    TARV::Emit(TARV::Events::UpdateLoadingProgress,
               std::make_shared<UpdateLoadingProgress_Message>(progress));
}

Routine GameManager::LoadingRoutine() {
    GamePause = true;
    TarvWrapper::ChangeUIStateWithoutPreloadScreen(TARV::Entity::UITitleScreen);
    DataManager::Init();
    // Polls once a frame with no time limit: without a player record, loading stays here and no
    // later step runs.
    while (!DataManager::PlayerData()) {
        co_await NextFrame{};
    }
    ResourceManager::Init();
    co_await NextFrame{};
    AudioData::Initialize();
    co_await NextFrame{};
    TutorialManager::Init();
    co_await NextFrame{};
    for (TARV::Events manager : _managersToInstantiate) {
        TARV::Emit(manager);
        co_await NextFrame{};
    }
    // The sizes must be in the record before stage 0 goes out, or the stages would run with the
    // numbers saved from an earlier level.
    Assets::Scripts::Manager::DifficultyManager::RecalculateGameDifficulty();
    co_await NextFrame{};
    co_await WaitSeconds{1.0f};
    for (int stage = 0; stage < _loadingStageCount; ++stage) {
        TARV::Emit(std::make_shared<LoadingStage_Message>(stage));
        // The casts keep the fraction, which integer division would cut to 0. With the default 10
        // stages the loop reports 0.0 to 0.9, and the call after it reports 1.
        EmitProgress(static_cast<float>(stage) / static_cast<float>(_loadingStageCount));
        co_await NextFrame{};
    }
    EmitProgress(1.0f);
    TarvWrapper::ChangeUIState(TARV::Entity::UIMainScreen, {std::make_shared<LoadingComplete_Message>()});
    SendAnalytics(AnalyticsType::StartLevel);
}

Routine GameManager::RestartRoutine() {
    GamePause = true;
    TarvWrapper::ChangeUIStateWithoutPreloadScreen(TARV::Entity::UITitleScreen);
    co_await NextFrame{};
    // With its record: handlers that check the payload's type (the bot spawner) tear down too.
    TARV::Emit(TARV::Events::GlobalDestroy, std::make_shared<GlobalDestroy_Message>());
    co_await NextFrame{};
    // The flag still holds the outcome of the race just ended. It is cleared only after the
    // stages, so nothing may reset it before this test.
    if (_playerFail) {
        ResourceManager::DiscardTransaction();
    } else {
        ResourceManager::CompleteTransaction();
    }
    co_await NextFrame{};
    Assets::Scripts::Manager::DifficultyManager::RecalculateGameDifficulty();
    for (int stage = 0; stage < _loadingStageCount; ++stage) {
        TARV::Emit(std::make_shared<RestartStage_Message>(stage));
        EmitProgress(static_cast<float>(stage) / static_cast<float>(_loadingStageCount));
        co_await NextFrame{};
    }
    co_await NextFrame{};
    TarvWrapper::ChangeUIState(TARV::Entity::UIMainScreen, {std::make_shared<LoadingComplete_Message>()});
    _playerFail = false;
    // Released only after the last stage, so a restart request that comes during the rebuild is
    // dropped.
    _isRestarting = false;
    SendAnalytics(AnalyticsType::StartLevel);
}

void GameManager::I_StartGame_ButtonClicked(const TARVPayload&) {
    // Noted at the start of the race, because the record's level may be raised before the restart
    // looks at it.
    _startedLevel = CurrentLevel();
    _analyticLevel = Progression::GetLevel(CurrentLevel());
    _analyticLevel->Start();
}

void GameManager::I_RestartGame(const TARVPayload& data) {
    // A second cover event before the level is rebuilt would raise the level twice and build
    // stage 1 twice over.
    if (_isRestarting) {
        return;
    }
    _isRestarting = true;
    // A request without this message still rebuilds the level, but changes neither the level
    // number nor the progression.
    if (auto* message = PayloadAs<RestartGame_Message>(data)) {
        if (message->IsCompleteLevel) {
            if (_analyticLevel) {
                _analyticLevel->Complete();
            }
            // One level up from the one played. The finish may already have raised and saved it
            // when it paid the win; it is not raised twice. Saturating: a level read from an
            // edited file may sit at the top of the int range.
            if (PlayerSaveDataObject* record = DataManager::PlayerData()) {
                // With level 7 played, a record still at 7 goes to 8, and one already at 8 stays
                // at 8 through the max. A _startedLevel of -1 means no race start was noted, so
                // the record's own level counts as the played one.
                const int played = _startedLevel >= 0 ? _startedLevel : record->CurrentLevel;
                record->CurrentLevel = std::max(record->CurrentLevel, SaturatingAdd(played, 1));
            }
        } else if (_analyticLevel) {
            _analyticLevel->Failed();
        }
    }
    // Unset again, so that the next restart cannot count from a race already settled.
    _startedLevel = -1;
    StartRoutine(RestartRoutine());
}

void GameManager::I_PlayerFail(const TARVPayload&) {
    // Set before anything is emitted: a tutorial failure asks for the restart right here, and
    // RestartRoutine takes this flag as the outcome.
    _playerFail = true;
    TARV::Emit(std::make_shared<GamePause_Message>(true));
    if (TutorialManager::IsTutorial()) {
        TARV::Emit(TARV::Events::RestartGame);
    } else {
        TarvWrapper::ChangeUIState(TARV::Entity::UIFailScreen);
    }
}

void GameManager::I_ContinueGameAfterFail(const TARVPayload&) {
    // Only a pending failure can be continued, so a repeated request neither lifts a pause nor
    // reports a second continue. Clearing the flag also means a later restart no longer counts
    // this failure.
    if (!_playerFail) {
        return;
    }
    _playerFail = false;
    TARV::Emit(std::make_shared<GamePause_Message>(false));
    SendAnalytics(AnalyticsType::ContinueLevel);
}

void GameManager::I_PlayerCompleteLevel(const TARVPayload&) {
    TARV::Emit(std::make_shared<GamePause_Message>(true));
    ResourceManager::DiscardTransaction();
    TarvWrapper::ChangeUIState(TARV::Entity::UIEndScreen);
    const int earned = ResourceManager::GetResourceCountByType(ResourceManager::ResourceType::CURRENCY, true);
    const int stored =
        ResourceManager::GetResourceCountByType(ResourceManager::ResourceType::CURRENCY, false);
    // The total is both counts together: 30 earned and 100 stored are reported as 130 and 30.
    SendAnalytics(AnalyticsType::CompleteLevel, earned + stored, earned);
}

void GameManager::I_GamePause(const TARVPayload& data) {
    if (auto* message = PayloadAs<GamePause_Message>(data)) {
        GamePause = message->IsPaused;
    }
}

void GameManager::OnApplicationPause(bool paused) {
    if (!paused) {
        Notifications::CancelAll();
        return;
    }
    // Saved before the checks below, which can return early, so the record is written even when no
    // reminder is configured.
    DataManager::SavePlayerData();
    const DataConfigAsset* config = DataManager::BaseDataSO();
    if (!config || config->NotificationList.empty()) {
        return;
    }
    const auto& list = config->NotificationList;
    const NotificationDataType& entry =
        list[static_cast<std::size_t>(Random::Range(0, static_cast<int>(list.size())))];
    Notifications::Schedule(kChannelId, entry.Title, entry.Description, "icon_0", ReminderDelaySeconds);
}
