#pragma once

class Scene;
class SceneObject;

// The looks of the game for a windowed run: registers the meshes and decorates the templates of
// the tower columns, pickups and characters with what the renderer draws. Headless runs skip it,
// so simulations carry no drawing data. Call after RegisterGameContent; calling twice is harmless.
void RegisterGameVisuals();

// The lit stage around the game scene: the main camera (a fixed view of the tower from the start
// side, framed to the tower built now), the ground, the music and the sound cues.
SceneObject& BuildStage(Scene& scene);
