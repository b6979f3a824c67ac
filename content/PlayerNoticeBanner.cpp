/*
 * Queues the notices taken from DataManager and shows them one after another. Update collects new
 * ones, counts down the one on screen and, when its time is up, hides the panel and passes the
 * next to Show, which wraps the text and restarts the countdown. An empty _shown marks the banner
 * as idle.
 */
#include "content/PlayerNoticeBanner.h"

#include "content/UIBuilder.h"
#include "game/DataManager.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

std::string PlayerNoticeBanner::Wrapped(std::string_view text, std::size_t width) {
    std::string out;
    std::size_t lineLength = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view word = text.substr(start, end - start);
        // The 1 is the space before the word. At width 10, "saved game" fits exactly (5 + 1 + 4),
        // and a following "kept" would make 15, so it starts a new line.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            out += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
        at = end;
    }
    return out;
}

void PlayerNoticeBanner::Start() {
    if (UIImage* panel = Panel.Get()) {
        // Only the panel is hidden, not the banner's own object, so Update keeps running and
        // collecting.
        panel->GetObject().SetActive(false);
    }
}

void PlayerNoticeBanner::Update() {
    for (std::string& notice : DataManager::TakePlayerNotices()) {
        _waiting.push_back(std::move(notice));
    }
    if (!_shown.empty()) {
        _left -= Time::UnscaledDeltaTime();
        if (_left > 0) {
            return;
        }
        // Falls through to the queue, so a waiting notice appears in the same frame.
        _shown.clear();
        if (UIImage* panel = Panel.Get()) {
            panel->GetObject().SetActive(false);
        }
    }
    if (!_waiting.empty()) {
        // Show reads the text by reference, so the notice may leave the queue only afterwards.
        Show(_waiting.front());
        _waiting.pop_front();
    }
}

void PlayerNoticeBanner::Show(const std::string& text) {
    _shown = text;
    _left = ShowSeconds;
    if (Text* label = Label.Get()) {
        label->SetText(Wrapped(text, LineWidth));
    }
    if (UIImage* panel = Panel.Get()) {
        panel->GetObject().SetActive(true);
    }
}

PlayerNoticeBanner& BuildPlayerNoticeBanner(Transform& parent) {
    SceneObject& root = parent.GetObject().GetScene().CreateObject("PlayerNotice", &parent);
    ui_build::ScreenRoot(root, 1000);
    auto& banner = root.AddComponent<PlayerNoticeBanner>();
    UIImage& panel =
        ui_build::Panel(root, "Panel", {0.5f, 1.0f}, {0, -260}, {1000, 330}, ui_build::Palette::Ink);
    banner.Panel = &panel;
    banner.Label = &ui_build::Label(panel.GetObject(), "Text", {0.5f, 0.5f}, {0, 0}, {960, 300}, "", 40);
    return banner;
}
