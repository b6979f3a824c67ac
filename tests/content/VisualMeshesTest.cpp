#include <gtest/gtest.h>

#include <memory>

#include "content/VisualMeshes.h"
#include "platform/core/Vector3.h"
#include "platform/render/Mesh.h"
#include "tests/support/MathExpect.h"

namespace {

Vector3 Corner(const Mesh& mesh, std::uint32_t index) {
    return mesh.Vertices[index];
}

// Every triangle faces an eye far off along toward: none is culled as a back face there.
void ExpectAllFace(const Mesh& mesh, const Vector3& toward) {
    for (std::size_t t = 0; t + 2 < mesh.Triangles.size(); t += 3) {
        const Vector3 a = Corner(mesh, mesh.Triangles[t]);
        const Vector3 b = Corner(mesh, mesh.Triangles[t + 1]);
        const Vector3 c = Corner(mesh, mesh.Triangles[t + 2]);
        EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), toward), 0.0f)
            << mesh.Name << " triangle " << t / 3;
    }
}

void ExpectSameBounds(const Mesh& a, const Mesh& b) {
    EXPECT_TRUE(Near(a.LocalBounds().center, b.LocalBounds().center, 1e-6f)) << a.Name;
    EXPECT_TRUE(Near(a.LocalBounds().extents, b.LocalBounds().extents, 1e-6f)) << a.Name;
}

// The lighter versions of a ladder's rungs: the far one an eye above or below gets covers the same
// box as the faces it stands for, with half their triangles, all turned towards that eye.
TEST(VisualMeshesTest, FarRungsSeenFromAboveOrBelowAreOneQuadEachTurnedToTheEye) {
    const std::shared_ptr<const Mesh> rungs = VisualMeshes::LadderSegmentParts().at(1);
    ASSERT_EQ(rungs->Name, "LadderRungs");
    struct Case {
        std::shared_ptr<const Mesh> Near;
        Vector3 Eye;
    };
    for (const Case& side :
         {Case{rungs->FromAbove, Vector3(0, 1, 1)}, Case{rungs->FromBelow, Vector3(0, -1, 1)}}) {
        ASSERT_TRUE(side.Near);
        const std::shared_ptr<const Mesh> far = side.Near->Lod;
        ASSERT_TRUE(far) << "no far version";
        EXPECT_GT(side.Near->LodBelowPixels, 0.0f);
        EXPECT_LE(side.Near->LodBelowPixels, 1.0f) << "only where a rung is under a pixel deep";
        EXPECT_EQ(far->Triangles.size() * 2, side.Near->Triangles.size());
        ExpectSameBounds(*far, *side.Near);
        ExpectAllFace(*far, side.Eye);
        ExpectAllFace(*side.Near, side.Eye);
    }
}

// A single segment (a pickup, a carried ladder) leaves out the rungs' faces an eye above or below
// cannot see, and nothing else.
TEST(VisualMeshesTest, ASegmentSeenFromAboveOrBelowLeavesOutOnlyTheRungFacesTurnedAway) {
    const std::shared_ptr<const Mesh> segment = VisualMeshes::LadderSegment();
    for (const auto& [side, down] :
         {std::pair{segment->FromAbove, -1.0f}, std::pair{segment->FromBelow, 1.0f}}) {
        ASSERT_TRUE(side);
        EXPECT_EQ(side->Triangles.size() + 4 * 3, segment->Triangles.size());
        ExpectSameBounds(*side, *segment);
        for (std::size_t t = 0; t + 2 < side->Triangles.size(); t += 3) {
            const Vector3 a = Corner(*side, side->Triangles[t]);
            const Vector3 b = Corner(*side, side->Triangles[t + 1]);
            const Vector3 c = Corner(*side, side->Triangles[t + 2]);
            const Vector3 normal = Vector3::Cross(b - a, c - a).Normalized();
            EXPECT_LT(normal.y * down, 0.5f) << "a face turned away from the eye is still there";
        }
    }
}

}  // namespace
