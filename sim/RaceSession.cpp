/*
 * Runs the real game scene without a window and turns the game's bus messages into counters and
 * lists that callers read. The constructor registers the session on the bus, Boot builds the scene
 * and steps it, and the I_ handlers advance the counts that RunUntilReady waits on. Boot has to
 * come before Step and SetFrameTime, which use the loop it creates. The accessors look up the race
 * objects in the scene and may give null, while the generators and stores that ResetProcessState
 * touches belong to the whole process.
 */
#include "sim/RaceSession.h"

#include "bots/BotSpawner.h"
#include "bus/LogSystem.h"
#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "characters/LadderMove.h"
#include "characters/StartController.h"
#include "content/GameContent.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/RacePause.h"
#include "level/LevelGenerator.h"
#include "messages/FlowMessages.h"
#include "outcome/FinishController.h"
#include "outcome/ResourceManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/device/Haptics.h"
#include "platform/device/Notifications.h"
#include "platform/device/Progression.h"
#include "platform/scene/Scene.h"
#include "services/AudioData.h"
#include "sim/PlayerAutopilot.h"
#include "utils/CommonUtils.h"

using namespace Assets::Scripts::Interfaces;

RaceSession::RaceSession() {
    TARV::AddAllInterfaceListeners(*this);
}

// The loop goes before the scene because it was built on a reference to it. The session leaves the
// bus last, so a message sent while the scene is torn down still finds a live listener.
RaceSession::~RaceSession() {
    _loop.reset();
    _scene.reset();
    TARV::RemoveAllInterfaceListeners(*this);
}

void RaceSession::ResetProcessState(std::uint64_t seed) {
    DataManager::Reset();
    Assets::Scripts::Manager::ResourceManager::Reset();
    TARV::Reset();
    LogSystem::Reset();
    Assets::Scripts::Utils::TarvWrapper::Reset();
    AudioData::Reset();
    Notifications::Reset();
    Progression::Reset();
    Time::Reset();
    RacePause::Reset();
    GameManager::GamePause = false;
    SeedGenerators(seed);
}

// The two generators are handed different values, yet one seed fixes both: seed 0 gives 0 to the
// first and the bare constant to the second.
void RaceSession::SeedGenerators(std::uint64_t seed) {
    Random::InitState(seed);
    CommonUtils::SeedSelection(seed ^ 0x9E3779B97F4A7C15ull);
}

// Only stores the seed; the generators are touched when a stage 0 message arrives. A second call
// before then replaces the first seed.
void RaceSession::SeedNextLevel(std::uint64_t seed) {
    _seedPending = true;
    _nextSeed = seed;
}

bool RaceSession::Boot(int maxFrames) {
    _scene = std::make_unique<Scene>();
    // The loop keeps working on this scene, so the scene has to exist first and must not be
    // replaced while the loop lives.
    _loop = std::make_unique<HeadlessLoop>(*_scene);
    BuildGameScene(*_scene);
    return RunUntilReady(maxFrames);
}

bool RaceSession::RunUntilReady(int maxFrames) {
    // Comparing with the count at entry keeps earlier levels from ending the wait: with two levels
    // ready already, the loop runs on until the count is three or maxFrames have passed.
    const int before = _levelsReady;
    for (int frame = 0; frame < maxFrames && _levelsReady == before; ++frame) {
        Step();
    }
    return _levelsReady > before;
}

void RaceSession::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        _loop->Step();
        ++_frames;
    }
}

void RaceSession::SetFrameTime(float seconds) {
    _loop->GetBackend().SetFrameTime(seconds);
}

void RaceSession::TapStart() {
    TARV::Emit(TARV::Events::StartGame_ButtonClicked);
}

void RaceSession::TapRestart() {
    TARV::Emit(TARV::Events::RestartGame_ButtonClicked);
}

// Null before Boot, when the scene has no StartController, and when its player reference is empty.
LadderMove* RaceSession::Player() const {
    const StartController* start = Start();
    return start ? start->Player.Get() : nullptr;
}

// Empty references are skipped, so the list can be shorter than the spawner's and an index in it
// does not name the same bot for good.
std::vector<LadderMove*> RaceSession::Bots() const {
    std::vector<LadderMove*> bots;
    if (const BotSpawner* spawner = Spawner()) {
        for (const Ref<LadderMove>& bot : spawner->bots) {
            if (LadderMove* move = bot.Get()) {
                bots.push_back(move);
            }
        }
    }
    return bots;
}

FinishController* RaceSession::Finish() const {
    // Found once: the scene's race objects live as long as the scene.
    if (!_finish && _scene) {
        // A lookup that finds nothing is tried again on the next call, so asking too early does no
        // lasting harm.
        _finish = _scene->FindObjectOfType<FinishController>(true);
    }
    return _finish.Get();
}

StartController* RaceSession::Start() const {
    // Found once: the scene's race objects live as long as the scene.
    if (!_start && _scene) {
        _start = _scene->FindObjectOfType<StartController>(true);
    }
    return _start.Get();
}

LevelGenerator* RaceSession::Generator() const {
    // Found once: the scene's race objects live as long as the scene.
    if (!_generator && _scene) {
        _generator = _scene->FindObjectOfType<LevelGenerator>(true);
    }
    return _generator.Get();
}

BotSpawner* RaceSession::Spawner() const {
    // Found once: the scene's race objects live as long as the scene.
    if (!_spawner && _scene) {
        _spawner = _scene->FindObjectOfType<BotSpawner>(true);
    }
    return _spawner.Get();
}

PlayerAutopilot& RaceSession::Drive(LadderMove& character, float skill, std::uint64_t seed) {
    // An autopilot already on the character is reused: driving it twice changes skill and seed
    // instead of stacking a second component.
    PlayerAutopilot* pilot = character.GetComponent<PlayerAutopilot>();
    if (!pilot) {
        pilot = &character.GetObject().AddComponent<PlayerAutopilot>();
    }
    pilot->Skill = skill;
    pilot->SetSeed(seed);
    return *pilot;
}

void RaceSession::I_LoadingComplete(const TARVPayload& data) {
    (void)data;
    ++_levelsReady;
}

void RaceSession::I_LevelResult(const TARVPayload& data) {
    // A payload of another type is ignored. The list holds true for a lost level.
    if (const auto* message = PayloadAs<LevelResult_Message>(data)) {
        _levelResults.push_back(message->IsLose);
    }
}

void RaceSession::I_PrepareRatingWindow(const TARVPayload& data) {
    if (const auto* message = PayloadAs<PrepareRatingWindow_Message>(data)) {
        _ratings.push_back(*message);
    }
}

void RaceSession::I_GlobalDestroy(const TARVPayload& data) {
    (void)data;
    ++_globalDestroys;
}

void RaceSession::ReseedPending() {
    // Cleared so that one SeedNextLevel call reseeds one level; later levels go on from wherever
    // the generators stand.
    _seedPending = false;
    SeedGenerators(_nextSeed);
}

// Copies are kept as text, so what the race later changes in the stores does not reach them. A
// missing record gives empty text and level 1.
void RaceSession::KeepBuildRecord() {
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    const GameSettingsDataObject* settings = DataManager::GameSettings();
    _buildRecord = record ? record->ToJson() : std::string();
    _buildSettings = settings ? settings->ToJson() : std::string();
    _buildLevel = record ? record->CurrentLevel : 1;
}

void RaceSession::I_LoadingStage(const TARVPayload& data) {
    // Later stages must not pass: reseeding in the middle of a build would repeat numbers already
    // drawn, and the copies would no longer show the state the build began on.
    if (const auto* message = PayloadAs<LoadingStage_Message>(data); message && message->StageId == 0) {
        KeepBuildRecord();
        if (_seedPending) {
            ReseedPending();
        }
    }
}

void RaceSession::I_RestartStage(const TARVPayload& data) {
    // A restart announces its stages with a message type of its own, so the same steps are needed
    // here. Whichever stage 0 comes first uses up the pending seed.
    if (const auto* message = PayloadAs<RestartStage_Message>(data); message && message->StageId == 0) {
        KeepBuildRecord();
        if (_seedPending) {
            ReseedPending();
        }
    }
}
