/*
 * Fills the resource catalogue with what the game later loads by name, then assembles the scene.
 * RegisterGameContent runs a fixed chain of steps (font path, data, audio, templates, bot table,
 * race templates, text tables) and stops at the first step that reports failure. The template
 * steps hand over builder functions, which run when a template is instantiated. BuildGameScene
 * creates the scene's objects inside one builder, passing the level generator and bot spawner on
 * to the parts that need them.
 */
#include "content/GameContent.h"
#include "content/Localisation.h"

#include "bus/CustomUpdate.h"
#include "bus/FabricManger.h"
#include "characters/InputManager.h"
#include "content/BotContent.h"
#include "content/CharacterTemplates.h"
#include "content/DataConfigLoader.h"
#include "content/LevelTemplates.h"
#include "content/LoadingScreenController.h"
#include "content/PlayerNoticeBanner.h"
#include "content/RaceContent.h"
#include "content/ScreenTemplates.h"
#include "content/TutorialHintTemplate.h"
#include "entities/TARVEntity.h"
#include "game/DifficultyManager.h"
#include "game/EndScreenDelay.h"
#include "game/GameManager.h"
#include "game/TimerManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"
#include "platform/storage/AssetFile.h"
#include "platform/ui/UIAtlas.h"
#include "services/AnalyticsManager.h"
#include "services/SFXEntity.h"

using Assets::Scripts::Entities::Components::TARVEntity;
using namespace Assets::Scripts::Manager;

namespace {

// The component type is fixed at compile time, so the stored builder captures nothing; it adds T
// to the root of each instance when the template is built, not at registration.
template <class T>
void RegisterManager(const std::string& name) {
    ResourceCatalogue::RegisterTemplate(name, [](SceneObject& root) { root.AddComponent<T>(); });
}

void RegisterTemplates() {
    RegisterScreenTemplates();
    RegisterManager<TimerManager>("TimerManager");
    RegisterManager<AnalyticsManager>("AnalyticsManager");
    // Stick reports carry a direction; touch gestures do not, so the stick route is the one that
    // moves the character (the direction buttons work with either).
    ResourceCatalogue::RegisterTemplate("InputManager", [](SceneObject& root) {
        // Set within the builder, so each instance built from this template begins with the stick
        // route.
        root.AddComponent<InputManager>().CurrentInputType = InputType::Joystick;
    });
    // RegisterTutorialHint is handed over as the builder itself, despite its name: it is not
    // called here but receives the root when the template is built.
    ResourceCatalogue::RegisterTemplate("TutorialManager", RegisterTutorialHint);
    RegisterCharacterTemplates();
}

// The mixer enters the catalogue before the clip is read, so a false return leaves it registered.
bool RegisterAudio(const std::string& assetsDir) {
    // The authored levels: music a little under the effects, so clicks stay clear over it.
    auto mixer = AudioMixer::Create("AudioMixer");
    mixer->AddGroup("Master");
    mixer->AddGroup("Master/Music", -6.0f);
    mixer->AddGroup("Master/FX", 0.0f);
    mixer->ExposeVolume("MusicVolume", "Master/Music");
    mixer->ExposeVolume("FXVolume", "Master/FX");
    // BuildStage loads the mixer by this name and looks up "Master/Music" and "Master/FX" for its
    // two sources, so the group paths above must match the ones used there.
    ResourceCatalogue::RegisterAsset<AudioMixer>("AudioMixer", mixer);

    // LoadWav says why on the log when the file is missing or not a WAV it can read.
    auto silence = AudioClip::LoadWav(assetsDir + "/sounds/silence.wav");
    if (!silence) {
        return false;
    }
    ResourceCatalogue::RegisterAsset<AudioClip>("silence", silence);
    return true;
}

}  // namespace

// A false return undoes nothing: whatever the earlier steps registered stays in the catalogue.
// RegisterGameVisuals has to run after this, because it wraps templates that must already be found
// by name.
bool RegisterGameContent(const std::string& assetsDir) {
    // The font travels with the assets (the build copies it in), so no system font folder is needed.
    UIAtlas::SetFontPath(assetsDir + "/" + ShippedFontFile);
    if (!RegisterDataConfig(assetsDir + "/Data.json")) {
        return false;
    }
    // This name differs from the one above only in the case of its first letter, as do the
    // catalogue names "data" and "Data". Data.json becomes a parsed configuration asset, while
    // this file is handed over as plain text, so keep both spellings exact.
    const std::string baseDataPath = assetsDir + "/data.json";
    const ReadResult baseData = AssetFile::Read(baseDataPath, AssetFile::JsonLimit);
    // Read returns its error instead of a logged line, so it is logged here; RegisterDataConfig
    // has already logged its own by the time it returns false.
    if (baseData.Status != ReadResult::Status::Ok) {
        Log::Error("Content: " + baseData.Error);
        return false;
    }
    ResourceCatalogue::RegisterText("data", baseData.Text);
    if (!RegisterAudio(assetsDir)) {
        return false;
    }
    RegisterTemplates();
    RegisterLevelTemplates();
    // Unlike the template steps around it, this one reads a file, the pattern table, and so can
    // fail; the race templates and text tables are then not registered.
    if (!RegisterBotContent(assetsDir)) {
        return false;
    }
    RegisterRaceTemplates();
    Localisation::RegisterTables(assetsDir);
    return true;
}

// Everything is created inside the builder, so fields assigned there are in place before any
// component wakes.
SceneObject& BuildGameScene(Scene& scene) {
    return scene.Instantiate(
        [](SceneObject& root) {
            Scene& s = root.GetScene();
            SceneObject& factoryObject = s.CreateObject("Factory", &root.GetTransform());
            auto& factory = factoryObject.AddComponent<FabricManger>();
            // The four parents are children of the factory's object and are assigned here, ahead
            // of the factory's waking.
            factory.Managers = s.CreateObject("Managers", &factoryObject.GetTransform());
            factory.Entitys = s.CreateObject("Entitys", &factoryObject.GetTransform());
            factory.Actors = s.CreateObject("Actors", &factoryObject.GetTransform());
            factory.UserInterface = s.CreateObject("UserInterface", &factoryObject.GetTransform());
            // The screens' buttons play their click on the nearest sound entity above them.
            factory.UserInterface->AddComponent<AudioSource>();
            factory.UserInterface->AddComponent<SFXEntity>();

            s.CreateObject("UpdatePump", &root.GetTransform()).AddComponent<CustomUpdate>();
            s.CreateObject("Difficulty", &root.GetTransform()).AddComponent<DifficultyManager>();

            // This object is a sibling of the factory, not an ancestor of UserInterface, so a
            // button's search upwards does not reach it; that is why UserInterface carries its own
            // pair.
            SceneObject& sound = s.CreateObject("Sound", &root.GetTransform());
            sound.AddComponent<AudioSource>();
            sound.AddComponent<SFXEntity>();

            SceneObject& endScreen = s.CreateObject("EndScreenDelay", &root.GetTransform());
            auto& endEntity = endScreen.AddComponent<TARVEntity>();
            endEntity.Entity = TARV::Entity::EndScreenDelay;
            endEntity.ManualStart = false;
            endScreen.AddComponent<EndScreenDelay>();

            // These three calls are ordered by what they hand on: the spawner needs the generator,
            // and the race objects need both.
            LevelGenerator& generator = BuildLevelObjects(root.GetTransform());
            BotSpawner& bots = BuildBotSpawner(root.GetTransform(), generator);
            BuildRaceObjects(root.GetTransform(), generator, bots);

            // Position in this builder decides waking order: an object inserted above this line
            // wakes before GameManager, one added below it, like the banner, wakes after.
            s.CreateObject("GameManager", &root.GetTransform()).AddComponent<GameManager>();
            BuildPlayerNoticeBanner(root.GetTransform());
        },
        "GameScene");
}
