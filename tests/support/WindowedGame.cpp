/*
 * Runs the game on the SDL backend for tests that need real frames and pictures. Start opens the
 * window and Boot registers the content and builds the scene; both must succeed before frames are
 * run, since stepping uses the backend and the scene unchecked. The captured log serves twice: it
 * explains a failed start and it signals that a level is ready.
 */
#include "tests/support/WindowedGame.h"

#include <cstdlib>

#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "content/GameContent.h"
#include "content/GameVisuals.h"
#include "content/SoundCues.h"
#include "game/DataConfigAsset.h"
#include "game/DataManager.h"
#include "game/DifficultyManager.h"
#include "game/GameManager.h"
#include "level/LevelGenerator.h"
#include "messages/Messages.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

using namespace Assets::Scripts::Interfaces;

// The last argument keeps a driver already set in the environment. The variable must be in place
// before SDL starts its video, so Start calls this first.
void UseOffscreenVideo() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

WindowedGame::WindowedGame() : _log(std::make_unique<LogCapture>()) {}

WindowedGame::~WindowedGame() {
    // The scene goes first, while the backend is still running. The backend is null if Start
    // failed or was not called.
    _scene.reset();
    if (_backend) {
        _backend->Shutdown();
    }
}

bool WindowedGame::Start(std::string& why, bool audio) {
    UseOffscreenVideo();
    SdlBackendOptions options;
    options.VSync = false;
    options.Audio = audio;
    options.SleepInBackground = false;
    // Matches the target rate of 30 set in Boot, so game time per frame does not depend on the
    // machine.
    options.FixedFrameTime = 1.0f / 30.0f;
    _backend = std::make_unique<SdlBackend>(options);
    if (!_backend->Init()) {
        why = "no OpenGL ES 3 window here";
        for (const auto& entry : _log->Entries()) {
            why += ": " + entry.Text;
        }
        // Dropped here so that the destructor does not shut down a backend that failed to start.
        _backend.reset();
        return false;
    }
    return true;
}

bool WindowedGame::Boot(const std::string& assetsDir) {
    if (!RegisterGameContent(assetsDir)) {
        return false;
    }
    RegisterGameVisuals();
    RegisterGameSounds(assetsDir);
    Time::SetTargetFrameRate(30);
    _scene = std::make_unique<Scene>();
    BuildGameScene(*_scene);
    BuildStage(*_scene);
    return true;
}

void WindowedGame::Frames(int count) {
    RunFrames(*_backend, *_scene, count);
}

bool WindowedGame::RunUntilReady(int maxFrames) {
    // Compares counts, because earlier levels have left the same message in the log. A level that
    // was ready before the call does not count.
    const int before = _log->Count("level ready");
    for (int frame = 0; frame < maxFrames && _log->Count("level ready") == before; ++frame) {
        Frames(1);
    }
    return _log->Count("level ready") > before;
}

bool WindowedGame::ToDifficulty(int difficulty) {
    Assets::Scripts::Manager::DifficultyManager::SetDifficultyLevel(difficulty);
    TARV::Emit(TARV::Events::StartGame_ButtonClicked);
    TARV::Emit(std::make_shared<RestartGame_Message>(true));
    return RunUntilReady();
}

void WindowedGame::StageCharacters(int bots) {
    const LevelGenerator* generator = _scene->FindObjectOfType<LevelGenerator>();
    const DataConfigAsset* config = DataManager::BaseDataSO();
    float radius = 2;
    if (generator && config && generator->Width() > 0) {
        // The columns' total width is the circumference, so this is the tower's radius: 60 columns
        // of 0.5 give 30 / 6.28, about 4.8.
        radius = config->LadderWidth * static_cast<float>(generator->Width()) / (2 * Mathf::PI);
    }
    auto place = [&](const char* templateName, float x, float z) {
        if (SceneObject* character = _scene->Instantiate(templateName)) {
            character->GetTransform().SetPosition(Vector3(x, 0, radius + z));
            character->GetTransform().SetForward(Vector3(0, 0, -1));
        }
    };
    place("Player", 0, 2.5f);
    for (int i = 0; i < bots; ++i) {
        // Even bots stand right and odd ones left, moving outwards in pairs: 0.9, -0.9, 1.7, -1.7.
        const float side = (i % 2 == 0 ? 1.0f : -1.0f) * (0.9f + 0.8f * static_cast<float>(i / 2));
        place("Bot", side, 2.2f + 0.4f * static_cast<float>(i % 3));
    }
}

Image WindowedGame::Capture() {
    // The request comes before the frame, whose picture is then the one returned.
    _backend->RequestCapture();
    Frames(1);
    return _backend->LastCapture();
}
