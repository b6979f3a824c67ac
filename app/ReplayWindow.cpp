/*
 * Rebuilds a recorded race as a live scene and shows it in a window, or saves one frame of it as a
 * PNG. RunReplayWindow reads the file, prepares the game's state in a scratch folder, builds the
 * level and hands the recording to a ReplayTape; its loop then turns shown time into whole race
 * steps. SDL events go through the backend's event watch to ViewerKeys and ViewerPointer, which
 * the loop reads as pause, speed and view changes. In each pass the order must stay GiveBack, race
 * steps, Show, Present, because ViewerCamera borrows the race's own camera.
 */
#include "app/ReplayWindow.h"

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FrameTimes.h"
#include "app/FreeLook.h"
#include "bus/LogSystem.h"
#include "bus/TARV.h"
#include "characters/LadderMove.h"
#include "content/GameContent.h"
#include "content/GameVisuals.h"
#include "content/UIBuilder.h"
#include "game/DataManager.h"
#include "game/DifficultyManager.h"
#include "level/LevelGenerator.h"
#include "outcome/FinishController.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFile.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveWriter.h"
#include "platform/ui/Text.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayTape.h"
#include "sim/PlayerAutopilot.h"
#include "sim/RaceSession.h"
#include "sim/SimWorker.h"

namespace {

// Counts the levels that became ready.
class ReadyWatch : public TARVListener, public Assets::Scripts::Interfaces::ILoadingComplete {
public:
    // Registered for exactly as long as the object lives. GetInterfaceListeners hands out this
    // object's address, so a copy or a move would leave the listeners pointing at the wrong
    // object.
    ReadyWatch() { TARV::AddAllInterfaceListeners(*this); }
    ~ReadyWatch() override { TARV::RemoveAllInterfaceListeners(*this); }
    ReadyWatch(const ReadyWatch&) = delete;
    ReadyWatch& operator=(const ReadyWatch&) = delete;
    void I_LoadingComplete(const TARVPayload&) override { ++Ready; }
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ILoadingComplete>(this);
    }
    int Ready = 0;
};

// Returns the exit code, so a caller can log and leave in one statement.
int Fail(const std::string& line) {
    Log::Error("replay: " + line);
    return 1;
}

// The viewer's camera: for each shown frame the race's camera is looked round (FreeLook) and put
// back as the race placed it before the race steps on, so the race never sees the viewer's view.
class ViewerCamera {
public:
    FreeLook Look;

    void Show(const Vector3& axisPoint, const LadderMove* player) {
        Camera* camera = Camera::Main();
        _camera = camera;
        if (!camera) {
            return;
        }
        Transform& view = camera->GetTransform();
        // Saved as local values before anything changes, so GiveBack restores the exact numbers
        // instead of ones worked back from world space, which rounding could shift.
        _localPosition = view.LocalPosition();
        _localRotation = view.LocalRotation();
        _far = camera->FarClipPlane;
        _shown = true;
        // The race's own view needs no change; GiveBack then writes back the values it already
        // has.
        if (Look.IsRaceCamera()) {
            return;
        }
        const CameraPose race{view.Position(), view.Rotation()};
        const Vector3 forward = race.Rotation * Vector3::Forward();
        // The point looked at: where the player stands along the view, or as far as last time.
        if (player) {
            // Only the part of the player's offset that lies along the view counts, so the focus
            // stays on the line of sight. A player 12 ahead and 3 to the side gives 12; one behind
            // the camera gives the minimum of 1.
            _focusDistance =
                std::max(1.0f, Vector3::Dot(player->GetTransform().Position() - race.Position, forward));
        }
        const CameraPose shown = Look.Apply(race, axisPoint, race.Position + forward * _focusDistance);
        view.SetPosition(shown.Position);
        view.SetRotation(shown.Rotation);
        // Looking from farther away needs a farther far plane, or the tower could be clipped: zoom
        // 2 doubles it. Zoom below 1 keeps the race's own distance.
        camera->FarClipPlane = _far * std::max(1.0f, Look.Zoom);
    }

    void GiveBack() {
        Camera* camera = _camera.Get();
        // Without a matching Show there is nothing to restore, so a call before the first shown
        // frame, or a second call in a row, does nothing.
        if (!_shown || !camera) {
            return;
        }
        Transform& view = camera->GetTransform();
        view.SetLocalPosition(_localPosition);
        view.SetLocalRotation(_localRotation);
        camera->FarClipPlane = _far;
        _shown = false;
    }

private:
    Ref<Camera> _camera;
    Vector3 _localPosition;
    Quaternion _localRotation;
    float _far = 0;
    // Used until a player has been seen, then replaced by the last measured distance.
    float _focusDistance = 10;
    bool _shown = false;
};

// The viewer's pointer: a drag with the mouse or one finger turns the view, the wheel or a pinch
// zooms it (window coordinates; the mouse events SDL makes from touches are left out).
struct ViewerPointer {
    // A drag of 300 pixels turns the view by 90 degrees.
    static constexpr float DegreesPerPixel = 0.3f;
    // One notch away from the user multiplies the distance by 0.9, two by 0.81; a notch back
    // divides by 0.9, so equal turns both ways cancel out.
    static constexpr float WheelStep = 0.9f;

    float DragX = 0;
    float DragY = 0;
    // Wheel notches and pinches multiply into this, so 1 means no change.
    float ZoomFactor = 1;

    // What the last frame's events moved is spent; a held button or finger stays held.
    void NextFrame() {
        DragX = DragY = 0;
        ZoomFactor = 1;
    }

    void Watch(const SDL_Event& event, SDL_Window* window) {
        int width = 1;
        int height = 1;
        SDL_GetWindowSize(window, &width, &height);
        switch (event.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also sends mouse events made from touches; counting them would move the view
                // twice for one finger.
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                    const auto x = static_cast<float>(event.button.x);
                    const auto y = static_cast<float>(event.button.y);
                    // A release away from the last move ends the drag there.
                    if (_mouseHeld) {
                        DragX += x - _mouseX;
                        DragY += y - _mouseY;
                    }
                    // A press only sets the starting point. Pressing at x 100, moving to 130 and
                    // releasing at 135 adds 30 and then 5, so DragX is 35.
                    _mouseHeld = event.type == SDL_MOUSEBUTTONDOWN;
                    _mouseX = x;
                    _mouseY = y;
                }
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID) {
                    const auto x = static_cast<float>(event.motion.x);
                    const auto y = static_cast<float>(event.motion.y);
                    if (_mouseHeld) {
                        DragX += x - _mouseX;
                        DragY += y - _mouseY;
                    }
                    _mouseX = x;
                    _mouseY = y;
                }
                break;
            case SDL_MOUSEWHEEL:
                if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                    // SDL reverses the sign when the system scrolls the flipped way; negating it
                    // makes a turn away from the user positive in both cases.
                    const int away =
                        event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
                    ZoomFactor *= std::pow(WheelStep, static_cast<float>(away));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                Finger(event.tfinger, event.type, static_cast<float>(width), static_cast<float>(height));
                break;
            default:
                break;
        }
    }

private:
    struct Touch {
        SDL_FingerID Id = 0;
        float X = 0;
        float Y = 0;
    };

    // Follows at most two fingers: one drags, two pinch. A third is not stored, so its later moves
    // and its release find no entry and are ignored. When one of two fingers lifts, the other goes
    // on as a drag from its own last position, without a jump.
    void Finger(const SDL_TouchFingerEvent& finger, Uint32 type, float width, float height) {
        // SDL gives finger positions as fractions of the window; scaling them to pixels makes a
        // finger drag turn the view as far as a mouse drag of the same length.
        const float x = finger.x * width;
        const float y = finger.y * height;
        auto found = std::find_if(_touches.begin(), _touches.end(),
                                  [&](const Touch& t) { return t.Id == finger.fingerId; });
        if (type == SDL_FINGERDOWN) {
            if (found == _touches.end() && _touches.size() < 2) {
                _touches.push_back({finger.fingerId, x, y});
            }
            return;
        }
        if (found == _touches.end()) {
            return;
        }
        if (type == SDL_FINGERUP) {
            _touches.erase(found);
            return;
        }
        if (_touches.size() == 1) {
            DragX += x - found->X;
            DragY += y - found->Y;
        } else {
            // One event moves one finger, so the other one's stored position is the fixed end of
            // the pinch.
            const Touch& other = _touches[found == _touches.begin() ? 1 : 0];
            const float before = std::hypot(found->X - other.X, found->Y - other.Y);
            const float after = std::hypot(x - other.X, y - other.Y);
            // Fingers apart bring the view nearer.
            if (before > 1 && after > 1) {
                ZoomFactor *= before / after;
            }
        }
        found->X = x;
        found->Y = y;
    }

    bool _mouseHeld = false;
    float _mouseX = 0;
    float _mouseY = 0;
    std::vector<Touch> _touches;
};

// The viewer's own keys, as the window's events gave them since the last shown frame; the race
// never sees them.
struct ViewerKeys {
    // Repeated presses stay as separate entries, because the loop acts once for each. The loop
    // empties the list before it polls.
    std::vector<SDL_Scancode> Pressed;

    void Watch(const SDL_Event& event) {
        if (event.type == SDL_KEYDOWN) {
            // Held, Right keeps stepping; the other keys act once per press.
            if (!event.key.repeat || event.key.keysym.scancode == SDL_SCANCODE_RIGHT) {
                Pressed.push_back(event.key.keysym.scancode);
            }
        } else if (event.type == SDL_CONTROLLERBUTTONDOWN) {
            // Controller buttons are stored as the keys they stand for, so the loop needs one set
            // of rules for both devices.
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    Pressed.push_back(SDL_SCANCODE_SPACE);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    Pressed.push_back(SDL_SCANCODE_RIGHT);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    Pressed.push_back(SDL_SCANCODE_LEFT);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    Pressed.push_back(SDL_SCANCODE_UP);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    Pressed.push_back(SDL_SCANCODE_DOWN);
                    break;
                default:
                    break;
            }
        }
    }
    // Adds up the presses of all the listed keys, so two keys with the same meaning pressed in one
    // frame count as two.
    int Count(std::initializer_list<SDL_Scancode> codes) const {
        return static_cast<int>(std::count_if(Pressed.begin(), Pressed.end(), [&](SDL_Scancode code) {
            return std::find(codes.begin(), codes.end(), code) != codes.end();
        }));
    }
};

// Race seconds a late frame may make up at once (times the speed): a stall is not raced through.
constexpr double MaxCatchUp = 0.25;

// A fall hides the place, and a place of 0 or less reads as no place.
std::string Outcome(int place, bool fell) {
    return fell        ? std::string("fell")
           : place > 0 ? "place " + std::to_string(place)
                       : std::string("no place");
}

std::string SpeedText(float speed) {
    char text[16];
    if (speed >= 1) {
        std::snprintf(text, sizeof text, "x%d", static_cast<int>(speed));
    } else {
        // Slow speeds are shown as a fraction: 0.25 gives 1 / 0.25 + 0.5 = 4.5, cut to 4, so the
        // text is x1/4. The added half rounds to the nearest whole number.
        std::snprintf(text, sizeof text, "x1/%d", static_cast<int>(1 / speed + 0.5f));
    }
    return text;
}

}  // namespace

int RunReplayWindow(const ReplayWindowOptions& options) {
    std::string error;
    const std::optional<Replay> replay = ReadReplayFile(options.File, options.DataHash, error);
    if (!replay) {
        return Fail(error);
    }
    // A scratch folder: the race's own record and settings, never the player's.
    std::string folder = (std::filesystem::temp_directory_path() / "rungway-replay-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so from here on folder holds
    // the path that cleanUp removes.
    if (!::mkdtemp(folder.data()) || !DataFolder::Set(folder, &error)) {
        return Fail("cannot make a scratch data folder: " + error);
    }
    SaveWriter::SetDurable(false);
    // Tells a race played in a window from one run by the simulator; it decides below which record
    // the race starts from, whether an autopilot is added and how the race is started.
    const bool window = replay->Source == "window";
    // The reset returns the game's log to its default; the command line's choice stands.
    const LogSystem::LogImportance shown = LogSystem::LogImportanceParam;
    // Comes before the content and the scene are set up, so that they start from the recorded
    // seed.
    RaceSession::ResetProcessState(replay->Seed);
    LogSystem::LogImportanceParam = shown;
    bool ready = RegisterGameContent(options.AssetsDir);
    // A window's race and a campaign's later level start from the record they kept.
    if (ready && (window || !replay->PlayerRecord.empty())) {
        ready = sim_worker::WriteReplayStart(*replay, error);
    } else if (ready) {
        // A simulator race that kept no record starts from a reset one at the recorded difficulty.
        DataManager::Init();
        Assets::Scripts::Manager::DifficultyManager::SetDifficultyLevel(replay->Difficulty);
        DataManager::Reset();
    }
    // Nothing removes the folder by itself, so every return from here on must call this first. The
    // error code overload keeps a failed removal from throwing.
    const auto cleanUp = [&folder] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    };
    if (!ready) {
        cleanUp();
        return Fail(options.File + ": the race could not be set up" + (error.empty() ? "" : ": " + error));
    }
    RegisterGameVisuals();

    SdlBackendOptions backendOptions;
    // The race lays its screen out at the size it was recorded at (its clicks land on that
    // layout): a window of that size shows it as it was played.
    int recordedWidth = 0;
    int recordedHeight = 0;
    // The first new frame with a known size decides. If no step has one, both stay 0 and the
    // backend keeps its default size unless the options give one.
    for (const ReplayStep& step : replay->Steps) {
        if (step.NewFrame && step.Input.ScreenWidth > 0 && step.Input.ScreenHeight > 0) {
            recordedWidth = step.Input.ScreenWidth;
            recordedHeight = step.Input.ScreenHeight;
            break;
        }
    }
    // Width and height count only as a pair; one without the other is ignored.
    if (options.Width > 0 && options.Height > 0) {
        backendOptions.Width = options.Width;
        backendOptions.Height = options.Height;
        // Compares the two shapes by cross-multiplying, which avoids rounding. For 1280x720 shown
        // at 1920x1080 both products are 1382400 and nothing is logged; at 1024x768 they are
        // 983040 and 737280, so the warning appears.
        if (recordedWidth > 0 && recordedWidth * options.Height != recordedHeight * options.Width) {
            Log::Warning("replay: " + options.File + " was played in a " + std::to_string(recordedWidth) +
                         "x" + std::to_string(recordedHeight) + " window: in " +
                         std::to_string(options.Width) + "x" + std::to_string(options.Height) +
                         " its picture is stretched");
        }
    } else if (recordedWidth > 0) {
        backendOptions.Width = recordedWidth;
        backendOptions.Height = recordedHeight;
    }
    backendOptions.Audio = false;
    // The race gets the recorded input alone: the viewer's events are the viewer's.
    backendOptions.GameInput = false;
    const bool screenshot = !options.Screenshot.empty();
    // A screenshot can be taken without a display, since nobody has to see the window.
    backendOptions.RequireDisplay = !screenshot;
    if (screenshot || options.FixedFrameTime > 0) {
        backendOptions.VSync = false;
        backendOptions.FrameRate = 1000;
        // A screenshot takes 1/30 second per frame even when the options name another fixed time.
        backendOptions.FixedFrameTime = screenshot ? 1.0f / 30.0f : options.FixedFrameTime;
        backendOptions.SleepInBackground = false;
    } else {
        backendOptions.FrameRate = options.Fps;
    }
    SdlBackend backend(backendOptions);
    if (!backend.Init()) {
        cleanUp();
        return 1;
    }
    ViewerKeys keys;
    ViewerPointer pointer;
    // The watch keeps references to keys and pointer, so events may be polled only while both
    // exist.
    backend.SetEventWatch([&keys, &pointer, &backend](const SDL_Event& event) {
        keys.Watch(event);
        pointer.Watch(event, backend.Window());
    });
    int code = 0;
    {
        Time::SetTargetFrameRate(30);
        Scene scene;
        // Must exist before the scene is built, or a level that becomes ready early would go
        // uncounted and the wait below would run to its limit.
        ReadyWatch watch;
        // The level is built from the generators as they stood when the recorded one was.
        const sim_worker::StageZeroWatch restore(*replay);
        BuildGameScene(scene);
        BuildStage(scene);
        // The level becomes ready over several frames. The limit of 2000 ends a build that never
        // finishes, and RunFrames returning 0 ends the wait early; with no level ready, the check
        // below reports the failure.
        for (int frame = 0; frame < 2000 && watch.Ready == 0; ++frame) {
            if (RunFrames(backend, scene, 1) == 0) {
                break;
            }
        }
        LadderMove* player = nullptr;
        // Other racers carry a LadderMove too, so the one marked as the player has to be picked
        // out.
        for (LadderMove* move : scene.FindObjectsOfType<LadderMove>()) {
            player = move->IsPlayer ? move : player;
        }
        if (watch.Ready == 0 || !player) {
            backend.Shutdown();
            cleanUp();
            return Fail(options.File + ": the level could not be built");
        }
        if (!window) {
            // Where the simulator's autopilot stood, idle: every component keeps its place.
            PlayerAutopilot& pilot = player->GetObject().AddComponent<PlayerAutopilot>();
            pilot.Skill = replay->Skill;
            pilot.SetEnabled(false);
        }
        ReplayTape& tape = scene.CreateObject("ReplayTape").AddComponent<ReplayTape>();
        // The tape gets the player and the recording before the start event below, so it is in
        // place when the race begins.
        tape.Play(*player, *replay);
        // A window's race takes up the recorded fixed-step phase and gets no start event here; a
        // simulator's race is started by the event.
        if (window) {
            scene.SetFixedStepPhase(replay->FixedStepPhase);
            tape.SetIssuesRequests(false);
        } else {
            TARV::Emit(TARV::Events::StartGame_ButtonClicked);
        }

        SceneObject& overlay = scene.CreateObject("ReplayControls");
        ui_build::ScreenRoot(overlay, 5000);
        // Above the on-screen stick and arrows, clear of the HUD's top row and placing.
        ui_build::Panel(overlay, "Panel", {0.5f, 0}, {0, 640}, {1040, 170}, ui_build::Palette::Glass);
        Text& label = ui_build::Label(overlay, "Keys", {0.5f, 0}, {0, 640}, {1000, 160}, "", 34);

        const LevelGenerator* tower = scene.FindObjectOfType<LevelGenerator>();
        // Held through a Ref because the race may destroy the player, which would leave a plain
        // pointer dangling. Show and the outcome check both allow for a null.
        const Ref<LadderMove> racer(player);
        ViewerCamera view;
        // Turn 1 with Yaw 10 starts the view at 100 degrees.
        view.Look.Turn(90.0f * static_cast<float>(options.Turn) + options.Yaw, options.Raise);
        view.Look.ZoomBy(options.Zoom);
        // The same range as the Up and Down keys keep to.
        float speed = std::clamp(options.Speed, 0.25f, 8.0f);
        bool paused = false;
        // Race seconds that shown time has paid for and no step has used yet.
        double budget = 0;
        const int total = static_cast<int>(replay->Steps.size());
        FrameTimes times;
        int shown = 0;
        double raceSeconds = 0;
        const auto watchStart = std::chrono::steady_clock::now();
        auto frameStart = watchStart;
        while (options.Frames < 0 || shown < options.Frames) {
            // Checked at the top of the pass, so the pause comes one pass after the wanted step
            // has run. A Frame past the end of the recording settles for the last step.
            if (screenshot && tape.StepsRun() >= std::min(options.Frame, total)) {
                paused = true;
            }
            if (options.BeforeFrame) {
                options.BeforeFrame(shown, view.Look);
            }
            // Emptied just before polling, which fills both again through the event watch.
            // Clearing them later would lose the viewer's input.
            keys.Pressed.clear();
            pointer.NextFrame();
            if (!backend.PollInput(scene)) {
                break;
            }
            // Drag right and the tower turns right under the pointer; drag down to look from above.
            view.Look.Turn(pointer.DragX * ViewerPointer::DegreesPerPixel,
                           pointer.DragY * ViewerPointer::DegreesPerPixel);
            view.Look.ZoomBy(pointer.ZoomFactor);
            for (int i = keys.Count({SDL_SCANCODE_EQUALS, SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_PAGEUP}); i > 0;
                 --i) {
                // 0.8 and the 1.25 below multiply to 1, so a press of plus and one of minus cancel
                // out.
                view.Look.ZoomBy(0.8f);
            }
            for (int i = keys.Count({SDL_SCANCODE_MINUS, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_PAGEDOWN});
                 i > 0; --i) {
                view.Look.ZoomBy(1.25f);
            }
            // Handled after the drag and the zoom, so it discards this frame's share of them,
            // while a Left press in the same frame still turns the view.
            if (keys.Count({SDL_SCANCODE_C}) > 0) {
                view.Look.Reset();
            }
            view.Look.Turn(90.0f * static_cast<float>(keys.Count({SDL_SCANCODE_LEFT})), 0);
            int steps = 0;
            // An even number of presses within one shown frame cancels out.
            if (keys.Count({SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}) % 2 == 1) {
                paused = !paused;
            }
            for (int i = keys.Count({SDL_SCANCODE_UP}); i > 0; --i) {
                speed = std::min(speed * 2, 8.0f);
            }
            for (int i = keys.Count({SDL_SCANCODE_DOWN}); i > 0; --i) {
                speed = std::max(speed / 2, 0.25f);
            }
            // The shown frame's time, whatever the window's rate, buys the race that much of its
            // own recorded time (times the speed), in whole steps; what is left waits for the next.
            const float shownTime = backend.FrameTime();
            // Right counts only while paused, one step for each press. Dropping the budget keeps
            // leftover time from running extra steps on resuming.
            if (paused) {
                steps = keys.Count({SDL_SCANCODE_RIGHT});
                budget = 0;
            } else if (screenshot) {
                steps = total;
            } else {
                // With steps of 1/30 second at speed 1, a 60 Hz window gathers 1/60 in one frame
                // and runs nothing, then reaches 1/30 in the next and runs one step. After a
                // two-second stall at speed 2 the budget is cut to 0.5, which is 15 such steps.
                budget = std::min(budget + static_cast<double>(shownTime) * speed, MaxCatchUp * speed);
                for (int next = tape.StepsRun(); next < total; ++next) {
                    const double cost = replay->Steps[static_cast<std::size_t>(next)].FrameTime;
                    // The small allowance absorbs rounding: sums such as two times 1/60 may fall
                    // just short of the cost and would delay the step by a frame. A step with no
                    // recorded time costs nothing and runs along with the one before it.
                    if (budget + 1e-6 < cost) {
                        break;
                    }
                    budget -= cost;
                    ++steps;
                }
            }
            if (screenshot) {
                // Stops exactly on the wanted step: for Frame 120 of 900 the first pass asks for
                // 900 and is cut to 120, and the next is cut to 0.
                steps = std::min(steps, std::max(0, options.Frame - tape.StepsRun()));
            }
            // Needed even when no step follows. Show would otherwise save the viewer's pose as the
            // race's, and the turn and zoom would pile up with each frame.
            view.GiveBack();
            for (int i = 0; i < steps && !tape.Done(); ++i) {
                // The position is read from the tape each time round, because running a step moves
                // the tape on.
                const ReplayStep& step = replay->Steps[static_cast<std::size_t>(tape.StepsRun())];
                raceSeconds += step.FrameTime;
                sim_worker::RunReplayStep(scene, step);
            }
            // Placed after the steps, so the view follows where the race has just put its camera
            // and player. Without a tower the view turns round the origin.
            view.Show(tower ? tower->GetTransform().Position() : Vector3(), racer.Get());
            char line[300];
            std::snprintf(line, sizeof line,
                          "REPLAY %s  step %d / %d%s\nSpace pause  Right step  Up/Down speed\n"
                          "Drag look  Wheel/+- zoom  Left quarter  C race view",
                          paused ? "PAUSED" : SpeedText(speed).c_str(), tape.StepsRun(), total,
                          tape.DivergedStep() >= 0 ? "  (parted from the recording)" : "");
            label.SetText(line);
            if (screenshot && paused) {
                // The request has to come before Present, which draws the frame that LastCapture
                // then returns.
                backend.RequestCapture();
                backend.Present(scene);
                if (!WritePng(options.Screenshot, backend.LastCapture(), &error)) {
                    Log::Error("replay: screenshot: " + error);
                    // A failed write sets the exit code but still leaves through the loop's end,
                    // so the clean-up below runs.
                    code = 1;
                }
                break;
            }
            backend.Present(scene);
            ++shown;
            const auto frameEnd = std::chrono::steady_clock::now();
            // Measured from the end of one Present to the end of the next, so race steps, drawing
            // and waiting are all included.
            times.Add(std::chrono::duration<double>(frameEnd - frameStart).count());
            frameStart = frameEnd;
            // Checked after Present, so the last step has been on the screen before the window
            // closes.
            if (options.CloseAtEnd && tape.Done()) {
                break;
            }
        }
        if (!screenshot) {
            Log::Info("replay: frame times of the race: " + times.Summary());
            char pace[160];
            std::snprintf(
                pace, sizeof pace, "replay: %d frames shown in %.2f s, %d steps of %.2f s of the race", shown,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - watchStart).count(),
                tape.StepsRun(), raceSeconds);
            Log::Info(pace);
        }
        const LadderMove* last = racer.Get();
        const FinishController* finish = scene.FindObjectOfType<FinishController>(true);
        // A player that no longer exists counts as fallen, and a fallen one has place 0 whatever
        // the finish says.
        const bool fell = !last || !last->IsAlive();
        const int place = !fell && finish ? finish->PlayerPlace() : 0;
        // The outcome is compared only when the whole recording ran without parting from it; a
        // window closed early has no final result to compare. Either warning leaves the exit code
        // as it is.
        if (tape.DivergedStep() >= 0) {
            Log::Warning("replay: " + options.File + ": the race parted from the recording at step " +
                         std::to_string(tape.DivergedStep()));
        } else if (tape.Done() && (place != replay->Place || fell != replay->Fell)) {
            Log::Warning("replay: " + options.File + ": recorded " + Outcome(replay->Place, replay->Fell) +
                         ", shown " + Outcome(place, fell));
        }
        // Filled in only here, so a return on an earlier failure leaves the caller's result
        // untouched.
        if (options.Result) {
            *options.Result = {total, tape.StepsRun(), tape.DivergedStep(), tape.DivergedSecond(), place,
                               fell,  view.Look};
        }
    }
    // The block above has ended, so the scene and its listeners are gone before the backend shuts
    // down.
    backend.Shutdown();
    cleanUp();
    return code;
}
