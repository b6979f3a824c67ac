#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class SceneObject;
class Text;
class Transform;
class UIImage;

// Shows the player what DataManager has to tell about saved progress (a save that failed, a file
// that could not be read and was kept): one notice at a time near the top of the screen, above
// every screen, for ShowSeconds of real time each (a paused game still shows it).
class PlayerNoticeBanner : public Component {
public:
    Ref<Text> Label;
    // The panel behind the label, shown only while a notice is.
    Ref<UIImage> Panel;
    float ShowSeconds = 8.0f;

    // The words of text in lines of at most width characters (a longer word has a line to itself).
    static std::string Wrapped(std::string_view text, std::size_t width);
    static constexpr std::size_t LineWidth = 42;

    // The notice on screen now; empty when none is.
    const std::string& Shown() const { return _shown; }

protected:
    void Start() override;
    void Update() override;

private:
    void Show(const std::string& text);

    std::deque<std::string> _waiting;
    std::string _shown;
    float _left = 0;
};

// The banner object under parent, with its own canvas drawn above the screens.
PlayerNoticeBanner& BuildPlayerNoticeBanner(Transform& parent);
