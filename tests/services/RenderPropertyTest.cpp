/*
 * Checks the components that write colours, textures and floats into the property blocks of
 * renderers, leaving the shared material alone. A setter keeps its values in maps by property id
 * and applies them to the renderers below its object when the loop steps, on each frame or once
 * per request. The entity variant also takes colours from messages on the TARV bus, changing its
 * maps while the message is emitted, so the blocks follow on the next step. MaterialInstance
 * writes to the renderer on its own object, and RGBA2HEXA is a plain conversion that needs no
 * frames.
 */
#include <gtest/gtest.h>

#include <memory>

#include "bus/TARV.h"
#include "messages/EntityMessages.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "services/MaterialInstance.h"
#include "services/RGBA2HEXA.h"
#include "services/RendererPropertySetter.h"
#include "services/TARVGOEntityRenderProperty.h"

using Assets::Scripts::Entities::Components::TARVGOEntityRenderProperty;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGreen{0, 1, 0, 1};

// A scene with one root holding renderers that share a green material.
class RenderPropertyTest : public ::testing::Test {
protected:
    // The bus and the clock are global, so they are cleared before the scene exists. Scene and
    // loop are held by pointer so that they can be built after that, and torn down at a chosen
    // moment.
    RenderPropertyTest() {
        TARV::Reset();
        Time::Reset();
        Time::SetTargetFrameRate(50);
        scene = std::make_unique<Scene>();
        loop = std::make_unique<HeadlessLoop>(*scene);
        material = std::make_shared<Material>();
        material->SetMainColor(kGreen);
        colorId = Material::MainColorId();
        root = &scene->CreateObject("Root");
    }
    ~RenderPropertyTest() override {
        // The loop refers to the scene and goes first. The components then go with the scene while
        // bus and clock are still as the test left them.
        loop.reset();
        scene.reset();
        TARV::Reset();
        Time::Reset();
    }

    // Each part is a direct child of the given parent. The material is shared by pointer, so a
    // setter that wrote to it would change the other parts too.
    MeshRenderer& AddRenderer(SceneObject& parent, bool active = true) {
        SceneObject& child = scene->CreateObject("Part", &parent.GetTransform());
        auto& renderer = child.AddComponent<MeshRenderer>();
        renderer.SharedMaterial = material;
        child.SetActive(active);
        return renderer;
    }

    // Reads the renderer's own override, not the material's colour, so green here means that green
    // was written to the block.
    static Color BlockColor(const MeshRenderer& renderer, int id) {
        return renderer.PropertyBlock().GetColor(id);
    }

    // Someone else writes the block between frames; only an application puts the override back.
    static void Scribble(MeshRenderer& renderer, int id) {
        MaterialPropertyBlock block;
        // Start from the current block: setting a new one that held just the colour would drop the
        // other properties.
        renderer.GetPropertyBlock(block);
        block.SetColor(id, kBlue);
        renderer.SetPropertyBlock(block);
    }

    // Sends to the main colour property. With reset set, the colour passed along is not used; the
    // recorded start colour comes back instead.
    void SendColor(TARV::Entity entity, const Color& color, bool reset) {
        TARV::Emit(std::make_shared<Assets::Scripts::Interfaces::SetRenderPropertyColor_Message>(
            entity, colorId, color, reset));
    }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessLoop> loop;
    std::shared_ptr<Material> material;
    SceneObject* root = nullptr;
    int colorId = 0;
};

TEST_F(RenderPropertyTest, EveryFrameModeReappliesTheMapsOnEachFrame) {
    MeshRenderer& renderer = AddRenderer(*root);
    auto& setter = root->AddComponent<RendererPropertySetter>();
    setter.Colors[colorId] = kRed;
    loop->Step();
    EXPECT_EQ(BlockColor(renderer, colorId), kRed);
    // No mode was chosen, so the setter is in its default, every-frame mode and must repair the
    // scribbled colour on each pass.
    for (int frame = 0; frame < 3; ++frame) {
        Scribble(renderer, colorId);
        loop->Step();
        EXPECT_EQ(BlockColor(renderer, colorId), kRed) << "frame " << frame;
    }
}

TEST_F(RenderPropertyTest, OnceModeAppliesOnOneFrameAfterEachSetRunOnceOrClone) {
    MeshRenderer& renderer = AddRenderer(*root);
    auto& setter = root->AddComponent<RendererPropertySetter>();
    setter.Colors[colorId] = kRed;
    setter.SetRunOnce(true);
    EXPECT_TRUE(setter.RunOnce());
    loop->Step();
    EXPECT_EQ(BlockColor(renderer, colorId), kRed);

    Scribble(renderer, colorId);
    // Blue surviving three frames proves that the single application is spent; a setter still
    // running would have put red back.
    loop->Run(3);
    EXPECT_EQ(BlockColor(renderer, colorId), kBlue) << "applied only once";

    // The flag is already true here. Setting it again is still a new request, not a call without
    // effect.
    setter.SetRunOnce(true);
    loop->Step();
    EXPECT_EQ(BlockColor(renderer, colorId), kRed) << "SetRunOnce(true) schedules one more application";

    // Clone takes the maps and the run-once flag of the other setter, and applies once more.
    SceneObject& other = scene->CreateObject("Other");
    // No renderer sits below this object, so the source serves purely as a container of values to
    // copy.
    auto& source = other.AddComponent<RendererPropertySetter>();
    source.Colors[colorId] = kGreen;
    source.Floats[Material::PropertyToID("_Glow")] = 0.5f;
    source.SetRunOnce(true);
    setter.Clone(source);
    EXPECT_TRUE(setter.RunOnce());
    loop->Step();
    EXPECT_EQ(BlockColor(renderer, colorId), kGreen);
    EXPECT_FLOAT_EQ(renderer.PropertyBlock().GetFloat(Material::PropertyToID("_Glow")), 0.5f);
    // The copied request is also good for one frame, so this blue stays.
    Scribble(renderer, colorId);
    loop->Step();
    EXPECT_EQ(BlockColor(renderer, colorId), kBlue);
}

TEST_F(RenderPropertyTest, AllMapsReachInactiveRenderersAndOtherBlockValuesStay) {
    MeshRenderer& shown = AddRenderer(*root);
    MeshRenderer& hidden = AddRenderer(*root, false);
    const int keptId = Material::PropertyToID("_Kept");
    // Give the hidden renderer a value that the setter knows nothing about. It must survive, which
    // means that the setter merges into the existing block instead of replacing it.
    MaterialPropertyBlock block;
    block.SetFloat(keptId, 7.0f);
    hidden.SetPropertyBlock(block);

    auto& setter = root->AddComponent<RendererPropertySetter>();
    const int texId = Material::PropertyToID("_MainTex");
    const int floatId = Material::PropertyToID("_Shine");
    setter.Colors[colorId] = kRed;
    setter.Textures[texId] = "bricks";
    setter.Floats[floatId] = 0.25f;
    loop->Step();
    // The inactive child counts as well; a search limited to active objects would find one
    // renderer.
    ASSERT_EQ(setter.Renderers().size(), 2u);
    for (const MeshRenderer* renderer : {&shown, &hidden}) {
        EXPECT_EQ(BlockColor(*renderer, colorId), kRed);
        EXPECT_EQ(renderer->PropertyBlock().GetTexture(texId), "bricks");
        EXPECT_FLOAT_EQ(renderer->PropertyBlock().GetFloat(floatId), 0.25f);
    }
    EXPECT_FLOAT_EQ(hidden.PropertyBlock().GetFloat(keptId), 7.0f);
    EXPECT_EQ(material->GetMainColor(), kGreen) << "the shared material is never changed";
}

TEST_F(RenderPropertyTest, ColourMessageOverridesThenResetRestoresEveryRenderer) {
    MeshRenderer& first = AddRenderer(*root);
    MeshRenderer& second = AddRenderer(*root);
    auto& entity = root->AddComponent<TARVGOEntityRenderProperty>();
    // The entity must know its address to pick out its messages, and Init comes before the first
    // message is sent.
    entity.Entity = TARV::Entity::UIEntityEndScreenGoldPlace;
    entity.Init();
    loop->Step();

    SendColor(TARV::Entity::UIEntityEndScreenGoldPlace, kRed, false);
    EXPECT_TRUE(entity.RunOnce()) << "a colour message switches to once-mode";
    loop->Step();
    EXPECT_EQ(BlockColor(first, colorId), kRed);
    EXPECT_EQ(BlockColor(second, colorId), kRed);
    // The start colour is taken from the material because the block held no override yet. It is
    // what a later reset goes back to.
    EXPECT_EQ(entity.StartColors().at(colorId), kGreen) << "the material's colour was recorded";

    // Blue is a decoy: had the reset used the colour in the message, both renderers would turn
    // blue instead of green.
    SendColor(TARV::Entity::UIEntityEndScreenGoldPlace, kBlue, true);
    loop->Step();
    EXPECT_EQ(BlockColor(first, colorId), kGreen);
    EXPECT_EQ(BlockColor(second, colorId), kGreen);
}

TEST_F(RenderPropertyTest, ResetOfAPropertyNeverOverriddenChangesNothing) {
    MeshRenderer& renderer = AddRenderer(*root);
    auto& entity = root->AddComponent<TARVGOEntityRenderProperty>();
    entity.Entity = TARV::Entity::UIEntityEndScreenGoldPlace;
    entity.Init();
    loop->Step();
    // No override came before this reset, so there is no recorded colour to return to. Neither map
    // gains an entry and the block stays without a colour, rather than getting a copy of the
    // material's green.
    SendColor(TARV::Entity::UIEntityEndScreenGoldPlace, kRed, true);
    loop->Step();
    EXPECT_TRUE(entity.Colors.empty());
    EXPECT_FALSE(renderer.PropertyBlock().HasColor(colorId));
    EXPECT_TRUE(entity.StartColors().empty());
}

TEST_F(RenderPropertyTest, ColourMessagesForAnotherAddressAreIgnored) {
    MeshRenderer& renderer = AddRenderer(*root);
    auto& entity = root->AddComponent<TARVGOEntityRenderProperty>();
    entity.Entity = TARV::Entity::UIEntityEndScreenGoldPlace;
    entity.CustomData = std::make_shared<EntityCustomData>(3);
    entity.Init();
    loop->Step();
    struct Case {
        TARV::Entity Entity;
        int CustomId;
        bool Reaches;
    };
    // Both the entity and the custom id have to match: the first row has the wrong entity, the
    // second the right entity with id 4 instead of 3. The row that gets through must stay last,
    // because the clear in a later round would remove its colour before the step below applies it.
    const Case cases[] = {
        {TARV::Entity::UIMainScreen, -1, false},
        {TARV::Entity::UIEntityEndScreenGoldPlace, 4, false},
        {TARV::Entity::UIEntityEndScreenGoldPlace, 3, true},
    };
    for (const Case& c : cases) {
        entity.Colors.clear();
        TARV::Emit(std::make_shared<Assets::Scripts::Interfaces::SetRenderPropertyColor_Message>(
            c.Entity, colorId, kRed, false, -1, std::make_shared<EntityCustomData>(c.CustomId)));
        // Can be checked without a step, since the message is handled inside Emit.
        EXPECT_EQ(entity.Colors.contains(colorId), c.Reaches) << c.CustomId;
    }
    loop->Step();
    EXPECT_EQ(BlockColor(renderer, colorId), kRed);
}

TEST_F(RenderPropertyTest, EntityCloneTakesTheSettersMaps) {
    MeshRenderer& renderer = AddRenderer(*root);
    auto& entity = root->AddComponent<TARVGOEntityRenderProperty>();
    SceneObject& other = scene->CreateObject("Other");
    auto& source = other.AddComponent<RendererPropertySetter>();
    source.Colors[colorId] = kBlue;
    source.SetRunOnce(true);
    // Clone accepts a plain setter as its source, and the copied values are applied although Init
    // was not called on this entity.
    entity.Clone(source);
    loop->Step();
    EXPECT_EQ(BlockColor(renderer, colorId), kBlue);
    EXPECT_TRUE(entity.RunOnce());
}

TEST_F(RenderPropertyTest, MaterialInstanceSetsTintAndTexturesOnItsRenderer) {
    SceneObject& object = scene->CreateObject("Crate");
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.SharedMaterial = material;
    auto& instance = object.AddComponent<MaterialInstance>();
    // Fields set after creation take effect on the next application.
    instance.TintColor = kRed;
    instance.ManinTexture = "crate";
    instance.UpdateInRuntime = true;
    const int mainTex = Material::PropertyToID("_MainTex");
    const int aoTex = Material::PropertyToID("_AOTex");
    // Still white although the tint is already red: assigning a field writes nothing by itself,
    // and the application at creation used the default tint.
    EXPECT_EQ(BlockColor(renderer, colorId), Color::White()) << "applied once at creation";
    loop->Step();
    EXPECT_EQ(BlockColor(renderer, colorId), kRed);
    EXPECT_EQ(renderer.PropertyBlock().GetTexture(mainTex), "crate");
    EXPECT_FALSE(renderer.PropertyBlock().HasTexture(aoTex)) << "no ambient-occlusion texture set";

    // With updates off, the new tint stays in the field and the block keeps the red from the last
    // application.
    instance.UpdateInRuntime = false;
    instance.TintColor = kBlue;
    loop->Step();
    EXPECT_EQ(BlockColor(renderer, colorId), kRed);
}

TEST(RGBA2HEXATest, ChannelsBecomeEightUpperCaseDigits) {
    struct Case {
        Color Input;
        const char* Expected;
    };
    // Channels are scaled to 255 and rounded, not cut off: 0.5 gives 127.5 and so 80, 0.25 gives
    // 63.75 and so 40. Cutting off would give 7F and 3F. A NaN channel, which compares false with
    // every bound, must come out as 00.
    const Case cases[] = {
        {{1, 0, 0, 1}, "#FF0000FF"},
        {{0, 0, 0, 0}, "#00000000"},
        {{0.5f, 0.25f, 1, 0.5f}, "#8040FF80"},
        // HDR and negative channels are clamped.
        {{4.0f, -1.0f, 1.5f, 2.0f}, "#FF00FFFF"},
        {{NAN, 1, 1, 1}, "#00FFFFFF"},
    };
    Scene scene;
    auto& tool = scene.CreateObject("Tool").AddComponent<RGBA2HEXA>();
    for (const Case& c : cases) {
        tool.RGBAColor = c.Input;
        tool.ConvertColor();
        EXPECT_EQ(tool.HEXAColor, c.Expected);
    }
}

}  // namespace
