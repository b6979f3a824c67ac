#pragma once

class Scene;
class SceneObject;

// The looks of the game for a windowed run: registers the meshes and decorates the templates of
// the tower columns, pickups and characters with what the renderer draws. Headless runs skip it,
// so simulations carry no drawing data. Call after RegisterGameContent; calling twice is harmless.
void RegisterGameVisuals();

// The lit stage around the game scene: the ground, the music and the sound cues. The game scene's
// camera rig moves the main camera.
SceneObject& BuildStage(Scene& scene);
