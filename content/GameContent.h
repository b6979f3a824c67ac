#pragma once

#include <string>

class Scene;
class SceneObject;

// Registers everything the game loads by name: the configuration asset "Data" (assets/Data.json),
// the base data text "data" (assets/data.json), the bot pattern table "BotPatterns"
// (assets/BotPatterns.json), the mixer "AudioMixer", the clip "silence", and every template
// (screens, managers, level, characters). False, after one error line naming the file and the
// problem, when a file is missing or bad: the game must not start then.
// The UI font is the copy at ShippedFontFile under assetsDir when there is one (the build and the
// install put it there), the system's otherwise.
bool RegisterGameContent(const std::string& assetsDir);

// The font the build copies beside the assets, relative to the asset folder.
inline constexpr const char* ShippedFontFile = "fonts/DejaVuSans-Bold.ttf";

// Builds the game scene into scene as one template, so its components wake in this order once it
// is complete: the factory (it must listen before the game manager creates the screens), the
// update pump, the difficulty manager, the sound entity, the end-screen delay, the level objects
// and the bot spawner, the game manager.
SceneObject& BuildGameScene(Scene& scene);
