#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/GameVisuals.h"
#include "content/ScreenViews.h"
#include "content/SettingsToggle.h"
#include "content/UIBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "tests/support/BootedGame.h"
#include "tests/support/ColourVision.h"

namespace {

// Relative luminance of an sRGB colour, and the contrast ratio of two colours (1 to 21), as the
// web's accessibility guidelines define them.
double Luminance(const Color& c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double Contrast(const Color& a, const Color& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Color Over(const Color& top, const Color& bottom) {
    const float a = top.a;
    return Color(top.r * a + bottom.r * (1 - a), top.g * a + bottom.g * (1 - a),
                 top.b * a + bottom.b * (1 - a), 1);
}

struct Backdrop {
    Color Colour;
    Rect Area;
};

// The screens' plain faces (panels, cards, buttons, a full-screen sky): a white sprite or none,
// nearly opaque, and drawn (enabled). Pictures in colour and the world behind the UI are no
// backdrop this can judge.
bool IsBackdrop(const UIImage& image) {
    if (!image.IsActiveAndEnabled() || image.Tint.a < 0.9f) {
        return false;
    }
    const std::string sprite = image.ImageSprite ? image.ImageSprite->Name : "";
    return sprite.empty() || sprite == "UI/White" || sprite == "UI/Panel" || sprite == "UI/Button" ||
           sprite == "UI/Circle";
}

struct Finding {
    std::string Where;
    double Ratio;
};

// Visits the tree in drawing order; each text is judged against the last backdrop drawn under
// its centre (a near-opaque face over white, as the cards are).
void Judge(SceneObject& object, std::vector<Backdrop>& drawn, std::vector<Finding>& found,
           const std::string& path) {
    const std::string where = path + "/" + object.Name;
    auto* rect = object.GetComponent<RectTransform>();
    if (auto* image = object.GetComponent<UIImage>(); image && rect && IsBackdrop(*image)) {
        drawn.push_back({Over(image->Tint, Color::White()), rect->ScreenRect()});
    }
    if (auto* text = object.GetComponent<::Text>(); text && rect && text->IsActiveAndEnabled()) {
        const Vector2 centre = rect->ScreenRect().Center();
        for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
            if (it->Area.Contains(centre)) {
                found.push_back({where, Contrast(Over(text->Tint, it->Colour), it->Colour)});
                break;
            }
        }
    }
    for (Transform* child : object.GetTransform().Children()) {
        Judge(child->GetObject(), drawn, found, where);
    }
}

class ReadabilityTest : public BootedGameTest {};

TEST_F(ReadabilityTest, EveryTextOnAPanelOrButtonStandsOutAtLeastFourAndAHalfToOne) {
    Camera::SetScreenSize(1080, 1920);
    int judged = 0;
    for (const char* screen :
         {"MainScreen", "PreLoadScreen", "TitleScreen", "GameHud", "EndScreen", "FailScreen"}) {
        SceneObject* root = scene->Instantiate(screen);
        ASSERT_NE(root, nullptr) << screen;
        loop->Step();
        // The settings panel drawn open, the place badge with a number, the fall banner and the
        // pause card shown.
        if (auto* panel = root->GetComponent<PanelSwitch>()) {
            panel->SetOpen(true);
        }
        for (RectTransform* r : root->GetComponentsInChildren<RectTransform>(true)) {
            const std::string& name = r->GetObject().Name;
            if (name == "IronPlace" || name == "FallBanner" || name == "PauseCard") {
                r->GetObject().SetActive(true);
            } else if (name == "GoldPlace") {
                r->GetObject().SetActive(false);
            }
        }
        loop->Step();
        std::vector<Backdrop> drawn;
        std::vector<Finding> found;
        Judge(*root, drawn, found, "");
        for (const Finding& f : found) {
            EXPECT_GE(f.Ratio, 4.5) << screen << f.Where;
        }
        judged += static_cast<int>(found.size());
    }
    // Buttons, toggles, cards and planks: a good many texts have a backdrop to judge.
    EXPECT_GE(judged, 25);
}

TEST_F(ReadabilityTest, ToggleLabelsReadOnBothFaces) {
    for (const Color& face : {SettingsToggle::OnFace, SettingsToggle::OffFace}) {
        EXPECT_GE(Contrast(Color::White(), face), 4.5);
    }
    // On and Off differ in brightness too, not only in hue.
    EXPECT_GT(std::abs(Luminance(SettingsToggle::OnFace) - Luminance(SettingsToggle::OffFace)), 0.0);
}

}  // namespace

namespace {

// Told apart by brightness alone, so also without the green-sensitive cones: the pickups' plate
// against the climbing ladders, and the main buttons' rim against their faces (3:1, the
// guidelines' bar for the parts of a control).
TEST(ColourVisionTest, PickupsAndMainButtonsStandOutByBrightnessUnderDeuteranopia) {
    using colour_vision::Contrast;
    using colour_vision::Deuteranopia;
    EXPECT_GE(Contrast(Deuteranopia(VisualColours::PickupPlate), Deuteranopia(VisualColours::LadderWood)),
              3.0);
    EXPECT_GE(Contrast(Deuteranopia(VisualColours::PickupGold), Deuteranopia(VisualColours::LadderWood)), 1.5)
        << "the golden ladder itself is still the lighter one";
    for (const Color& face : {ui_build::Palette::Start, ui_build::Palette::Restart}) {
        const Color rim = Deuteranopia(Color(1, 1, 1, 1));
        EXPECT_GE(Contrast(rim, Deuteranopia(face)), 3.0);
        EXPECT_GE(Contrast(Color(1, 1, 1, 1), face), 3.0);
    }
    // The simulation keeps greys and moves a saturated green towards the reds' brightness.
    const Color grey = Deuteranopia(Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_NEAR(grey.r, 0.5f, 0.01f);
    EXPECT_NEAR(grey.b, 0.5f, 0.01f);
}

}  // namespace
