/*
 * Checks the built-in meshes, material properties and the bounds and materials of mesh renderers.
 * Mesh tests walk the raw index, vertex and normal arrays, while renderer tests place objects in a
 * scene and compare world bounds with sizes worked out by hand. The unit size and centring proved
 * for the built-ins are what the later bounds figures rest on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "tests/support/MathExpect.h"

namespace {

TEST(MeshTest, BuiltinsAreUnitSizedAndCentred) {
    struct Case {
        const char* name;
        Vector3 size;
    };
    // Full extents, not half extents. The disc is flat in y, and the capsule is half as wide as it
    // is tall.
    const Case cases[] = {
        {"Box", {1, 1, 1}},
        {"Cylinder", {1, 1, 1}},
        {"Disc", {1, 0, 1}},
        {"Capsule", {0.5f, 1, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = Mesh::Builtin(c.name);
        // An assertion, not an expectation, because the lines below dereference the pointer.
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->Name, c.name);
        EXPECT_TRUE(Near(mesh->LocalBounds().center, Vector3::Zero()));
        EXPECT_TRUE(Near(mesh->LocalBounds().Size(), c.size, 1e-4f));
        ASSERT_FALSE(mesh->Triangles.empty());
        // Three indices make a triangle, so a remainder would leave the last one incomplete.
        EXPECT_EQ(mesh->Triangles.size() % 3, 0u);
        EXPECT_EQ(mesh->Normals.size(), mesh->Vertices.size());
        for (const std::uint32_t index : mesh->Triangles) {
            // Stops at the first bad index, which would otherwise fail once for every later
            // triangle too.
            ASSERT_LT(index, mesh->Vertices.size());
        }
        for (const Vector3& normal : mesh->Normals) {
            ASSERT_NEAR(normal.Magnitude(), 1.0f, 1e-4f);
        }
    }
    // An unknown name gives null rather than a substitute mesh.
    EXPECT_EQ(Mesh::Builtin("Sphere"), nullptr);
    // Pointers are compared here: both calls must hand out the same mesh object, not two equal
    // ones.
    EXPECT_EQ(Mesh::Builtin("Box"), Mesh::Box());
}

// Every triangle is wound so that the cross product of its edges points along its outward normal.
TEST(MeshTest, WindingAgreesAcrossEachMesh) {
    for (const auto& mesh : {Mesh::Box(), Mesh::Cylinder(), Mesh::Disc(), Mesh::Capsule()}) {
        SCOPED_TRACE(mesh->Name);
        int positive = 0;
        int negative = 0;
        for (std::size_t i = 0; i < mesh->Triangles.size(); i += 3) {
            const Vector3& a = mesh->Vertices[mesh->Triangles[i]];
            const Vector3& b = mesh->Vertices[mesh->Triangles[i + 1]];
            const Vector3& c = mesh->Vertices[mesh->Triangles[i + 2]];
            // With a = (0,0,0), b = (0,0,1) and c = (1,0,0) the cross product is (0,1,0), so such
            // a triangle faces up.
            const Vector3 face = Vector3::Cross(b - a, c - a);
            // A triangle with almost no area has no dependable direction, so it is left out of
            // both counts.
            if (face.SqrMagnitude() < 1e-12f) {
                continue;
            }
            // The normal of the first corner stands for the whole triangle. A dot product of
            // exactly zero counts as negative and fails the test.
            const Vector3& n = mesh->Normals[mesh->Triangles[i]];
            (Vector3::Dot(face, n) > 0 ? positive : negative)++;
        }
        EXPECT_EQ(negative, 0);
        // Guards against a pass in which every triangle was skipped.
        EXPECT_GT(positive, 0);
    }
}

TEST(MeshTest, RecalculateBoundsFollowsTheVertices) {
    Mesh mesh;
    // A mesh without vertices must give a zero size, not inverted or infinite bounds.
    mesh.RecalculateBounds();
    EXPECT_TRUE(Near(mesh.LocalBounds().Size(), Vector3::Zero()));
    // Each axis is taken on its own: x runs from -1 to 3, y from -2 to 5 and z from 2 to 4. The
    // resulting minimum corner is not itself a vertex.
    mesh.Vertices = {{-1, 0, 2}, {3, -2, 4}, {0, 5, 3}};
    mesh.RecalculateBounds();
    EXPECT_TRUE(Near(mesh.LocalBounds().Min(), Vector3(-1, -2, 2)));
    EXPECT_TRUE(Near(mesh.LocalBounds().Max(), Vector3(3, 5, 4)));
}

TEST(MaterialTest, NamedPropertiesKeepTheirKindAndDefaults) {
    Material material("Unlit", "tower");
    EXPECT_EQ(material.Shader, "Unlit");
    EXPECT_EQ(material.Name, "tower");
    // Reading a property that was never set is allowed and gives a default for the kind asked for:
    // 0 for a float, white for a colour.
    EXPECT_FALSE(material.HasProperty("_Glossiness"));
    EXPECT_FLOAT_EQ(material.GetFloat("_Glossiness"), 0.0f);
    EXPECT_EQ(material.GetColor("_Color"), Color::White());
    EXPECT_EQ(material.GetTexture("_MainTex"), "");

    material.SetFloat("_Glossiness", 0.25f);
    // A second set replaces the first value, so 0.5 is expected below.
    material.SetFloat("_Glossiness", 0.5f);
    material.SetMainColor(Color::Red());
    material.SetTexture("_MainTex", "bricks");
    EXPECT_TRUE(material.HasProperty("_Glossiness"));
    // A name and its id reach the same property, and the main colour is simply the one called
    // "_Color".
    EXPECT_FLOAT_EQ(material.GetFloat(Material::PropertyToID("_Glossiness")), 0.5f);
    EXPECT_EQ(material.GetColor("_Color"), Color::Red());
    EXPECT_EQ(material.GetTexture("_MainTex"), "bricks");
    // A float does not answer as a colour.
    EXPECT_EQ(material.GetColor("_Glossiness"), Color::White());
}

// Ids may be cached by callers: the same name gives the same number again, different names differ,
// and 0 is not handed out here.
TEST(MaterialTest, PropertyIdsAreStablePerName) {
    const int a = Material::PropertyToID("_A_test");
    const int b = Material::PropertyToID("_B_test");
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(Material::PropertyToID("_A_test"), a);
    EXPECT_EQ(Material::MainColorId(), Material::PropertyToID("_Color"));
}

class MeshRendererTest : public ::testing::Test {
protected:
    Scene scene;
};

// The cylinder spans -0.5 to 0.5 on each axis. Raised by 0.5 it runs from 0 to 1 in the parent's
// space, and the scale of 40 makes that 0 to 40 in the world, while x and z become 0.5 * 6 = 3
// either side.
TEST_F(MeshRendererTest, WorldBoundsFollowPositionScaleAndParents) {
    SceneObject& parent = scene.CreateObject("parent");
    parent.GetTransform().SetPosition({0, 0, 0});
    parent.GetTransform().SetLocalScale({6, 40, 6});
    SceneObject& child = scene.CreateObject("mesh", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({0, 0.5f, 0});
    auto& renderer = child.AddComponent<MeshRenderer>();
    renderer.SharedMesh = Mesh::Cylinder();

    const Bounds bounds = renderer.WorldBounds();
    EXPECT_TRUE(Near(bounds.Min(), Vector3(-3, 0, -3), 1e-3f));
    EXPECT_TRUE(Near(bounds.Max(), Vector3(3, 40, 3), 1e-3f));

    // Bounds follow the transform with no refresh call: the top moves from 40 to 40 + 2.
    parent.GetTransform().SetPosition({1, 2, 3});
    EXPECT_NEAR(renderer.WorldBounds().Max().y, 42.0f, 1e-3f);
}

TEST_F(MeshRendererTest, TurnedBoxGrowsItsAxisAlignedBounds) {
    SceneObject& object = scene.CreateObject("box");
    object.GetTransform().SetEulerAngles({0, 45, 0});
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.SharedMesh = Mesh::Box();
    // Half the diagonal of a unit square, about 0.707. Turning about y leaves the height at 0.5.
    const float half = std::sqrt(2.0f) * 0.5f;
    EXPECT_TRUE(Near(renderer.WorldBounds().Max(), Vector3(half, 0.5f, half), 1e-4f));
}

TEST_F(MeshRendererTest, NoMeshGivesAPointAtThePosition) {
    SceneObject& object = scene.CreateObject("empty");
    object.GetTransform().SetPosition({1, 2, 3});
    const Bounds bounds = object.AddComponent<MeshRenderer>().WorldBounds();
    EXPECT_TRUE(Near(bounds.center, Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(bounds.Size(), Vector3::Zero()));
}

// Calling GetMaterial gives the renderer a material of its own, and later calls return that same
// one, so the green colour persists. Changes meant for every user must go through SharedMaterial
// instead.
TEST_F(MeshRendererTest, OwnMaterialLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<Material>();
    shared->SetMainColor(Color::Blue());
    auto& first = scene.CreateObject("a").AddComponent<MeshRenderer>();
    auto& second = scene.CreateObject("b").AddComponent<MeshRenderer>();
    first.SharedMaterial = shared;
    second.SharedMaterial = shared;

    EXPECT_FALSE(first.HasOwnMaterial());
    first.GetMaterial().SetMainColor(Color::Green());
    EXPECT_TRUE(first.HasOwnMaterial());
    EXPECT_EQ(first.GetMaterial().GetMainColor(), Color::Green());
    EXPECT_EQ(second.SharedMaterial->GetMainColor(), Color::Blue());
    EXPECT_EQ(shared->GetMainColor(), Color::Blue());

    // With no shared material set, GetMaterial still returns a usable one.
    auto& bare = scene.CreateObject("c").AddComponent<MeshRenderer>();
    EXPECT_EQ(bare.GetMaterial().Shader, "Standard");
}

}  // namespace
