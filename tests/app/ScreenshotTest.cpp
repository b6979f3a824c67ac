/*
 * Boots the game in a real window context, captures frames and judges them by sampling pixels,
 * saving the pictures as artifacts. SetUp starts, boots and waits for the game, or skips the test
 * where no OpenGL ES context can be had. CheckScene holds the checks shared by the menu and the
 * higher tower: colours at fixed places, then a second capture with the figures hidden to show
 * that the player covers his own pixels. Other tests compare a frame across a renewed graphics
 * context and follow the player a quarter of the way round the tower.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include <SDL.h>

#include "bus/TARV.h"
#include "characters/LadderMove.h"
#include "content/CharacterFigure.h"
#include "game/GameManager.h"
#include "level/LevelGenerator.h"
#include "platform/core/Time.h"
#include "platform/device/Notifications.h"
#include "platform/device/Progression.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFile.h"
#include "platform/scene/Scene.h"
#include "services/AudioData.h"
#include "tests/support/BootedGame.h"
#include "tests/support/WindowedGame.h"

namespace {

struct Rgb {
    float R, G, B;
};

// Coordinates past the edge are moved to the nearest pixel, so boxes that reach over the border
// stay valid. Pixels lie row by row with four bytes each: in an image 100 wide, (3, 2) starts at
// byte (2 * 100 + 3) * 4 = 812. The fourth byte is ignored.
Rgb At(const Image& image, int x, int y) {
    x = std::clamp(x, 0, image.Width - 1);
    y = std::clamp(y, 0, image.Height - 1);
    const std::uint8_t* p = &image.Pixels[static_cast<std::size_t>((y * image.Width + x) * 4)];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

// Mean colour of the box of half-size r around (x, y); y counts from the top.
Rgb Mean(const Image& image, int x, int y, int r) {
    // Both ends are included, so r = 4 averages 9 x 9 = 81 samples. Near the border, edge pixels
    // count more than once, as At clamps.
    Rgb sum{0, 0, 0};
    int n = 0;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            const Rgb c = At(image, x + dx, y + dy);
            sum.R += c.R;
            sum.G += c.G;
            sum.B += c.B;
            ++n;
        }
    }
    return {sum.R / n, sum.G / n, sum.B / n};
}

// Straight-line distance between colours with channels from 0 to 1, so it runs from 0 to about
// 1.73, black against white.
float Distance(const Rgb& a, const Rgb& b) {
    return std::sqrt((a.R - b.R) * (a.R - b.R) + (a.G - b.G) * (a.G - b.G) + (a.B - b.B) * (a.B - b.B));
}

// Blue has to be strong and clearly above red, so white and grey do not pass however bright they
// are.
bool SkyLike(const Rgb& c) {
    return c.B > c.R + 0.1f && c.B > 0.6f;
}

// Share of pixels in the box that differ between two frames.
float Changed(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    int changed = 0;
    int total = 0;
    for (int y = std::max(0, y0); y < std::min(a.Height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(a.Width, x1); ++x) {
            ++total;
            if (Distance(At(a, x, y), At(b, x, y)) > 0.08f) {
                ++changed;
            }
        }
    }
    return total ? static_cast<float>(changed) / static_cast<float>(total) : 0.0f;
}

class ScreenshotTest : public GameServicesTest {
protected:
    void SetUp() override {
        GameServicesTest::SetUp();
        std::string why;
        // GTEST_SKIP returns from SetUp and the test body is then not run, so the tests may rely
        // on a booted game that is ready.
        if (!game.Start(why)) {
            GTEST_SKIP() << "screenshots need an OpenGL ES 3 context (Mesa's llvmpipe with "
                            "SDL_VIDEODRIVER=offscreen gives one): "
                         << why;
        }
        ASSERT_TRUE(game.Boot(RUNGWAY_ASSETS_DIR));
        ASSERT_TRUE(game.RunUntilReady());
        std::filesystem::create_directories(RUNGWAY_ARTIFACT_DIR);
    }

    void Save(const Image& image, const std::string& name) {
        const std::string path = std::string(RUNGWAY_ARTIFACT_DIR) + "/" + name;
        std::string error;
        EXPECT_TRUE(WritePng(path, image, &error)) << error;
        RecordProperty("screenshot", path);
    }

    // What a person checks first: the frame is a picture, the tower stands in the middle with sky
    // on both sides above the ground, and the player stands at its foot.
    void CheckScene(const std::string& name) {
        game.StageCharacters(4);
        game.Frames(10);
        const Image frame = game.Capture();
        ASSERT_EQ(frame.Width, Camera::ScreenWidth());
        ASSERT_EQ(frame.Height, Camera::ScreenHeight());
        Save(frame, name);
        const int w = frame.Width;
        const int h = frame.Height;

        std::set<std::uint32_t> colours;
        // Looks at every seventh pixel; the step stays a multiple of four so that i always points
        // at a red byte. Each colour is packed into one number, and the set counts the different
        // ones.
        for (std::size_t i = 0; i < frame.Pixels.size(); i += 4 * 7) {
            colours.insert(frame.Pixels[i] << 16 | frame.Pixels[i + 1] << 8 | frame.Pixels[i + 2]);
        }
        EXPECT_GT(colours.size(), 200u) << "the frame is nearly one colour";

        // In a frame of 1280 x 720 the sky is sampled at x = 80 and x = 1200, y = 144, and the
        // tower at x = 640, y = 360 and y = 144. The upper tower sample shares its height with the
        // sky samples, so a sky that shades from top to bottom cannot explain the difference.
        const Rgb skyLeft = Mean(frame, w / 16, h / 5, 4);
        const Rgb skyRight = Mean(frame, w - w / 16, h / 5, 4);
        const Rgb tower = Mean(frame, w / 2, h / 2, 6);
        const Rgb towerHigh = Mean(frame, w / 2, h / 5, 6);
        EXPECT_TRUE(SkyLike(skyLeft)) << skyLeft.R << " " << skyLeft.G << " " << skyLeft.B;
        EXPECT_TRUE(SkyLike(skyRight)) << skyRight.R << " " << skyRight.G << " " << skyRight.B;
        EXPECT_FALSE(SkyLike(tower)) << "the middle of the frame should be the tower";
        EXPECT_GT(Distance(towerHigh, skyLeft), 0.12f) << "the tower must stand out from the sky beside it";
        EXPECT_GT(Distance(tower, skyLeft), 0.12f);

        // The player: on screen in the lower part, and the pixels there are his (they change
        // when he is hidden).
        LadderMove* player = nullptr;
        for (LadderMove* move : game.GetScene().FindObjectsOfType<LadderMove>()) {
            if (move->IsPlayer) {
                player = move;
            }
        }
        ASSERT_NE(player, nullptr);
        const Camera* camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
        // The position is raised by 0.55 to aim at the body and not at the feet.
        const Vector3 chest =
            camera->WorldToScreenPoint(player->GetTransform().Position() + Vector3(0, 0.55f, 0));
        const int px = static_cast<int>(chest.x);
        // Screen points count y from the bottom and images from the top: with h = 720, a screen y
        // of 200 is row 520.
        const int py = h - static_cast<int>(chest.y);
        // A point behind the camera can also project into the frame, so the depth must be positive
        // for px and py to mean anything.
        EXPECT_GT(chest.z, 0.0f);
        EXPECT_GT(px, w / 4);
        EXPECT_LT(px, 3 * w / 4);
        EXPECT_GT(py, h / 2) << "the player stands in the lower half, at the tower's foot";
        EXPECT_LT(py, h);
        // No Frames call lies between the two captures, so hiding the figures is the change the
        // test makes to the scene.
        for (CharacterFigure* figure : game.GetScene().FindObjectsOfType<CharacterFigure>()) {
            figure->GetObject().SetActive(false);
        }
        const Image empty = game.Capture();
        Save(empty, "without-characters-" + name);
        // The box is 12 x 20 = 240 pixels around the chest, of which more than 120 must differ.
        EXPECT_GT(Changed(frame, empty, px - 6, py - 10, px + 6, py + 10), 0.5f)
            << "the player's figure should cover the pixels at his chest";
    }

    WindowedGame game;
};

TEST_F(ScreenshotTest, MainMenuSceneAtDifficultyZero) {
    EXPECT_EQ(game.GetScene().FindObjectOfType<LevelGenerator>()->Width(), 60);
    CheckScene("menu-d0.png");
    // Read after CheckScene, which leaves the figures hidden.
    const RenderStats stats = game.Backend().GetRenderer()->LastStats();
    EXPECT_GT(stats.Triangles, 1000);
    EXPECT_LE(stats.DrawCalls, 60);
}

// A lost context (a phone's resume, a browser's context loss) is answered with a new context and
// renderer: the same scene state draws the same picture, its meshes, textures and atlases uploaded
// again from their CPU copies.
TEST_F(ScreenshotTest, TheSameFrameIsDrawnAfterTheContextIsMadeAgain) {
    game.StageCharacters(4);
    game.Frames(10);
    // Draws without advancing the game, so both pictures show the same scene state. The renderer
    // is fetched at each call because RecreateGraphics replaces it, and a pointer kept from before
    // would be stale.
    const auto draw = [&](RenderStats& stats) {
        Renderer* renderer = game.Backend().GetRenderer();
        EXPECT_NE(renderer, nullptr);
        if (!renderer) {
            return Image();
        }
        renderer->RenderFrame(game.GetScene());
        stats = renderer->LastStats();
        return renderer->ReadFrame();
    };
    RenderStats first;
    const Image before = draw(first);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < before.Pixels.size(); i += 4 * 5) {
        colours.insert(static_cast<std::uint32_t>(before.Pixels[i]) << 16 | before.Pixels[i + 1] << 8 |
                       before.Pixels[i + 2]);
    }
    // Two blank frames would also be equal, so the first must be shown to hold a picture before
    // the comparison means anything.
    ASSERT_GT(colours.size(), 200u) << "the frame before is no picture";
    Save(before, "context-before.png");

    ASSERT_TRUE(game.Backend().RecreateGraphics());
    EXPECT_EQ(game.Backend().ContextGeneration(), 1);
    RenderStats second;
    const Image after = draw(second);
    Save(after, "context-after.png");
    // The sizes have to match before the loop, which indexes the second image by the length of the
    // first.
    ASSERT_EQ(after.Width, before.Width);
    ASSERT_EQ(after.Height, before.Height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < before.Pixels.size(); ++i) {
        differing += before.Pixels[i] != after.Pixels[i] ? 1 : 0;
    }
    // No tolerance here: each channel value, the fourth included, must be the same.
    EXPECT_EQ(differing, 0u) << "of " << before.Pixels.size() << " channel values";
    EXPECT_EQ(second.DrawCalls, first.DrawCalls);
    EXPECT_EQ(second.Triangles, first.Triangles);

    // SDL's device reset takes the same path, and the game runs on in the new context.
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    // The event only waits in SDL's queue, and the frames that follow let the game take it up. The
    // generation then goes from 1 to 2.
    SDL_PushEvent(&reset);
    game.Frames(2);
    EXPECT_EQ(game.Backend().ContextGeneration(), 2);
    const Image later = game.Capture();
    EXPECT_EQ(later.Width, before.Width);
}

TEST_F(ScreenshotTest, TowerAtDifficultyTen) {
    ASSERT_TRUE(game.ToDifficulty(10));
    const LevelGenerator* generator = game.GetScene().FindObjectOfType<LevelGenerator>();
    ASSERT_NE(generator, nullptr);
    // Wider than the 60 columns the tower has at difficulty zero.
    EXPECT_GT(generator->Width(), 60);
    CheckScene("tower-d10.png");
    EXPECT_LE(game.Backend().GetRenderer()->LastStats().DrawCalls, 60);
}

TEST_F(ScreenshotTest, PlayerAQuarterOfTheWayRoundIsSeenFromOutside) {
    TARV::Emit(TARV::Events::StartGame_ButtonClicked);
    LadderMove* player = nullptr;
    // Waits at most 300 frames for a player who may move. He may not be there at first, and other
    // movers found in the scene do not replace him once he is.
    for (int frame = 0; frame < 300 && !(player && player->IsCanMove); ++frame) {
        game.Frames(1);
        for (LadderMove* move : game.GetScene().FindObjectsOfType<LadderMove>()) {
            player = move->IsPlayer ? move : player;
        }
    }
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->IsCanMove);
    const LevelGenerator* generator = game.GetScene().FindObjectOfType<LevelGenerator>();
    ASSERT_NE(generator, nullptr);
    // A tower of 60 columns gives 15 steps.
    const int quarter = generator->Width() / 4;
    const int startColumn = player->Position().x;
    int steps = 0;
    // The limit of 2000 frames makes a player who gets stuck fail the check below and not hang the
    // test.
    for (int frame = 0; frame < 2000 && steps < quarter; ++frame) {
        const int before = player->Position().x;
        // A new move is asked for only once the last one has ended, and it must then be accepted.
        if (!player->IsHorizontalMove()) {
            ASSERT_TRUE(player->SetMove(Vector2(-1, 0))) << "column " << player->Position().x;
        }
        game.Frames(1);
        // Counts changes of column and not the distance from the start, so a jump in numbering,
        // such as from 0 to 59, is still one step.
        steps += player->Position().x != before ? 1 : 0;
    }
    ASSERT_EQ(steps, quarter);
    EXPECT_NE(player->Position().x, startColumn);
    game.Frames(30);

    const Image frame = game.Capture();
    Save(frame, "quarter-round.png");
    const int w = frame.Width;
    const int h = frame.Height;
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Vector3 body = player->GetTransform().Position();
    const Vector3 eye = camera->GetTransform().Position();
    // A quarter turn from the start side, the camera went round with him.
    EXPECT_GT(Vector3::Dot(Vector3(eye.x, 0, eye.z).Normalized(), Vector3(body.x, 0, body.z).Normalized()),
              0.95f);
    const Vector3 chest = camera->WorldToScreenPoint(body + Vector3(0, 0.55f, 0));
    const int px = static_cast<int>(chest.x);
    const int py = h - static_cast<int>(chest.y);
    EXPECT_GT(chest.z, 0.0f);
    EXPECT_GT(px, w / 4);
    EXPECT_LT(px, 3 * w / 4);
    // He has climbed nothing but walked round, and the camera must hold him in the middle three
    // fifths of the height.
    EXPECT_GT(py, h / 5);
    EXPECT_LT(py, 4 * h / 5);
    // His figure is what covers those pixels: nothing of the tower stands between.
    for (CharacterFigure* figure : game.GetScene().FindObjectsOfType<CharacterFigure>()) {
        figure->GetObject().SetActive(false);
    }
    const Image empty = game.Capture();
    Save(empty, "without-characters-quarter-round.png");
    EXPECT_GT(Changed(frame, empty, px - 6, py - 10, px + 6, py + 10), 0.5f);
}

}  // namespace
