#pragma once

#include "bus/Interfaces.h"
#include "bus/TARVListener.h"
#include "platform/core/Vector2Int.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Button;
class RectTransform;
class LadderMove;
class SceneObject;
class SoundCues;
class Text;

// The race's pause on the HUD. Escape (the gamepad's Start is the same key), the pause button
// and the window losing focus freeze the race (RacePause) and show the card; the card resumes,
// restarts the level (not won, nothing paid, the difficulty where it was) or goes back to the
// main menu of the same level. Only while the HUD is the current screen.
class PauseController : public Component,
                        public TARVListener,
                        public Assets::Scripts::Interfaces::ILoadingComplete {
public:
    Ref<SceneObject> Card;
    // Seconds after a restarted level is ready before its race starts by itself.
    float RestartStartDelay = 0.5f;

    void Pause();
    void Resume();
    void RestartLevel();
    void MainMenu();
    bool IsShown() const;
    // Whether the level being rebuilt starts its race by itself once ready (a restart from the
    // card); a replay's rebuild asks for the same.
    bool StartsAfterRebuild() const { return _startAfterRebuild; }
    void StartAfterRebuild() { _startAfterRebuild = true; }

    void I_LoadingComplete(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ILoadingComplete>(this);
    }

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    bool InRace() const;
    void Leave(bool startAgain);

    bool _startAfterRebuild = false;
};

// A short line on the HUD when the player pushes up into a gap with no ladder to place, with a
// sound, shown for ShowSeconds after the last refusal. The gap itself sits behind the player's
// own figure (he stops half a cell below it), so a ring on the HUD marks it over the figure.
class StuckHint : public Component {
public:
    Ref<Text> Label;
    Ref<RectTransform> GapMarker;
    float ShowSeconds = 2.5f;
    // The string table key of the line ("No ladders: take one from the wall").
    static constexpr const char* Message = "NoLadders";

    bool IsShown() const { return _left > 0; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void OnStuck();
    void Unsubscribe();
    void PlaceGapMarker(bool shown);

    Ref<LadderMove> _player;
    int _subscription = 0;
    float _left = 0;
    Vector2Int _gap{-1, -1};
};

// The pause button, the pause card and the stuck hint under the HUD's root.
void BuildRaceOverlay(SceneObject& hudRoot);
