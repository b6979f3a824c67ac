#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "characters/PlayerMovingInput.h"
#include "platform/render/ImageFile.h"
#include "platform/scene/Scene.h"
#include "tests/support/ColourVision.h"
#include "tests/support/OffscreenGame.h"

namespace {

// The menu and the race as a player without green-sensitive cones sees them: written beside the
// other screenshots (build/screens/deuteranopia-*.png) to be looked at, and measured.
class ColourVisionWindowTest : public OffscreenGameTest {
protected:
    void CaptureSimulated(const std::string& name) {
        Capture(name);
        const std::filesystem::path file =
            std::filesystem::path(RUNGWAY_SCREENS_DIR) / ("deuteranopia-" + name + ".png");
        std::string error;
        EXPECT_TRUE(WritePng(file.string(), colour_vision::Deuteranopia(shot), &error)) << error;
    }
    // The simulated colour of the shot at a screen point (origin bottom left).
    Color Seen(Vector2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, shot.Width - 1);
        const int y = std::clamp(shot.Height - 1 - static_cast<int>(p.y), 0, shot.Height - 1);
        const std::uint8_t* px = &shot.Pixels[static_cast<std::size_t>((y * shot.Width + x) * 4)];
        return colour_vision::Deuteranopia(Color(px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1));
    }
};

TEST_F(ColourVisionWindowTest, TheStartButtonsRimStandsOutFromItsFaceAndTheGround) {
    Boot();
    CaptureSimulated("menu");
    const Rect button = RectOf("StartButton");
    // The rim is a few pixels thin and the button pulses: the brightest pixel on a line up through
    // the face's top edge, above the label, is the rim's. The face is sampled left of the label,
    // and the ground a little below the button.
    const float x = button.Center().x - button.width * 0.3f;
    Color rim(0, 0, 0, 1);
    for (float y = button.Center().y + button.height * 0.3f; y < button.y + button.height * 1.1f; y += 1) {
        if (colour_vision::Luminance(Seen({x, y})) > colour_vision::Luminance(rim)) {
            rim = Seen({x, y});
        }
    }
    const Color face = Seen({button.x + button.width * 0.06f, button.Center().y});
    const Color ground = Seen({x, button.y - button.height * 0.3f});
    EXPECT_GE(colour_vision::Contrast(rim, face), 3.0);
    EXPECT_GE(colour_vision::Contrast(rim, ground), 1.5);
    EXPECT_GT(colour_vision::Luminance(rim), 0.6) << "the rim is near white";

    ClickOn("StartButton");
    ASSERT_TRUE(RunUntilShown("LadderCount", 300));
    Run(150);
    CaptureSimulated("race");
}

}  // namespace
