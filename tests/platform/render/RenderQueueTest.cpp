/*
 * Checks what RenderQueue::Build gathers from a scene for one camera: mesh instances grouped into
 * batches, billboards, texts and a count of what was culled. Most tests place a few objects before
 * a camera at z = 10 that looks at the origin, call Build, and compare the resulting lists with
 * values worked out by hand. Build has to come after the setup, since a change to the scene shows
 * up in the lists at the next Build. Two tests leave the queue out: one reads the merged copies
 * straight from an instanced renderer, the other steps a particle system frame by frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/render/Billboards.h"
#include "platform/render/Camera.h"
#include "platform/render/InstancedRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderQueue.h"
#include "platform/scene/Scene.h"

namespace {

// Googletest makes a new fixture for each TEST_F, so every test starts with an empty queue and a
// scene that holds just the camera.
class RenderQueueTest : public ::testing::Test {
protected:
    RenderQueueTest() {
        // The screen size is static state, so it is set again for each test. The tests that count
        // pixels depend on the height of 960, and the sideways culling depends on the 540 to 960
        // shape.
        Camera::SetScreenSize(540, 960);
        SceneObject& eye = scene.CreateObject("Camera");
        eye.GetTransform().SetPosition({0, 0, 10});
        // The position has to be set first, because the direction to the origin is worked out from
        // where the eye stands.
        eye.GetTransform().LookAt(Vector3::Zero());
        camera = &eye.AddComponent<Camera>();
        material = std::make_shared<Material>();
        material->SetMainColor(Color(0.2f, 0.4f, 0.6f));
    }

    // All objects made here share one material, so differences between batches come from the mesh
    // or from a property block. The renderer is returned so that a test can change it further
    // before Build.
    MeshRenderer& Add(std::shared_ptr<const Mesh> mesh, const Vector3& position) {
        SceneObject& object = scene.CreateObject("Thing");
        object.GetTransform().SetPosition(position);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SharedMesh = std::move(mesh);
        renderer.SharedMaterial = material;
        return renderer;
    }

    Scene scene;
    // Points at the component that the constructor adds to the scene; the fixture does not own it
    // separately.
    Camera* camera = nullptr;
    std::shared_ptr<Material> material;
    RenderQueue queue;
};

TEST_F(RenderQueueTest, RenderersSharingAMeshAndTextureFormOneBatch) {
    for (int i = 0; i < 5; ++i) {
        Add(Mesh::Box(), {static_cast<float>(i) - 2, 0, 0});
    }
    Add(Mesh::Cylinder(), {0, 1, 0});
    // Same mesh and material as the five boxes, but the texture in its property block has to split
    // it off into a batch of its own.
    MeshRenderer& textured = Add(Mesh::Box(), {0, -1, 0});
    MaterialPropertyBlock block;
    block.SetTexture(Material::PropertyToID("_MainTex"), "bricks");
    textured.SetPropertyBlock(block);
    queue.Build(scene, *camera);
    // ASSERT rather than EXPECT, because a wrong size ends the test here, before the indexing
    // below could run past the end.
    ASSERT_EQ(queue.Batches.size(), 3u);
    EXPECT_EQ(queue.Batches[0].Count, 5);
    EXPECT_EQ(queue.Batches[1].Count, 1);
    EXPECT_EQ(queue.Batches[2].Texture, "bricks");
    // Batching drops nothing: 5 boxes, 1 cylinder and 1 textured box make 7 instances.
    EXPECT_EQ(queue.Instances.size(), 7u);
}

TEST_F(RenderQueueTest, TheBlockColourTintsItsRendererOnly) {
    MeshRenderer& plain = Add(Mesh::Box(), {-1, 0, 0});
    MeshRenderer& red = Add(Mesh::Box(), {1, 0, 0});
    (void)plain;
    MaterialPropertyBlock block;
    block.SetColor(Material::MainColorId(), Color::Red());
    red.SetPropertyBlock(block);
    queue.Build(scene, *camera);
    ASSERT_EQ(queue.Instances.size(), 2u);
    // The plain box keeps the main colour given to the material in the fixture, which shows that
    // the block on the other box did not write through to the shared material.
    EXPECT_EQ(queue.Instances[0].Tint, Color(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(queue.Instances[1].Tint, Color::Red());
}

TEST_F(RenderQueueTest, ObjectsOutsideTheViewInactiveOrDestroyedAreLeftOut) {
    Add(Mesh::Box(), {0, 0, 0});
    Add(Mesh::Box(), {0, 0, 20});     // behind the camera
    // With a 60 degree view the visible half height 10 away is about 5.8, and the half width 5.8 *
    // 540 / 960, or about 3.2, so x = 40 is well outside.
    Add(Mesh::Box(), {40, 0, 0});     // far to the side
    Add(Mesh::Box(), {0, 0, -2000});  // past the far plane
    Add(Mesh::Box(), {0, 1, 0}).GetObject().SetActive(false);
    MeshRenderer& doomed = Add(Mesh::Box(), {0, -1, 0});
    // No frame runs between Destroy and Build, so the object has to be left out as soon as Destroy
    // has been called.
    scene.Destroy(doomed.GetObject());
    queue.Build(scene, *camera);
    EXPECT_EQ(queue.Instances.size(), 1u);
    // Three of the six boxes fail the view test. The inactive and the destroyed one are passed
    // over without being counted as culled.
    EXPECT_EQ(queue.Culled, 3);
}

TEST_F(RenderQueueTest, InstancedChunksAreCulledByViewAndByFacingAway) {
    // A ring of columns around the origin, each with one chunk of points going up.
    int total = 0;
    for (int k = 0; k < 8; ++k) {
        const float angle = static_cast<float>(k) * 45.0f;
        SceneObject& column = scene.CreateObject("Column");
        const Vector3 outward = Quaternion::Euler(0, angle, 0) * Vector3::Forward();
        column.GetTransform().SetPosition(outward * 2.0f);
        // Turning the column outward gives the facing test its direction. Outward dotted with the
        // way to the eye is 10 * cos(angle) - 2: 8 at 0 degrees, about 5.1 at 45 and -2 at 90, so
        // the columns at 0, 45 and 315 degrees remain.
        column.GetTransform().SetForward(outward);
        auto& renderer = column.AddComponent<InstancedRenderer>();
        renderer.SharedMesh = Mesh::Box();
        renderer.PartScale = Vector3(0.3f, 0.3f, 0.05f);
        renderer.CullBackFacing = true;
        std::vector<Vector3> points;
        for (int i = 0; i < 10; ++i) {
            // The heights run from -1.5 to 1.2, well within the view, so a column that is dropped
            // here is dropped for its facing.
            points.emplace_back(0, static_cast<float>(i) * 0.3f - 1.5f, 0);
        }
        renderer.SetPoints(std::move(points));
        total += 10;
    }
    queue.Build(scene, *camera);
    ASSERT_EQ(queue.Batches.size(), 1u) << "every column in one draw";
    // Seen from 10 away, a ring of radius 2 shows up to 78 degrees either side: the columns at 90
    // to 270 degrees face away and are skipped.
    EXPECT_EQ(queue.Batches[0].Count, total - 50);
    // The five skipped columns add five to the count, though together they hold 50 of the 80
    // points.
    EXPECT_EQ(queue.Culled, 5);
}

TEST_F(RenderQueueTest, InstancesSitAtTheirPointsInTheObjectsSpace) {
    SceneObject& column = scene.CreateObject("Column");
    column.GetTransform().SetPosition({1, 0, 0});
    auto& renderer = column.AddComponent<InstancedRenderer>();
    renderer.SharedMesh = Mesh::Box();
    renderer.PartPosition = {0, 0.25f, 0};
    renderer.SetPoints({{0, 0, 0}, {0, 0.5f, 0}});
    // A point added after SetPoints joins the existing chunk instead of opening a second one.
    renderer.AddPoint({0, 1.0f, 0});
    EXPECT_EQ(renderer.ChunkCount(), 1);
    queue.Build(scene, *camera);
    ASSERT_EQ(queue.Instances.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const float* m = queue.Instances[static_cast<std::size_t>(i)].Model;
        // Elements 12 to 14 of the column-major matrix are the translation. x comes from the
        // object, y from the point plus PartPosition: 0.25, 0.75 and 1.25.
        EXPECT_FLOAT_EQ(m[12], 1.0f);
        EXPECT_FLOAT_EQ(m[13], 0.25f + 0.5f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(m[14], 0.0f);
    }
}

TEST(InstancedRendererTest, PointsAStepApartDrawAsOneStretchedCopyPerRun) {
    struct Case {
        std::vector<float> Heights;
        // (first height, points in the run), in order along the step.
        std::vector<std::pair<float, float>> Runs;
    };
    const Case cases[] = {
        {{0, 0.5f, 1.0f, 2.0f, 2.5f}, {{0, 3}, {2.0f, 2}}},
        // Out of order, with a point given twice.
        {{2.5f, 0, 1.0f, 0.5f, 0.5f}, {{0, 3}, {2.5f, 1}}},
        {{0, 0.75f}, {{0, 1}, {0.75f, 1}}},
        {{}, {}},
    };
    Scene scene;
    for (const Case& c : cases) {
        auto& renderer = scene.CreateObject("Column").AddComponent<InstancedRenderer>();
        renderer.SharedMesh = Mesh::Box();
        renderer.RunStep = {0, 0.5f, 0};
        std::vector<Vector3> points;
        for (float h : c.Heights) {
            points.emplace_back(0, h, 0);
        }
        renderer.SetPoints(points);
        std::vector<std::pair<float, float>> runs;
        for (const InstancedRenderer::Copy& copy : renderer.Copies()) {
            // The floats are compared exactly, which works because the heights used are multiples
            // of a quarter and have exact binary values.
            runs.emplace_back(copy.Point.y, copy.Stretch);
        }
        EXPECT_EQ(runs, c.Runs) << c.Heights.size() << " points";
        // Merging affects the copies alone: Points() still holds the repeated point, five entries
        // in the second case.
        EXPECT_EQ(renderer.Points().size(), c.Heights.size()) << "the points stay as given";
    }
}

TEST_F(RenderQueueTest, AStretchedCopyCoversItsWholeRun) {
    SceneObject& column = scene.CreateObject("Column");
    auto& renderer = column.AddComponent<InstancedRenderer>();
    // A box from 0 to 0.5 tall, stacked every 0.5.
    renderer.SharedMesh = Mesh::Box();
    renderer.PartPosition = {0, 0.25f, 0};
    renderer.PartScale = {0.1f, 0.5f, 0.1f};
    renderer.RunStep = {0, 0.5f, 0};
    renderer.SetPoints({{0, 1.0f, 0}, {0, 1.5f, 0}, {0, 2.0f, 0}, {0, 2.5f, 0}});
    // Added last but lowest, so its copy is expected ahead of the run. Being a run of one it keeps
    // the part's own height of 0.5, centred at -1 + 0.25.
    renderer.AddPoint({0, -1.0f, 0});
    queue.Build(scene, *camera);
    ASSERT_EQ(queue.Instances.size(), 2u);
    const float* single = queue.Instances[0].Model;
    EXPECT_FLOAT_EQ(single[5], 0.5f);
    EXPECT_FLOAT_EQ(single[13], -0.75f);
    const float* run = queue.Instances[1].Model;
    // Column-major: the y axis is four boxes tall, the box's centre halfway up the run, which
    // starts at its first point.
    EXPECT_FLOAT_EQ(run[5], 2.0f);
    EXPECT_FLOAT_EQ(run[0], 0.1f);
    // Four boxes from 1.0 reach up to 3.0, so the centre is 2.0. Stretching has to scale the
    // part's offset too: 1.0 + 4 * 0.25.
    EXPECT_FLOAT_EQ(run[13], 2.0f);
    EXPECT_FLOAT_EQ(run[15], 1.0f);
}

// A square one unit across in the xy plane, every vertex with the normal n.
std::shared_ptr<const Mesh> Square(const Vector3& n, const char* name = "Square") {
    Mesh m;
    m.Name = name;
    m.Vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    m.Normals.assign(4, n);
    // The winding is the same whatever n is, so the normals are what tells a front square from a
    // back one.
    m.Triangles = {0, 1, 2, 0, 2, 3};
    // The mesh is const once it is shared, so the bounds have to be brought up to date before
    // that.
    m.RecalculateBounds();
    return std::make_shared<const Mesh>(std::move(m));
}

TEST_F(RenderQueueTest, SmallOnScreenAMeshIsDrawnAsItsLighterStandIns) {
    // The camera is 10 from the origin with a 60 degree view on a 960 pixel tall screen: about
    // 83 pixels per unit at the origin.
    Mesh empty;
    empty.RecalculateBounds();
    Mesh tiny = *Mesh::Box();
    tiny.Name = "Tiny";
    tiny.Lod = std::make_shared<const Mesh>(std::move(empty));
    tiny.LodBelowPixels = 1.0f;
    Mesh light = *Mesh::Box();
    light.Name = "Light";
    light.Lod = std::make_shared<const Mesh>(std::move(tiny));
    light.LodBelowPixels = 5.0f;
    Mesh full = *Mesh::Box();
    full.Name = "Full";
    full.Lod = std::make_shared<const Mesh>(std::move(light));
    full.LodBelowPixels = 20.0f;
    const auto mesh = std::make_shared<const Mesh>(std::move(full));
    struct Case {
        // The box's thinnest side, at the origin.
        float Thickness;
        const char* Drawn;
    };
    // Thickness times 83 pixels is held against each limit in turn: 1.0 gives 83, above 20; 0.2
    // gives about 17, below 20 but not 5; 0.05 gives about 4, below 5 but not 1; 0.01 gives 0.8,
    // below 1, which leads to the empty mesh.
    const Case cases[] = {{1.0f, "Full"}, {0.2f, "Light"}, {0.05f, "Tiny"}, {0.01f, nullptr}};
    for (const Case& c : cases) {
        Scene own;
        SceneObject& eye = own.CreateObject("Camera");
        eye.GetTransform().SetPosition({0, 0, 10});
        eye.GetTransform().LookAt(Vector3::Zero());
        const Camera& view = eye.AddComponent<Camera>();
        SceneObject& thing = own.CreateObject("Thing");
        // The other two sides stay at 2, so a choice made by the widest side would pick the full
        // mesh in every case.
        thing.GetTransform().SetLocalScale({2, 2, c.Thickness});
        auto& renderer = thing.AddComponent<MeshRenderer>();
        renderer.SharedMesh = mesh;
        // The same queue is used for all cases, so Build has to discard what the previous one
        // gathered.
        queue.Build(own, view);
        if (!c.Drawn) {
            EXPECT_TRUE(queue.Batches.empty()) << c.Thickness;
            continue;
        }
        ASSERT_EQ(queue.Batches.size(), 1u) << c.Thickness;
        EXPECT_EQ(queue.Batches[0].MeshData->Name, c.Drawn) << c.Thickness;
    }
}

TEST_F(RenderQueueTest, AMeshWhoseFacesAllTurnAwayIsLeftOut) {
    const auto front = Square(Vector3::Forward(), "Front");
    const auto back = Square(Vector3::Back(), "Back");
    EXPECT_EQ(front->SharedNormal(), Vector3::Forward());
    // Zero is the answer for a mesh without one common normal, and such a mesh cannot be dropped
    // for facing away.
    EXPECT_EQ(Mesh::Box()->SharedNormal(), Vector3::Zero()) << "a box faces every way";
    // The camera is on +z: the square facing it is drawn, the one facing away is not.
    Add(front, {-1, 0, 0});
    Add(back, {1, 0, 0});
    SceneObject& column = scene.CreateObject("Column");
    auto& renderer = column.AddComponent<InstancedRenderer>();
    renderer.SharedMesh = back;
    renderer.SetPoints({{0, 1, 0}, {0, 2, 0}});
    // A second instanced renderer on the same object: facing is decided by the mesh of each
    // renderer, not once for the object.
    auto& facing = column.AddComponent<InstancedRenderer>();
    facing.SharedMesh = front;
    facing.SetPoints({{0, 1, 0}, {0, 2, 0}});
    queue.Build(scene, *camera);
    ASSERT_EQ(queue.Batches.size(), 1u);
    EXPECT_EQ(queue.Batches[0].MeshData->Name, "Front");
    // One square from the plain renderer and two from the instanced one share the batch, as they
    // use the same mesh.
    EXPECT_EQ(queue.Batches[0].Count, 3);
    EXPECT_EQ(queue.Culled, 3);
}

TEST_F(RenderQueueTest, AnEyeAboveOrBelowAMeshSeesItsLighterSideVersion) {
    // The three meshes have the same box shape, so the name alone shows which version was picked.
    Mesh all = *Mesh::Box();
    all.Name = "All";
    Mesh above = *Mesh::Box();
    above.Name = "Above";
    Mesh below = *Mesh::Box();
    below.Name = "Below";
    all.FromAbove = std::make_shared<const Mesh>(std::move(above));
    all.FromBelow = std::make_shared<const Mesh>(std::move(below));
    const auto mesh = std::make_shared<const Mesh>(std::move(all));
    // The eye is at height 0: a box wholly below it is seen from above, one straddling it whole.
    struct Case {
        float Height;
        const char* Drawn;
    };
    // The box is one unit tall around its height: at -3 it spans -3.5 to -2.5, wholly below the
    // eye, while at 0.4 it spans -0.1 to 0.9 and at -0.4 it spans -0.9 to 0.1, both across eye
    // level.
    const Case cases[] = {{-3, "Above"}, {3, "Below"}, {0.4f, "All"}, {-0.4f, "All"}};
    for (const Case& c : cases) {
        Scene own;
        SceneObject& eye = own.CreateObject("Camera");
        eye.GetTransform().SetPosition({0, 0, 10});
        eye.GetTransform().LookAt(Vector3::Zero());
        const Camera& view = eye.AddComponent<Camera>();
        SceneObject& column = own.CreateObject("Column");
        auto& renderer = column.AddComponent<InstancedRenderer>();
        renderer.SharedMesh = mesh;
        renderer.SetPoints({{0, c.Height, 0}});
        auto& single = own.CreateObject("Thing").AddComponent<MeshRenderer>();
        single.GetTransform().SetPosition({1, c.Height, 0});
        single.SharedMesh = mesh;
        queue.Build(own, view);
        ASSERT_EQ(queue.Batches.size(), 1u) << c.Height;
        EXPECT_EQ(queue.Batches[0].MeshData->Name, c.Drawn) << c.Height;
        // The instanced and the plain renderer have to choose the same version, or they would not
        // end up in one batch of two.
        EXPECT_EQ(queue.Batches[0].Count, 2) << c.Height;
    }
}

TEST_F(RenderQueueTest, SpritesParticlesAndTextsAreCollectedFarToNear) {
    SceneObject& far = scene.CreateObject("Far");
    far.GetTransform().SetPosition({0, 0, -5});
    far.AddComponent<SpriteRenderer>().Texture = "cloud";
    SceneObject& near = scene.CreateObject("Near");
    near.GetTransform().SetPosition({0, 0, 3});
    near.AddComponent<SpriteRenderer>().Texture = "coin";
    SceneObject& sparks = scene.CreateObject("Sparks");
    auto& particles = sparks.AddComponent<ParticleSystem>();
    // The particles exist as soon as Emit returns, so no frame has to run before Build.
    particles.Emit(4);
    SceneObject& label = scene.CreateObject("Label");
    label.AddComponent<TextMesh>().Text = "Ann";
    label.AddComponent<TextMesh>();  // empty text draws nothing
    queue.Build(scene, *camera);
    // Two sprites and four particles. The coin was created before the particles yet comes last, so
    // the order follows distance: the cloud is 15 away, the particles start about 10 away and the
    // coin is 7 away.
    ASSERT_EQ(queue.Billboards.size(), 6u);
    EXPECT_EQ(queue.Billboards.front().Texture, "cloud");
    EXPECT_EQ(queue.Billboards.back().Texture, "coin");
    ASSERT_EQ(queue.Texts.size(), 1u);
    EXPECT_EQ(queue.Texts[0].Text, "Ann");
}

TEST_F(RenderQueueTest, TextsPulledToTheCameraKeepTheirScreenSize) {
    // The camera stands at z = 10 looking at the origin.
    struct Case {
        Vector3 position;
        float pull;
        Vector3 drawn;
        float height;
    };
    // The height shrinks with the distance left: pulled from 10 to 9 away, 0.2 becomes 0.2 * 9 /
    // 10 = 0.18. In the last case the label is 4 away, so the pull of 3 is cut to 2 and the height
    // is halved.
    const Case cases[] = {
        {{0, 0, 0}, 0, {0, 0, 0}, 0.2f},
        {{0, 0, 0}, 1, {0, 0, 1}, 0.18f},
        {{0, 0, 6}, 3, {0, 0, 8}, 0.1f},  // never more than half the way
    };
    for (const Case& c : cases) {
        SceneObject& label = scene.CreateObject("Label");
        label.GetTransform().SetPosition(c.position);
        auto& text = label.AddComponent<TextMesh>();
        text.Text = "Ann";
        text.Height = 0.2f;
        text.PullToCamera = c.pull;
        queue.Build(scene, *camera);
        ASSERT_EQ(queue.Texts.size(), 1u);
        EXPECT_NEAR((queue.Texts[0].Position - c.drawn).Magnitude(), 0, 1e-4f) << c.pull;
        EXPECT_NEAR(queue.Texts[0].Height, c.height, 1e-5f) << c.pull;
        // The cases share one scene, so the label has to go before the next Build for Texts to
        // hold a single entry again.
        scene.DestroyImmediate(label);
    }
}

TEST_F(RenderQueueTest, NameLabelsGrowToTheirLeastScreenHeightOrAreNotDrawn) {
    // The camera stands at z = 10 looking at the origin, 960 pixels high.
    const float halfHeight = Mathf::Tan(camera->FieldOfView * 0.5f * Mathf::Deg2Rad);
    // Height on screen in pixels: the view is 2 * halfHeight * distance tall at that distance and
    // fills 960 pixels.
    auto pixels = [&](float height, float distance) { return height * 960 / (2 * halfHeight * distance); };
    struct Case {
        float z;
        bool drawn;
    };
    // 2 away it is big enough as it is; 10 and 20 away it grows; 40 away it would need more than
    // four times its size.
    for (const Case& c : {Case{8, true}, Case{0, true}, Case{-10, true}, Case{-30, false}}) {
        SceneObject& label = scene.CreateObject("Label");
        label.GetTransform().SetPosition({0, 0, c.z});
        auto& text = label.AddComponent<TextMesh>();
        text.Text = "Ann";
        text.Height = 0.09f;
        text.MinScreenHeight = 12;
        queue.Build(scene, *camera);
        const float distance = 10 - c.z;
        if (!c.drawn) {
            EXPECT_TRUE(queue.Texts.empty()) << c.z;
        } else {
            ASSERT_EQ(queue.Texts.size(), 1u) << c.z;
            EXPECT_GE(pixels(queue.Texts[0].Height, distance), 12 - 1e-3f) << c.z;
            EXPECT_NEAR(queue.Texts[0].Height, std::max(0.09f, 12 * 2 * halfHeight * distance / 960), 1e-5f);
        }
        scene.DestroyImmediate(label);
    }
}

TEST_F(RenderQueueTest, WithoutACameraTheQueueIsEmpty) {
    Add(Mesh::Box(), {0, 0, 0});
    camera->SetEnabled(false);
    // This form of Build takes no camera and has to find one in the scene; a disabled camera does
    // not count.
    queue.Build(scene);
    EXPECT_FALSE(queue.HasCamera);
    EXPECT_TRUE(queue.Instances.empty());
    camera->SetEnabled(true);
    // Enabling the camera again is enough for the same queue to fill at the next Build.
    queue.Build(scene);
    EXPECT_TRUE(queue.HasCamera);
    EXPECT_EQ(queue.Instances.size(), 1u);
}

TEST(ParticleSystemTest, ParticlesFlyFallAndDieOfAge) {
    // The clock is shared by the whole test program, so it is reset here and again at the end to
    // keep the frames run here out of other tests.
    Time::Reset();
    Scene scene;
    auto& system = scene.CreateObject("Sparks").AddComponent<ParticleSystem>();
    system.Lifetime = 0.5f;
    system.Emit(10);
    ASSERT_EQ(system.Particles().size(), 10u);
    scene.RunFrame(0.1f);
    for (const auto& particle : system.Particles()) {
        EXPECT_GT(particle.Position.y, 0.0f) << "thrown upwards";
    }
    // Six more frames bring the age to about 0.7 seconds, past the lifetime of 0.5.
    for (int i = 0; i < 6; ++i) {
        scene.RunFrame(0.1f);
    }
    EXPECT_TRUE(system.Particles().empty());
    system.RateOverTime = 20;
    system.Play();
    for (int i = 0; i < 5; ++i) {
        scene.RunFrame(0.1f);
    }
    // Twenty a second over half a second is about 10 particles; asking for 6 leaves room for when
    // in a frame they appear or expire.
    EXPECT_GE(system.Particles().size(), 6u);
    system.MaxParticles = 3;
    // Cleared first, so the count below comes from Emit alone: 10 are asked for and the limit lets
    // 3 through.
    system.Clear();
    system.Emit(10);
    EXPECT_EQ(system.Particles().size(), 3u);
    Time::Reset();
}

}  // namespace
