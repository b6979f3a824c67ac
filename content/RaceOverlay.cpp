/*
 * Pauses the race from the HUD and tells the player when he is stuck without a ladder.
 * PauseController keeps RacePause and the card in step; leaving the race resumes it, asks for a
 * rebuild through the title screen and may leave a flag that I_LoadingComplete turns into a
 * delayed start. StuckHint subscribes to the player's OnStuck, which restarts a countdown that
 * drives the text and the ring. BuildRaceOverlay creates both components and wires the buttons to
 * them.
 */
#include "content/RaceOverlay.h"

#include <cmath>
#include <memory>

#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "characters/LadderMove.h"
#include "content/SoundCues.h"
#include "content/UIBuilder.h"
#include "game/DataManager.h"
#include "game/RacePause.h"
#include "level/LevelGenerator.h"
#include "messages/FlowMessages.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalScope.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "utils/StringTable.h"

using namespace ui_build;
using namespace Assets::Scripts::Interfaces;

using Assets::Scripts::Utils::TarvWrapper;

namespace {

const Vector2 Centre{0.5f, 0.5f};
const Vector2 Top{0.5f, 1};

// A rounded button with a label whose click calls the action.
Button& ActionButton(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                     Vector2 size, const std::string& label, const Color& face) {
    UIImage& image = Panel(parent, name, anchor, position, size, face, "UI/Button");
    auto& button = image.GetObject().AddComponent<Button>();
    Focusable(button, image);
    SceneObject& text = Stretched(image.GetObject(), "Label");
    auto& t = text.AddComponent<::Text>();
    t.Content = label;
    // The label scales with the button's height: 150 high gives a size of 63.
    t.FontSize = size.y * 0.42f;
    t.Shadow = true;
    return button;
}

}  // namespace

void PauseController::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void PauseController::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
    // If the HUD goes while the card is up, no button is left to resume the race, so the freeze is
    // lifted here.
    if (IsShown()) {
        RacePause::Resume();
    }
}

bool PauseController::InRace() const {
    return TarvWrapper::CurrentUIState() == TARV::Entity::UIHUDScreen;
}

// The card's own active flag is the record of being shown; there is no second flag to keep in
// step.
bool PauseController::IsShown() const {
    const SceneObject* card = Card.Get();
    return card && card->ActiveSelf();
}

void PauseController::Pause() {
    if (!InRace()) {
        return;
    }
    RacePause::Pause();
    if (SceneObject* card = Card.Get()) {
        card->SetActive(true);
    }
}

// Has no screen check, unlike Pause, so a freeze can be lifted whichever screen is current.
void PauseController::Resume() {
    RacePause::Resume();
    if (SceneObject* card = Card.Get()) {
        card->SetActive(false);
    }
}

void PauseController::RestartLevel() {
    Leave(true);
}

void PauseController::MainMenu() {
    Leave(false);
}

void PauseController::Leave(bool startAgain) {
    // The rebuild runs on the clock; the level is left unwon, so nothing is paid or advanced.
    Resume();
    // Set before the screen changes, so the flag is in place however soon loading completes. It is
    // assigned, not merged: going to the main menu also cancels a start asked for earlier.
    _startAfterRebuild = startAgain;
    TarvWrapper::ChangeUIState(TARV::Entity::UITitleScreen, {std::make_shared<RestartGame_Message>(false)});
}

void PauseController::I_LoadingComplete(const TARVPayload&) {
    if (!_startAfterRebuild) {
        return;
    }
    // Cleared before the timer is set, so one request starts one race and the next load waits for
    // the player.
    _startAfterRebuild = false;
    // Once the other handlers have readied the level and the menu is shown, as the start
    // button would.
    TarvWrapper::SetTimer(RestartStartDelay, std::make_shared<StartGame_ButtonClicked_Message>(), true);
}

void PauseController::Update() {
    if (!Input::KeyPressedThisFrame(Input::Key::Cancel)) {
        return;
    }
    // One key does both: it lifts a pause or asks for one. Outside the race Pause turns the
    // request down itself.
    if (RacePause::IsPaused()) {
        Resume();
    } else {
        Pause();
    }
}

void PauseController::OnApplicationPause(bool paused) {
    // Away from the window the race waits; the card is there on return.
    if (paused && !RacePause::IsPaused()) {
        Pause();
    }
}

// The player is looked up again each frame while the reference is empty, so the hint follows a
// player spawned after it or replaced by a rebuild.
void StuckHint::Update() {
    LadderMove* player = _player.Get();
    if (!player) {
        // The old number belonged to a player that is gone; kept, it could remove a different
        // handler from the next one.
        _subscription = 0;
        for (LadderMove* move : GetScene().FindObjectsOfType<LadderMove>()) {
            if (move->IsPlayer) {
                _player = move;
                // The player holds this callback and may outlive the hint, so it captures a
                // reference that can turn up empty instead of a bare this.
                Ref<StuckHint> self(this);
                _subscription = move->OnStuck.Add([self] {
                    if (StuckHint* hint = self.Get()) {
                        hint->OnStuck();
                    }
                });
                break;
            }
        }
    }
    if (_left > 0) {
        // Real time, so the hint runs out at the same pace whatever the game's time scale.
        _left -= Time::UnscaledDeltaTime();
    }
    if (::Text* label = Label.Get()) {
        label->SetEnabled(_left > 0);
    }
    PlaceGapMarker(_left > 0);
}

// Runs every frame while the hint is up, so the ring stays on its gap as the camera moves.
void StuckHint::PlaceGapMarker(bool shown) {
    RectTransform* marker = GapMarker.Get();
    if (!marker) {
        return;
    }
    const LadderMove* player = _player.Get();
    const LevelGenerator* generator = player ? player->LevelGenerator.Get() : nullptr;
    const Camera* camera = Camera::Main();
    // Before the first refusal the gap's x is -1, which keeps the ring hidden. A gap beside the
    // tower or above its top row has no cell to frame.
    if (!shown || !generator || !camera || _gap.x < 0 || _gap.x >= generator->Width() ||
        _gap.y >= generator->Height()) {
        marker->GetObject().SetActive(false);
        return;
    }
    const float half = DataManager::BaseDataOrDefaults().LadderHeight * 0.5f;
    const Vector3 centre = generator->GetCellWorldPosition(_gap);
    const Vector3 screen = camera->WorldToScreenPoint(centre);
    // A point behind the camera still projects to some x and y, but the ring would frame nothing
    // there.
    if (screen.z <= 0) {
        marker->GetObject().SetActive(false);
        return;
    }
    // The cell's height on screen comes from projecting its upper and lower ends, half a ladder
    // either side of the centre, so the ring shrinks with distance.
    const Vector3 top = camera->WorldToScreenPoint(centre + Vector3(0, half, 0));
    const Vector3 bottom = camera->WorldToScreenPoint(centre - Vector3(0, half, 0));
    marker->GetObject().SetActive(true);
    marker->SetScreenPosition({screen.x, screen.y});
    // Somewhat larger than the cell, so the ring frames it.
    const float scale = marker->ScreenScale().y > 0 ? marker->ScreenScale().y : 1.0f;
    // Screen pixels are divided by the canvas scale to give layout units: ends 100 pixels apart at
    // a scale of 0.5 make a ring of 1.6 * 100 / 0.5 = 320. The fallback scale of 1 avoids a
    // division by zero.
    const float size = 1.6f * std::fabs(top.y - bottom.y) / scale;
    marker->SizeDelta = {size, size};
}

void StuckHint::OnStuck() {
    if (_left <= 0) {
        // Once per showing: a held push is refused every frame.
        if (auto* sounds = GetScene().FindObjectOfType<SoundCues>()) {
            sounds->Play("stuck");
        }
    }
    // Renewed by each refusal, so the hint stays for ShowSeconds after the last one, not the
    // first.
    _left = ShowSeconds;
    if (const LadderMove* player = _player.Get()) {
        // The gap is the cell above the player: from (3, 5) it is (3, 6).
        _gap = player->Position() + Vector2Int(0, 1);
    }
    if (::Text* label = Label.Get()) {
        label->SetText(StringTable::Get(Message));
        label->SetEnabled(true);
    }
}

// With the player gone there is nothing to remove from; zero marks that no subscription is held.
void StuckHint::Unsubscribe() {
    if (LadderMove* player = _player.Get(); player && _subscription != 0) {
        player->OnStuck.Remove(_subscription);
    }
    _subscription = 0;
}

void StuckHint::OnDestroy() {
    Unsubscribe();
}

void BuildRaceOverlay(SceneObject& hudRoot) {
    auto& controller = hudRoot.AddComponent<PauseController>();
    Button& pause = ActionButton(hudRoot, "PauseButton", Top, {0, -120}, {130, 110}, "II", Palette::Glass);
    // The click handlers share this reference and do nothing once the controller is gone.
    Ref<PauseController> target(&controller);
    pause.OnClick.AddListener([target] {
        if (PauseController* c = target.Get()) {
            c->Pause();
        }
    });

    ::Text& hint = Label(hudRoot, "StuckHint", Centre, {0, 420}, {1000, 110},
                         StringTable::Get(StuckHint::Message), 58, Palette::Gold);
    hint.Shadow = true;
    hint.SetEnabled(false);
    auto& stuck = hudRoot.AddComponent<StuckHint>();
    stuck.Label = hint;
    UIImage& ring =
        Picture(hudRoot, "GapMarker", "UI/Ring", Centre, {0, 0}, {150, 150}, Color(1, 0.25f, 0.2f, 0.9f));
    // The ring lies over the play area and must not swallow presses meant for what is under it.
    ring.RaycastTarget = false;
    ring.GetObject().SetActive(false);
    stuck.GapMarker = *ring.GetObject().GetComponent<RectTransform>();

    // The card, over everything else on the HUD.
    // A modal card: its dim backdrop takes the pointer and the keys stay on its buttons.
    SceneObject& card = Stretched(hudRoot, "PauseCard");
    card.AddComponent<ModalScope>();
    card.AddComponent<UIImage>().Tint = Palette::Dim;
    Panel(card, "Card", Centre, {0, 0}, {860, 900}, Palette::Card);
    Localised(Label(card, "Headline", Centre, {0, 300}, {800, 140}, "Paused", 110, Palette::Ink));
    struct Choice {
        const char* name;
        const char* label;
        float y;
        Color face;
        void (PauseController::*action)();
    };
    // Buttons 150 high on a pitch of 180 leave gaps of 30. The label column holds string table
    // keys, which LocalisedLabelOf handles below.
    const Choice choices[] = {
        {"ResumeButton", "Resume", 110, Palette::Start, &PauseController::Resume},
        {"RestartLevelButton", "RestartLevel", -70, Palette::Restart, &PauseController::RestartLevel},
        {"MainMenuButton", "MainMenu", -250, Palette::Toggle, &PauseController::MainMenu},
    };
    for (const Choice& choice : choices) {
        Button& button =
            ActionButton(card, choice.name, Centre, {0, choice.y}, {640, 150}, choice.label, choice.face);
        LocalisedLabelOf(button.GetObject());
        // The action is copied into the handler, because the table of choices is a local that is
        // gone by the time of a click.
        button.OnClick.AddListener([target, action = choice.action] {
            if (PauseController* c = target.Get()) {
                (c->*action)();
            }
        });
        // Resume alone is the default, so a confirm key pressed on the card never throws the race
        // away.
        if (choice.action == &PauseController::Resume) {
            button.IsDefault = true;
            Rimmed(*button.GetObject().GetComponent<UIImage>());
        }
    }
    // Hidden from the start: IsShown reads this flag, and an active card would count as a pause
    // that RacePause knows nothing of.
    card.SetActive(false);
    controller.Card = card;
}
