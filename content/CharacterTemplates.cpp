/*
 * Builds the scene objects of the player and the bots, and the one animator controller they share.
 * Registration hands the catalogue two small functions that lead to the same build function; its
 * flag picks the suit, is passed on to the movement component and adds input for the player. The
 * build hangs a crown, a spine point and a name label under the root as children, and connects the
 * components of one character by reference as it goes. The controller is made from a single clip
 * table on first request, and later requests get the same read-only object.
 */
#include "content/CharacterTemplates.h"

#include <string>
#include <utility>
#include <vector>

#include "characters/AnimationType.h"
#include "characters/BuffMoving.h"
#include "characters/CharacterAnimationsController.h"
#include "characters/CharacterInventory.h"
#include "characters/CrownScript.h"
#include "characters/DieTimer.h"
#include "characters/LadderMove.h"
#include "characters/NameLabel.h"
#include "characters/PlayerMovingInput.h"
#include "content/LookParts.h"
#include "level/LaddersOnSpine.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"

using LookParts::AddLook;
using LookParts::Paint;

namespace {

// One row of the clip table. Name becomes the state's name in the controller, and Type is the
// number its transitions compare with the int parameter.
struct StateClip {
    AnimationType Type;
    const char* Name;
    float Length;
    bool Loop;
};

// One state per value; the fall and finish clips play once and hold their last pose.
const std::vector<StateClip>& StateClips() {
    // Each value needs exactly one row. A value without a row would leave the animator waiting in
    // the selector, since no transition out of it would match, until the parameter changed to a
    // listed value.
    static const std::vector<StateClip> clips = {
        {AnimationType::idle, "idle", 1.0f, true},
        {AnimationType::run, "run", 0.6f, true},
        {AnimationType::winDance, "winDance", 2.0f, true},
        {AnimationType::lose, "lose", 2.0f, false},
        {AnimationType::idleLadder, "idleLadder", 1.0f, true},
        {AnimationType::climbOnCap, "climbOnCap", 0.8f, false},
        {AnimationType::climbUp, "climbUp", 0.5f, true},
        {AnimationType::climbDown, "climbDown", 0.5f, true},
        {AnimationType::climbRight, "climbRight", 0.5f, false},
        {AnimationType::climbLeft, "climbLeft", 0.5f, false},
        {AnimationType::punchRight, "punchRight", 0.4f, false},
        {AnimationType::punchLeft, "punchLeft", 0.4f, false},
        {AnimationType::fallStairsRight, "fallStairsRight", 1.5f, false},
        {AnimationType::fallStairsLeft, "fallStairsLeft", 1.5f, false},
        {AnimationType::respawn, "respawn", 1.0f, false},
        {AnimationType::teaseEnemy, "teaseEnemy", 1.0f, false},
        {AnimationType::atLoss, "atLoss", 1.0f, false},
        {AnimationType::happyOnLadder, "happyOnLadder", 1.5f, true},
        {AnimationType::Lose1, "Lose1", 2.0f, false},
        {AnimationType::Lose2, "Lose2", 2.0f, false},
        {AnimationType::Lose3, "Lose3", 2.0f, false},
        {AnimationType::Lose4, "Lose4", 2.0f, false},
        {AnimationType::Lose5, "Lose5", 2.0f, false},
    };
    return clips;
}

// Where the carried stack hangs (behind the shoulders) and how far apart its copies sit.
constexpr Vector3 SpinePoint{0.0f, 0.9f, -0.15f};
constexpr Vector3 FirstLadderOffset{0.0f, 0.0f, -0.1f};
constexpr float LaddersOffset = 0.12f;
constexpr float BodyRadius = 0.3f;
// Transitions refer to states by name, so this must differ from the names in the clip table.
constexpr const char* SelectorState = "Select";

void BuildCharacter(SceneObject& root, bool isPlayer) {
    // Static, so each material is painted once, on the first build, and not once per character.
    // All three are made then, whichever kind of character comes first.
    static const auto playerSuit = Paint("PlayerSuit", {0.2f, 0.45f, 0.95f});
    static const auto botSuit = Paint("BotSuit", {0.85f, 0.35f, 0.3f});
    static const auto crownGold = Paint("CrownGold", {1.0f, 0.8f, 0.15f});
    Scene& scene = root.GetScene();
    Transform& transform = root.GetTransform();

    // The unit capsule is 1 tall and centred: raised so the character stands on its origin.
    AddLook(root, Mesh::Capsule(), {0.0f, 0.8f, 0.0f}, {1.2f, 1.6f, 1.2f}, isPlayer ? playerSuit : botSuit);

    auto& body = root.AddComponent<SphereCollider>();
    body.IsTrigger = true;
    body.Radius = BodyRadius;

    auto& animator = root.AddComponent<Animator>();
    animator.SetController(CharacterAnimatorController());
    auto& animations = root.AddComponent<CharacterAnimationsController>();
    // The controller component drives the animator added just above on the same root, so the
    // animator has to exist first.
    animations.animator = &animator;

    SceneObject& crown = scene.CreateObject("Crown", &transform);
    // The body spans heights 0 to 1.6 (centre 0.8, scaled height 1.6), so 1.9 puts the crown's
    // centre 0.3 above the top of the head. The name label at 2.2 sits another 0.3 higher.
    crown.GetTransform().SetLocalPosition({0.0f, 1.9f, 0.0f});
    crown.AddComponent<CrownScript>();
    AddLook(crown, Mesh::Cylinder(), {0.0f, 0.0f, 0.0f}, {0.35f, 0.15f, 0.35f}, crownGold);
    auto& bob = crown.AddComponent<BuffMoving>();
    bob.MoveSpeed = 0.15f;
    bob.MoveLocalPosY = 0.1f;

    SceneObject& spine = scene.CreateObject("Spine", &transform);
    spine.GetTransform().SetLocalPosition(SpinePoint);

    SceneObject& label = scene.CreateObject("NameLabel", &transform);
    label.GetTransform().SetLocalPosition({0.0f, 2.2f, 0.0f});
    auto& nameText = label.AddComponent<NameLabel>();

    // The movement component is connected to parts of this same character, so the inventory, the
    // animation component and the label must all be added before the assignments below.
    auto& move = root.AddComponent<LadderMove>();
    auto& inventory = root.AddComponent<CharacterInventory>();
    move.IsPlayer = isPlayer;
    move.IsCanMove = false;
    move.Inventory = &inventory;
    move.AnimationsController = &animations;
    move.CharacterNameText = &nameText;
    if (isPlayer) {
        // Without it the gestures, the stick and the direction buttons reach nobody.
        root.AddComponent<Assets::Scripts::Manager::PlayerMovingInput>().ladderMove = move;
    }

    // Takes the same inventory object as the movement component, so the stack and the movement
    // work from one inventory. The spine child made above is the point it hangs from.
    auto& stack = root.AddComponent<LaddersOnSpine>();
    stack.inventory = &inventory;
    stack.characterSpine = &spine;
    stack.firstLadderOffset = FirstLadderOffset;
    stack.laddersOffset = LaddersOffset;

    root.AddComponent<DieTimer>().delay = 3.0f;
}

}  // namespace

std::shared_ptr<const AnimatorController> CharacterAnimatorController() {
    // The lambda runs once, on the first call. Every character gets this same object, which is why
    // it is handed out as const: a change would reach all of them.
    static const std::shared_ptr<const AnimatorController> shared = [] {
        const char* const state = CharacterAnimationsController::StateParameter;
        auto controller = std::make_shared<AnimatorController>("Character");
        controller->AddInt(state, 0).AddFloat(CharacterAnimationsController::SpeedParameter, 1.0f);
        // The states are all added before the second loop, because each transition names two of
        // them.
        for (const StateClip& clip : StateClips()) {
            controller->AddState(clip.Name, clip.Length, clip.Loop);
        }
        // Each state tests only its own value every frame and leaves through the selector, which
        // enters the state of the new value on the next step: one condition per frame instead of
        // one per state, for a frame's delay on a change.
        controller->AddState(SelectorState, 0.0f);
        // Going from idle to run, for example, takes two steps: idle sees that the value is no
        // longer its own and moves to the selector, then the selector finds the transition whose
        // value equals run.
        for (const StateClip& clip : StateClips()) {
            // Conditions hold a float though the parameter is an int. Small whole numbers convert
            // exactly, so the equality tests suffer no rounding.
            const float value = static_cast<float>(clip.Type);
            controller->AddTransition(clip.Name, SelectorState, {{ConditionMode::NotEqual, state, value}});
            controller->AddTransition(SelectorState, clip.Name, {{ConditionMode::Equals, state, value}});
        }
        // Must match a name in the clip table. Without it the starting state would not be stated
        // here, and the selector is a state like the others.
        controller->SetDefaultState("idle");
        return controller;
    }();
    return shared;
}

void RegisterCharacterTemplates() {
    // The lambdas capture nothing, so each can be run for any number of roots.
    ResourceCatalogue::RegisterTemplate("Player", [](SceneObject& root) { BuildCharacter(root, true); });
    ResourceCatalogue::RegisterTemplate("Bot", [](SceneObject& root) { BuildCharacter(root, false); });
}
