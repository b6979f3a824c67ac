#include "content/RaceContent.h"

#include <algorithm>

#include "bots/BotSpawner.h"
#include "bus/Interfaces.h"
#include "bus/TARV.h"
#include "camera/CameraManagerAnimation.h"
#include "camera/TARVCameraTargetController.h"
#include "camera/VirtualCameraRestartable.h"
#include "characters/PlayerSpawner.h"
#include "characters/StartController.h"
#include "characters/StartGameTimer.h"
#include "content/StageCamera.h"
#include "content/TutorialClimbHint.h"
#include "entities/TARVEntity.h"
#include "game/DataManager.h"
#include "level/CylinderScaler.h"
#include "level/LevelGenerator.h"
#include "messages/CameraMessages.h"
#include "outcome/FinishController.h"
#include "outcome/GameRealtimeRating.h"
#include "outcome/InGameRating.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/core/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"

using namespace Assets::Scripts::Interfaces;

using Assets::Scripts::Entities::Components::TARVEntity;

namespace {

// The menu view: the start side of the tower, framed to the tower standing now as the window's
// stage frames it, so that the crowd at the foot and the tower above them fill the view.
class TowerMenuView : public Component {
public:
    float FieldOfView = 55;

protected:
    void Update() override {
        float radius = 2.0f;
        const DataConfigAsset* config = DataManager::BaseDataSO();
        if (!_generator) {
            _generator = GetScene().FindObjectOfType<LevelGenerator>();
        }
        if (const LevelGenerator* generator = _generator.Get();
            generator && config && generator->Width() > 0) {
            radius = std::max(config->LadderWidth * static_cast<float>(generator->Width()) / (2 * Mathf::PI),
                              0.5f);
        }
        const Camera* main = Camera::Main();
        Vector3 position;
        Vector3 target;
        StageCamera::Frame(radius, main ? main->Aspect() : 0.5625f, FieldOfView, position, target);
        GetTransform().SetPosition(position);
        GetTransform().LookAt(target);
    }

private:
    Ref<LevelGenerator> _generator;
};

// Keeps the finish views over the cap, whose height changes with every level.
class CapAnchor : public Component {
public:
    Ref<CylinderScaler> Cylinder;

protected:
    void LateUpdate() override {
        if (const CylinderScaler* cylinder = Cylinder.Get()) {
            GetTransform().SetPosition(cylinder->CapPosition());
        }
    }
};

// The parent of every carried-ladder copy: the characters go at the global destroy, and so do
// their copies, hidden ones included (a hidden copy never notices that its character is gone).
class CarriedLadderParent : public Component, public TARVListener, public IGlobalDestroy {
public:
    void I_GlobalDestroy(const TARVPayload& data) override {
        (void)data;
        for (Transform* child : GetTransform().Children()) {
            GetScene().Destroy(child->GetObject());
        }
    }
    void GetInterfaceListeners(TARVListenerTable& table) override { table.Add<IGlobalDestroy>(this); }

protected:
    void Awake() override { TARV::AddAllInterfaceListeners(*this); }
    void OnDestroy() override { TARV::RemoveAllInterfaceListeners(*this); }
};

// With the reduced-motion setting on, views switch by cutting: an unforced switch is sent again
// forced (which puts the rig on the new view at once), and the brain cuts between virtual cameras.
class ComfortCamera : public Component, public TARVListener, public ISetCameraTargetController {
public:
    Ref<CameraBrain> Brain;
    float Blend = 0.5f;

    static bool ReducedMotion() {
        const GameSettingsDataObject* settings = DataManager::GameSettings();
        return settings && settings->ReducedMotion;
    }

    void I_SetCameraTargetController(const TARVPayload& data) override {
        const auto* message = PayloadAs<SetCameraTargetController_Message>(data);
        if (message && !message->Force && ReducedMotion()) {
            TARV::Emit(std::make_shared<SetCameraTargetController_Message>(message->CameraTarget, true));
        }
    }
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<ISetCameraTargetController>(this);
    }

protected:
    void Awake() override { TARV::AddAllInterfaceListeners(*this); }
    void OnDestroy() override { TARV::RemoveAllInterfaceListeners(*this); }
    // Before the brain's LateUpdate, so a switch in this frame already cuts.
    void Update() override {
        if (CameraBrain* brain = Brain.Get()) {
            brain->DefaultBlend = ReducedMotion() ? 0.0f : Blend;
        }
    }
};

// An effect that goes by itself after its flash.
class TimedEffect : public Component {
public:
    float Lifetime = 1.0f;

protected:
    void Start() override { StartRoutine(Expire()); }

private:
    Routine Expire() {
        co_await WaitSeconds{Lifetime};
        GetScene().Destroy(GetObject());
    }
};

TARVCameraTargetController& View(Scene& scene, const char* name, Transform& parent, CameraTargerEnum tag,
                                 const Vector3& local, SceneObject* target, float speed = -1) {
    SceneObject& object = scene.CreateObject(name, &parent);
    object.GetTransform().SetLocalPosition(local);
    auto& view = object.AddComponent<TARVCameraTargetController>();
    view.CameraTarget = tag;
    view.CameraSpeed = speed;
    view.UseCameraTarget = target != nullptr;
    view.Target = target;
    return view;
}

}  // namespace

std::shared_ptr<const AnimatorController> CountdownController() {
    static const std::shared_ptr<const AnimatorController> shared = [] {
        auto controller = std::make_shared<AnimatorController>("Countdown");
        controller->AddTrigger(StartGameTimer::PlayTrigger);
        controller->AddState("Idle", 1, true);
        controller->AddState("RSG", 3, false);
        controller->AddBehaviour("RSG", std::make_shared<RSGHelper>());
        controller->AddTransition("Idle", "RSG", {{ConditionMode::If, StartGameTimer::PlayTrigger, 0}});
        controller->AddExitTransition("RSG", "Idle", 1);
        controller->SetDefaultState("Idle");
        return controller;
    }();
    return shared;
}

void RegisterRaceTemplates() {
    ResourceCatalogue::RegisterTemplate("StartCamera", [](SceneObject& root) {
        SceneObject& view = root.GetScene().CreateObject("MenuView", &root.GetTransform());
        // Framed before the view streams its pose in the same frame.
        view.AddComponent<TowerMenuView>();
        view.AddComponent<TARVCameraTargetController>().CameraTarget = CameraTargerEnum::MainMenu;
    });
    ResourceCatalogue::RegisterTemplate("MultiplierVFX",
                                        [](SceneObject& root) { root.AddComponent<TimedEffect>(); });
}

RaceObjects BuildRaceObjects(Transform& parent, LevelGenerator& generator, BotSpawner& bots) {
    Scene& scene = parent.GetObject().GetScene();
    RaceObjects race;

    SceneObject& mainCamera = scene.CreateObject("Main Camera", &parent);
    mainCamera.Tag = "MainCamera";
    auto& camera = mainCamera.AddComponent<Camera>();
    camera.FieldOfView = 55;
    camera.NearClipPlane = 0.2f;
    camera.FarClipPlane = 400;
    race.Brain = &mainCamera.AddComponent<CameraBrain>();
    auto& comfort = mainCamera.AddComponent<ComfortCamera>();
    comfort.Brain = race.Brain;
    comfort.Blend = race.Brain->DefaultBlend;

    // The vantage points stream their pose to the rig; the rig's virtual camera is the usual live one.
    SceneObject& rig = scene.CreateObject("CameraRig", &parent);
    race.RigCamera = &rig.AddComponent<VirtualCamera>();
    race.RigCamera->Priority = 10;
    race.RigCamera->FieldOfView = 55;
    auto& mover = scene.CreateObject("CameraMover", &parent).AddComponent<CameraManagerAnimation>();
    mover.CameraParent = &rig;
    mover.Speed = 2;

    // Follows the player from outside the tower, out from its axis through the player, so it swings
    // round with every sideways step; its pose is the gameplay view that the rig glides to.
    SceneObject& playerCamera = scene.CreateObject("PlayerCamera", &parent);
    race.PlayerCamera = &playerCamera.AddComponent<VirtualCamera>();
    race.PlayerCamera->Priority = 1;
    race.PlayerCamera->FollowAroundAxis = true;
    race.PlayerCamera->FollowAxisPoint = generator.GetTransform().Position();
    race.PlayerCamera->FollowOffset = Vector3(0, 1.7f, 8.5f);
    race.PlayerCamera->LookAtOffset = Vector3(0, 1.7f, 0);
    race.PlayerCamera->FollowDamping = 0.15f;
    auto& gameplay = playerCamera.AddComponent<TARVCameraTargetController>();
    gameplay.CameraTarget = CameraTargerEnum::GamePlay;
    gameplay.CameraSpeed = 6;

    SceneObject& finishCamera = scene.CreateObject("FinishCamera", &parent);
    finishCamera.GetTransform().SetEulerAngles(Vector3(20, 180, 0));
    race.FinishCamera = &finishCamera.AddComponent<VirtualCamera>();
    race.FinishCamera->Priority = 0;
    race.FinishCamera->FieldOfView = 55;
    auto& restartable = finishCamera.AddComponent<VirtualCameraRestartable>();
    restartable.camera = race.FinishCamera;

    SceneObject& capViews = scene.CreateObject("CapViews", &parent);
    capViews.AddComponent<CapAnchor>().Cylinder = generator.Cylinder;
    View(scene, "FinalView", capViews.GetTransform(), CameraTargerEnum::FinalScene, Vector3(0, 4, 9),
         &capViews);
    View(scene, "MultiplierView", capViews.GetTransform(), CameraTargerEnum::FinalSceneMultiplayer,
         Vector3(0, 3, 7), &capViews);
    View(scene, "MultiplierView2", capViews.GetTransform(), CameraTargerEnum::FinalSceneMultiplayer2,
         Vector3(0, 5, 7), &capViews);
    SceneObject& failTarget = scene.CreateObject("FailTarget", &parent);
    failTarget.GetTransform().SetPosition(Vector3(0, 2, 0));
    View(scene, "FailView", parent, CameraTargerEnum::FailScreen, Vector3(0, 8, 20), &failTarget);

    // Everyone's carried copies hang under the spawner's parent. A hidden copy never notices that
    // its character is gone: the copies' parent clears them.
    SceneObject& spines = *bots.LaddersSpineParent();
    spines.AddComponent<CarriedLadderParent>();
    race.Bots = &bots;

    SceneObject& countdown = scene.CreateObject("Countdown", &parent);
    auto& countdownAnimator = countdown.AddComponent<Animator>();
    countdownAnimator.SetController(CountdownController());
    auto& timer = countdown.AddComponent<StartGameTimer>();
    timer.animator = &countdownAnimator;

    race.Start = &scene.CreateObject("StartController", &parent).AddComponent<StartController>();
    race.Start->LevelGenerator = &generator;
    race.Start->Spawner = race.Bots;
    race.Start->_startGameTimer = &timer;

    race.Finish = &scene.CreateObject("Finish", &parent).AddComponent<FinishController>();
    race.Finish->_finishCamera = race.FinishCamera;
    race.Finish->_botSpawner = race.Bots;
    race.Finish->_levelGenerator = &generator;
    race.Finish->_cameraOffset = Vector3(0, 3, -14);

    SceneObject& placing = scene.CreateObject("RealtimeRating", &parent);
    race.Placing = &placing.AddComponent<InGameRating>();
    race.Placing->_botSpawner = race.Bots;
    placing.AddComponent<GameRealtimeRating>();
    auto& placingEntity = placing.AddComponent<TARVEntity>();
    placingEntity.Entity = TARV::Entity::RealtimeRatingController;
    placingEntity.ManualStart = false;
    scene.CreateObject("TutorialClimbHint", &parent).AddComponent<TutorialClimbHint>().Placing = race.Placing;

    race.Player = &scene.CreateObject("PlayerSpawner", &parent).AddComponent<PlayerSpawner>();
    race.Player->_startController = race.Start;
    race.Player->_finishController = race.Finish;
    race.Player->_playerCamera = race.PlayerCamera;
    race.Player->_levelGenerator = &generator;
    race.Player->_ladderParent = &spines;
    race.Player->rating = race.Placing;
    return race;
}
