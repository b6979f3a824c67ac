/*
 * Gathers timing figures while the game runs in a browser and hands them to the page, with a
 * snapshot of the scene, as one JSON object. FrameDone feeds a single shared Timing record after
 * each frame. rungway_status reads that record and looks up the scene, UI and input values afresh
 * on every call, so polling it changes no game state. The other exported functions let the page
 * clear the samples, request a graphics reset or restart at a chosen difficulty.
 */
#include "app/WebStatus.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "characters/LadderMove.h"
#include "characters/StartController.h"
#include "content/CountdownLabel.h"
#include "game/DifficultyManager.h"
#include "messages/Messages.h"
#include "platform/core/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

struct Timing {
    std::vector<double> Busy;
    int Frames = 0;
    // Negative means not reached yet; the page sees it as -1.0.
    double FirstFrameAt = -1;
    double MenuAt = -1;
};

Timing& State() {
    static Timing timing;
    return timing;
}

// The frame times of about the last 20 s at 30 fps.
constexpr size_t KeptFrames = 600;

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Quotes and backslashes get a backslash in front, and control characters are dropped, so
        // a"b, a newline and c come out as "a\"bc".
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        // Without the cast, the bytes of non-ASCII UTF-8 text would be negative where char is
        // signed, and would be lost.
        if (static_cast<unsigned char>(c) >= 0x20) {
            out += c;
        }
    }
    return out + "\"";
}

// The centre of the shown widget of that name as fractions of the canvas from its top left (what
// the page's touches aim at), or [-1,-1] when none is shown.
std::string CentreOf(const Scene& scene, const std::string& name) {
    Vector2 at(-1, -1);
    // The loop runs on after a match, so the last active widget of that name wins.
    for (const RectTransform* rect : scene.FindObjectsOfType<RectTransform>()) {
        if (rect->GetObject().Name == name && rect->GetObject().ActiveInHierarchy()) {
            const Vector2 c = rect->ScreenRect().Center();
            // Screen y grows upwards and the page's downwards, hence the flip: a centre at (270,
            // 240) on a 540x960 canvas gives [0.5000,0.7500].
            at = Vector2(c.x / static_cast<float>(Camera::ScreenWidth()),
                         1 - c.y / static_cast<float>(Camera::ScreenHeight()));
        }
    }
    char text[64];
    std::snprintf(text, sizeof text, "[%.4f,%.4f]", static_cast<double>(at.x), static_cast<double>(at.y));
    return text;
}

}  // namespace

void WebStatus::FrameDone(double busyMs, bool menuSeen) {
    Timing& t = State();
    const double now = emscripten_get_now();
    ++t.Frames;
    if (t.FirstFrameAt < 0) {
        t.FirstFrameAt = now;
    }
    if (menuSeen && t.MenuAt < 0) {
        t.MenuAt = now;
    }
    // The oldest sample sits at the front and makes room, so Busy is a sliding window while Frames
    // counts on.
    if (t.Busy.size() >= KeptFrames) {
        t.Busy.erase(t.Busy.begin());
    }
    t.Busy.push_back(busyMs);
}

// Only the samples go; the frame count and the first-frame and menu times stay.
extern "C" EMSCRIPTEN_KEEPALIVE void rungway_reset_timing() {
    State().Busy.clear();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* rungway_status() {
    // Static so that the returned pointer outlives the call; the next call overwrites the text.
    static std::string text;
    const Timing& t = State();
    double mean = 0;
    double p95 = 0;
    if (!t.Busy.empty()) {
        // Sorts a copy, because FrameDone relies on Busy staying in order of arrival.
        std::vector<double> sorted = t.Busy;
        std::sort(sorted.begin(), sorted.end());
        for (const double ms : sorted) {
            mean += ms;
        }
        mean /= static_cast<double>(sorted.size());
        // With 600 samples this is index 570, leaving 29 at or above it; with one sample it is
        // index 0.
        p95 = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
    }
    const char* ui = TARV::Name(Assets::Scripts::Utils::TarvWrapper::CurrentUIState());
    std::string countdown;
    double height = -1;
    Vector2 stick;
    std::string upAt = "[-1,-1]";
    std::string stickAt = "[-1,-1]";
    // Without an active scene the defaults above are reported: empty countdown, height -1 and both
    // positions [-1,-1].
    if (Scene* scene = Scene::Active()) {
        upAt = CentreOf(*scene, "Up");
        stickAt = CentreOf(*scene, "Joystick");
        if (const Joystick* joystick = scene->FindObjectOfType<Joystick>()) {
            stick = joystick->Direction();
        }
        if (const CountdownLabel* label = scene->FindObjectOfType<CountdownLabel>(true)) {
            if (const Text* shown = label->Label.Get()) {
                countdown = shown->GetText();
            }
        }
        if (const StartController* start = scene->FindObjectOfType<StartController>(true)) {
            if (const LadderMove* player = start->Player.Get()) {
                height = player->GetObject().GetTransform().Position().y;
            }
        }
    }
    char numbers[320];
    std::snprintf(
        numbers, sizeof numbers,
        "\"frames\":%d,\"firstFrameMs\":%.1f,\"menuMs\":%.1f,\"busyMeanMs\":%.3f,\"busyP95Ms\":%.3f,"
        "\"timedFrames\":%zu,\"height\":%.3f,\"touches\":%d,\"stick\":[%.3f,%.3f]",
        t.Frames, t.FirstFrameAt, t.MenuAt, mean, p95, t.Busy.size(), height, Input::TouchCount(),
        static_cast<double>(stick.x), static_cast<double>(stick.y));
    // The positions are JSON arrays already, so they go in unquoted.
    text = std::string("{") + numbers + ",\"ui\":" + Quoted(ui ? ui : "") +
           ",\"countdown\":" + Quoted(countdown) + ",\"upAt\":" + upAt + ",\"stickAt\":" + stickAt + "}";
    return text.c_str();
}

// The page calls this when the browser gives back a lost WebGL context: the backend makes its
// context and renderer again, as after SDL's device reset, and uploads everything anew.
extern "C" EMSCRIPTEN_KEEPALIVE void rungway_graphics_reset() {
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    // SDL copies the event into its queue, so the local may go out of scope.
    SDL_PushEvent(&reset);
}

extern "C" EMSCRIPTEN_KEEPALIVE void rungway_restart_at(int difficulty) {
    // Set before either message goes out, so a listener reading the difficulty while handling them
    // finds the new value.
    Assets::Scripts::Manager::DifficultyManager::SetDifficultyLevel(difficulty);
    TARV::Emit(TARV::Events::StartGame_ButtonClicked);
    TARV::Emit(std::make_shared<Assets::Scripts::Interfaces::RestartGame_Message>(true));
}
