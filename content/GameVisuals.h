#pragma once

#include "platform/core/Color.h"

class Scene;
class SceneObject;

// The base colours of the tower's ladders and the pickups, for the looks and for the tests that
// check they stay apart for every kind of colour vision.
namespace VisualColours {
constexpr Color LadderWood{0.72f, 0.47f, 0.24f};
constexpr Color PickupGold{1.0f, 0.8f, 0.2f};
constexpr Color PickupPlate{1.0f, 1.0f, 1.0f};
}  // namespace VisualColours

// The looks of the game for a windowed run: registers the meshes and decorates the templates of
// the tower columns, pickups and characters with what the renderer draws. Headless runs skip it,
// so simulations carry no drawing data. Call after RegisterGameContent; calling twice is harmless.
void RegisterGameVisuals();

// The lit stage around the game scene: the ground, the music and the sound cues. The game scene's
// camera rig moves the main camera.
SceneObject& BuildStage(Scene& scene);
