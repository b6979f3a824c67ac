#pragma once

#include <memory>

class AnimatorController;
class BotSpawner;
class CameraBrain;
class FinishController;
class InGameRating;
class LevelGenerator;
class PlayerSpawner;
class StartController;
class Transform;
class VirtualCamera;

// Registers the race templates: "StartCamera" (the start camera rig with the menu view on it) and
// "MultiplierVFX" (the flash of a multiplier step, which removes itself).
void RegisterRaceTemplates();

// The countdown's animator controller: "Idle", the trigger "PlayRSG" into "RSG" (3 s), and back to
// "Idle" when it ends; leaving "RSG" ends the countdown.
std::shared_ptr<const AnimatorController> CountdownController();

// The race's objects in the game scene.
struct RaceObjects {
    BotSpawner* Bots = nullptr;
    PlayerSpawner* Player = nullptr;
    StartController* Start = nullptr;
    FinishController* Finish = nullptr;
    InGameRating* Placing = nullptr;
    CameraBrain* Brain = nullptr;
    VirtualCamera* RigCamera = nullptr;
    VirtualCamera* PlayerCamera = nullptr;
    VirtualCamera* FinishCamera = nullptr;
};

// Builds under parent: the main camera with its brain, the camera rig and its mover, the gameplay
// and finish virtual cameras, the vantage points of every view, the player spawner, the start
// controller with the countdown, the finish and the live placing, all wired to generator and to
// the scene's bot spawner. Every carried-ladder copy, the bots' too, hangs under one parent that
// empties at the global destroy.
RaceObjects BuildRaceObjects(Transform& parent, LevelGenerator& generator, BotSpawner& bots);
