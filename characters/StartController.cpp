/*
 * Stages the opening of a race: characters are scattered in front of their ladders at stage 3, run
 * to them once the start button is clicked, and are then allowed to climb. Stage 3 builds the
 * runner list that StartGame sets in motion and Update advances each frame until nobody is moving.
 * Bots are let go one by one on arrival, while the player waits for the timer, whose callback runs
 * Release. The player and the bots must already exist when stage 3 arrives, because the list is
 * filled only there.
 */
#include "characters/StartController.h"

#include <memory>

#include "bots/BotSpawner.h"
#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "characters/CharacterAnimationsController.h"
#include "characters/LadderMove.h"
#include "characters/StartGameTimer.h"
#include "game/DataManager.h"
#include "level/Ladder.h"
#include "level/LevelGenerator.h"
#include "messages/CameraMessages.h"
#include "messages/FlowMessages.h"
#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "utils/CommonUtils.h"

using namespace Assets::Scripts::Interfaces;

using Assets::Scripts::Utils::TarvWrapper;

namespace {

void Animate(LadderMove* character, AnimationType type) {
    if (!character) {
        return;
    }
    if (CharacterAnimationsController* animations = character->AnimationsController.Get()) {
        animations->SetAnimation(type);
    }
}

}  // namespace

// Starts the run to pos. The player always gets 3, the bottom of the range the bots draw from, so
// bots differ in pace from one another and from race to race.
void StartController::CharacterType::StartMove(const Vector3& pos) {
    IsMove = true;
    LadderMove* character = Character.Get();
    Animate(character, AnimationType::run);
    MovePos = pos;
    _moveSpeed = character && character->IsPlayer ? 3.0f : Random::Range(3.0f, 6.0f);
}

void StartController::CharacterType::Move() {
    if (!IsMove) {
        return;
    }
    LadderMove* character = Character.Get();
    // A dead or destroyed character has to clear the flag here, since the arrival branch below
    // accepts only a live one and Update would otherwise keep going for its sake.
    if (!character || !character->IsAlive()) {
        IsMove = false;
    }
    SceneObject* body = Body.Get();
    if (!body) {
        IsMove = false;
        return;
    }
    const bool arrived =
        CommonUtils::MoveAndRotateToTargetSlowly(body->GetTransform(), MovePos, _moveSpeed, 10.0f, true);
    if (arrived && character && character->IsAlive()) {
        IsMove = false;
        Animate(character, AnimationType::idleLadder);
        // A bot may climb from the moment it arrives. The player gets the same permission from
        // Release instead, however early the run ends.
        if (!character->IsPlayer) {
            character->IsCanMove = true;
        }
    }
}

void StartController::Awake() {
    const std::string& name = DataManager::BaseDataOrDefaults().StartCameraControllerTemplate;
    if (!name.empty()) {
        _startTARVCamera = GetScene().Instantiate(name);
    }
    TARV::AddAllInterfaceListeners(*this);
}

void StartController::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

// World position of a grid cell. A missing generator, a column out of range or an empty column
// slot gives the zero vector, which callers can't tell from a real position at the origin.
Vector3 StartController::GetLadderPosition(int horizontal, int vertical) const {
    const ::LevelGenerator* generator = LevelGenerator.Get();
    if (!generator || horizontal < 0 || horizontal >= static_cast<int>(generator->LadderParentList.size())) {
        return Vector3::Zero();
    }
    const Ladder* column = generator->LadderParentList[static_cast<std::size_t>(horizontal)].Get();
    if (!column) {
        return Vector3::Zero();
    }
    const Vector3 foot = column->GetTransform().Position();
    // The height comes from the row stored in the cell, not from the foot of the column: with a
    // LadderHeight of 0.5 and an Id.y of 3, y is 1.5.
    const int row = generator->GetElement({horizontal, vertical}).Id.y;
    return {foot.x, DataManager::BaseDataOrDefaults().LadderHeight * static_cast<float>(row), foot.z};
}

// Serves both as the point the starting distance is measured from and as the goal of the run, so a
// character runs back to the cell it was scattered from.
Vector3 StartController::GetMiddleCapturedCellsPosition(const LadderMove& ladderMove) const {
    const Vector2Int position = ladderMove.Position();
    return GetLadderPosition(position.x, position.y);
}

// Resets the start as well as placing the characters: clearing _isStarted is what lets StartGame
// work again after a restart.
void StartController::PlaceBotsOnCircle() {
    characters.clear();
    _isMoveCharacters = false;
    _isStarted = false;
    const ::LevelGenerator* generator = LevelGenerator.Get();
    std::vector<Ref<LadderMove>> runners;
    // The player goes in first, even when null, because the loop below recognises it by index 0. A
    // null entry is skipped there without shifting the bots.
    runners.push_back(Player);
    if (BotSpawner* spawner = Spawner.Get()) {
        for (const Ref<LadderMove>& bot : spawner->bots) {
            runners.push_back(bot);
        }
    }
    const CommonUtils::MinMaxFloat& distance = DataManager::BaseDataOrDefaults().StartDistanceFromLadder;
    for (std::size_t i = 0; i < runners.size(); ++i) {
        LadderMove* character = runners[i].Get();
        if (!character) {
            continue;
        }
        CharacterType runner;
        runner.Character = character;
        runner.Body = &character->GetObject();
        characters.push_back(runner);

        Transform& transform = character->GetTransform();
        const int column = character->Position().x;
        Vector3 forward = Vector3::Back();
        if (generator && column >= 0 && column < static_cast<int>(generator->LadderParentList.size())) {
            if (const Ladder* ladder = generator->LadderParentList[static_cast<std::size_t>(column)].Get()) {
                forward = -ladder->GetTransform().Forward();
            }
        }
        transform.SetPosition(GetMiddleCapturedCellsPosition(*character));
        transform.SetForward(forward);
        const bool isPlayer = i == 0;
        const float dist = isPlayer ? distance.Max : distance.Random();
        // Steps away from the ladder, as forward points towards it. With a ladder whose forward is
        // (0, 0, 1), forward is (0, 0, -1), and a dist of 4 puts the character at the cell's
        // position plus (0, 0, 4). The player takes the far end of the range and the bots a random
        // distance within it.
        transform.SetPosition(transform.Position() - forward * dist);
        if (isPlayer) {
            transform.SetForward(-forward);
        } else {
            transform.SetLocalRotation(Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0));
        }

        // Idle animations out of step: each animator wakes a few frames after the others.
        if (Animator* animator = character->GetComponent<Animator>()) {
            animator->SetEnabled(false);
            Ref<Animator> wake = animator;
            // The delay is a random number of frames at the current frame time: at 0.02 s per
            // frame, a draw of 10 wakes the animator after 0.2 s.
            const float delay = Time::DeltaTime() * static_cast<float>(Random::Range(0, 15));
            CommonUtils::Delay(*this, delay, [wake] {
                if (Animator* target = wake.Get()) {
                    target->SetEnabled(true);
                }
            });
        }
    }
}

// Works once per placement; further clicks are ignored until PlaceBotsOnCircle runs again. The
// rating display is hidden here while its controller is switched on, and Release shows it.
void StartController::StartGame() {
    if (_isStarted) {
        return;
    }
    _isStarted = true;
    TarvWrapper::SetActive(TARV::Entity::UIRealtimeRating, false);
    TarvWrapper::SetActive(TARV::Entity::RealtimeRatingController, true);
    TarvWrapper::ChangeUIStateWithoutPreloadScreen(TARV::Entity::UIHUDScreen);
    _isMoveCharacters = true;
    // Taken by reference, so the goal and speed set by StartMove stay in the list that Update
    // walks.
    for (CharacterType& runner : characters) {
        if (const LadderMove* character = runner.Character.Get()) {
            runner.StartMove(GetMiddleCapturedCellsPosition(*character));
        }
    }
    if (StartGameTimer* timer = _startGameTimer.Get()) {
        // The callback holds a Ref and checks it, so a timer that fires after this controller is
        // gone does nothing.
        Ref<StartController> self = this;
        timer->StartTimer([self] {
            if (StartController* controller = self.Get()) {
                controller->Release();
            }
        });
    }
}

void StartController::Release() {
    // A player knocked off during the run is gone: the fail view stays and nothing is released.
    LadderMove* player = Player.Get();
    if (!player || !player->IsAlive()) {
        return;
    }
    player->IsCanMove = true;
    TarvWrapper::SetActive(TARV::Entity::UIRealtimeRating, true);
    TARV::Emit(std::make_shared<SetCameraTargetController_Message>(CameraTargerEnum::GamePlay, false));
}

void StartController::Update() {
    if (!_isMoveCharacters) {
        return;
    }
    bool anyMoving = false;
    for (CharacterType& runner : characters) {
        // Kept apart from the test below: inside the || it would be skipped as soon as one runner
        // was found moving, and the others would stand still.
        runner.Move();
        anyMoving = anyMoving || runner.IsMove;
    }
    _isMoveCharacters = anyMoving;
    // The start camera drifts only while someone is still running, and stops with the last
    // arrival.
    if (SceneObject* camera = _startTARVCamera.Get()) {
        CommonUtils::MoveAndRotateToTargetSlowly(camera->GetTransform(), Vector3(0, -2, 0), 5.0f, 0.0f, true);
    }
}

void StartController::I_LoadingStage(const TARVPayload& data) {
    if (const auto* message = PayloadAs<LoadingStage_Message>(data); message && message->StageId == 3) {
        PlaceBotsOnCircle();
    }
}

void StartController::I_RestartStage(const TARVPayload& data) {
    if (const auto* message = PayloadAs<RestartStage_Message>(data); message && message->StageId == 3) {
        PlaceBotsOnCircle();
    }
}

void StartController::I_LoadingComplete(const TARVPayload& data) {
    (void)data;
    // Puts the camera where the player stands, so the player must have been placed by now. The
    // drift in Update later begins from this point.
    if (SceneObject* camera = _startTARVCamera.Get()) {
        if (const LadderMove* player = Player.Get()) {
            camera->GetTransform().SetPosition(player->GetTransform().Position());
        }
    }
    TARV::Emit(std::make_shared<SetCameraTargetController_Message>(CameraTargerEnum::MainMenu, true));
}

void StartController::I_StartGame_ButtonClicked(const TARVPayload& data) {
    (void)data;
    StartGame();
}
