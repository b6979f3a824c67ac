/*
 * Replays the stored best run of the current level as a translucent figure. LateUpdate drives it
 * through _phase: 0 waits for the start, 1 plays the recording, and 2 follows a level result, so
 * that nothing begins again until the start controller reports not started or a global destroy
 * arrives. Entering 1 loads the recording through Begin; later frames advance _time, sample the
 * positions and set pose, rotation and tint. Both message handlers hide the figure.
 */
#include "replay/Ghost.h"

#include <cmath>

#include "bus/TARV.h"
#include "characters/LadderMove.h"
#include "characters/StartController.h"
#include "content/CharacterFigure.h"
#include "game/DataManager.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "replay/ReplayFile.h"

using namespace Assets::Scripts::Interfaces;

void Ghost::GetInterfaceListeners(TARVListenerTable& table) {
    table.Add<ILevelResult, IGlobalDestroy>(this);
}

void Ghost::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

// Undoes the registration made in Awake, so the listener entries do not outlast this object.
void Ghost::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void Ghost::I_LevelResult(const TARVPayload& data) {
    (void)data;
    Hide();
    if (_phase == 1) {
        _phase = 2;
    }
}

void Ghost::I_GlobalDestroy(const TARVPayload& data) {
    (void)data;
    Hide();
    _phase = 0;
}

bool Ghost::Showing() const {
    const SceneObject* figure = _figure.Get();
    return figure && figure->ActiveSelf();
}

// Blends the two samples around t: 2.5 periods gives index 2 and a fraction of 0.5. Times before
// the start count as 0, times from the last sample on hold its position, and an empty list gives a
// default vector.
Vector3 Ghost::At(const std::vector<Vector3>& positions, double t) {
    if (positions.empty()) {
        return {};
    }
    const double at = std::max(0.0, t) / Replay::PositionPeriod;
    const auto index = static_cast<std::size_t>(at);
    if (index + 1 >= positions.size()) {
        return positions.back();
    }
    return Vector3::Lerp(positions[index], positions[index + 1], static_cast<float>(at - std::floor(at)));
}

void Ghost::Begin() {
    // Cleared first, so each early return leaves no old run behind. The figure needs no hiding
    // here, as every way back to phase 0 has hidden it.
    _positions.clear();
    _time = 0;
    const GameSettingsDataObject* settings = DataManager::GameSettings();
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    if (!settings || !settings->Ghost || !record || Folder.empty()) {
        return;
    }
    std::string error;
    const std::string path = Folder + "/best-level-" + std::to_string(record->CurrentLevel) + ".rwr";
    std::optional<Replay> best = ReadReplayFile(path, std::nullopt, error);
    // The error is not reported: a level without a usable recording just shows no ghost. Rejecting
    // empty positions keeps front() below valid.
    if (!best || best->Level != record->CurrentLevel || best->Positions.empty()) {
        return;
    }
    _positions = std::move(best->Positions);
    if (!_figure) {
        SceneObject& root = Scene::Active()->CreateObject("GhostFigure");
        CharacterFigure::Build(root, true).HoldsPose = true;
        // The arrow says "you": the ghost is not.
        for (Transform* child : root.GetTransform().Children()) {
            for (Transform* part : child->Children()) {
                if (part->GetObject().Name == "PlayerMarker") {
                    part->GetObject().SetActive(false);
                }
            }
        }
        _figure = &root;
    }
    _figure->GetTransform().SetPosition(_positions.front());
    _figure->SetActive(true);
}

void Ghost::Hide() {
    if (SceneObject* figure = _figure.Get()) {
        figure->SetActive(false);
    }
}

// Needs _figure to be set. The existing block is read first so its other properties survive, and
// alpha is replaced, not multiplied, so repeated calls do not fade the figure further.
void Ghost::Tint() {
    const int id = Material::MainColorId();
    for (MeshRenderer* renderer : _figure->GetComponentsInChildren<MeshRenderer>(true)) {
        MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        Color colour =
            block.HasColor(id)
                ? block.GetColor(id)
                : (renderer->SharedMaterial ? renderer->SharedMaterial->GetMainColor() : Color::White());
        colour.a = Alpha;
        block.SetColor(id, colour);
        renderer->SetPropertyBlock(block);
    }
}

void Ghost::LateUpdate() {
    const StartController* start = Scene::Active()->FindObjectOfType<StartController>(true);
    const bool started = start && start->IsStarted();
    if (!started) {
        if (_phase != 0) {
            Hide();
        }
        _phase = 0;
        return;
    }
    if (_phase == 0) {
        // The recording's first sample is taken at the end of the start tap's frame: time 0.
        _phase = 1;
        Begin();
    } else if (_phase == 1) {
        // Not reached in the frame that calls Begin, so that frame shows time 0.
        _time += Time::UnscaledDeltaTime();
    }
    if (_phase != 1 || !Showing()) {
        return;
    }
    // Past its last sample the best run is over (a fall ends where the player went): no figure
    // hanging there.
    if (_time > static_cast<double>(_positions.size()) * Replay::PositionPeriod) {
        // With 10 samples the last is at 9 periods and holds until 10. The phase stays 1, so it is
        // the Showing() test that stops later frames.
        Hide();
        return;
    }
    Transform& transform = _figure->GetTransform();
    // Read before the move: the pose follows from the change in height since the last frame, and
    // changes within 1e-4 count as standing still.
    const Vector3 was = transform.Position();
    const Vector3 now = At(_positions, _time);
    transform.SetPosition(now);
    if (auto* figure = _figure->GetComponentInChildren<CharacterFigure>(true)) {
        figure->HeldPose = now.y > was.y + 1e-4f   ? AnimationType::climbUp
                           : now.y < was.y - 1e-4f ? AnimationType::climbDown
                                                   : AnimationType::idleLadder;
    }
    // Turned like the player, who faces the wall he climbs.
    if (const LadderMove* player = start->Player.Get()) {
        transform.SetRotation(player->GetTransform().Rotation());
    }
    Tint();
}
