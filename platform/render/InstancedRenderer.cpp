/*
 * Keeps a list of points and derives from it the copies to draw and one bounding box per chunk of
 * copies. Changing the points only records the first stale chunk; the next getter that needs
 * derived data rebuilds from there, or from the start when RunStep is set. That rebuild happens
 * inside const getters, so threads must not share a stale object without locking. Changing the
 * mesh, part transform or RunStep alone marks nothing stale.
 */
#include "platform/render/InstancedRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Mesh.h"

// Without a mesh the result is a box of zero size. Scaled extents of (1, 2, 2) give radius 3, so a
// box of side 6 under any rotation.
Bounds InstancedRenderer::PartBoundsAt(const Vector3& point) const {
    Bounds local(Vector3::Zero(), Vector3::Zero());
    if (SharedMesh) {
        local = SharedMesh->LocalBounds();
    }
    // A rotated box fits in the sphere around it; cheap and safe for culling.
    const Vector3 e = Vector3::Scale(local.extents, PartScale);
    const float radius = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
    const Vector3 center = point + PartPosition + PartRotation * Vector3::Scale(local.center, PartScale);
    return Bounds(center, Vector3(radius, radius, radius) * 2.0f);
}

Bounds InstancedRenderer::CopyBounds(const Copy& copy) const {
    Bounds bounds = PartBoundsAt(copy.Point);
    if (copy.Stretch > 1) {
        // The points between lie on the line, so the last one's box closes the run's.
        bounds.Encapsulate(PartBoundsAt(copy.Point + RunStep * (copy.Stretch - 1)));
    }
    return bounds;
}

// RunStep must not be zero, since its length is a divisor; Refresh checks that first. Sorting a
// copy leaves Points() in the caller's order, so indices into Copies() do not match it.
void InstancedRenderer::BuildRuns() const {
    const float length = RunStep.Magnitude();
    const Vector3 along = RunStep / length;
    auto offAxis = [&](const Vector3& p) { return p - along * Vector3::Dot(p, along); };
    // Points on one line next to each other, in order along it.
    std::vector<Vector3> sorted = _points;
    // Compares exactly, without slack: a tolerance is not transitive, and std::sort needs a strict
    // weak ordering.
    std::sort(sorted.begin(), sorted.end(), [&](const Vector3& a, const Vector3& b) {
        const Vector3 oa = offAxis(a);
        const Vector3 ob = offAxis(b);
        if (oa.x != ob.x) {
            return oa.x < ob.x;
        }
        if (oa.y != ob.y) {
            return oa.y < ob.y;
        }
        if (oa.z != ob.z) {
            return oa.z < ob.z;
        }
        return Vector3::Dot(a, along) < Vector3::Dot(b, along);
    });
    const float slack = length * 1e-3f;
    _copies.clear();
    for (std::size_t i = 0; i < sorted.size();) {
        Copy run{sorted[i], 1};
        Vector3 last = sorted[i];
        std::size_t j = i + 1;
        for (; j < sorted.size(); ++j) {
            const Vector3 gap = sorted[j] - last;
            if ((offAxis(gap)).Magnitude() > slack) {
                break;
            }
            const float step = Vector3::Dot(gap, along);
            if (step <= slack) {
                // The same point twice draws once.
                continue;
            }
            // With a step of 1, points at 0, 1, 2, 2 and 4 on one line become a copy at 0
            // stretched 3 times and a single copy at 4.
            if (std::fabs(step - length) > slack) {
                break;
            }
            run.Stretch += 1;
            last = sorted[j];
        }
        _copies.push_back(run);
        // The point that broke the run starts the next one; j is at least i + 1, so the loop
        // advances.
        i = j;
    }
}

void InstancedRenderer::Refresh() const {
    if (_dirtyFrom == kClean) {
        return;
    }
    std::size_t from = _dirtyFrom;
    _dirtyFrom = kClean;
    if (RunStep.SqrMagnitude() > 0) {
        BuildRuns();
        // A new point can reorder or join runs anywhere, so no earlier chunk can be kept.
        from = 0;
    } else {
        _copies.resize(_points.size());
        // Copies match points by index here, so stale chunk 2 means rewriting from copy 64 on.
        for (std::size_t i = from * ChunkSize; i < _points.size(); ++i) {
            _copies[i] = {_points[i], 1};
        }
    }
    // Rounds up: 33 copies make 2 chunks and none make 0, so a chunk has at least one copy to
    // start its bounds from.
    const std::size_t chunks = (_copies.size() + ChunkSize - 1) / ChunkSize;
    _chunkBounds.resize(chunks);
    for (std::size_t c = from; c < chunks; ++c) {
        const std::size_t first = c * ChunkSize;
        const std::size_t last = std::min(_copies.size(), first + ChunkSize);
        Bounds bounds = CopyBounds(_copies[first]);
        for (std::size_t i = first + 1; i < last; ++i) {
            bounds.Encapsulate(CopyBounds(_copies[i]));
        }
        _chunkBounds[c] = bounds;
    }
}

void InstancedRenderer::SetPoints(std::vector<Vector3> points) {
    _points = std::move(points);
    _dirtyFrom = 0;
}

void InstancedRenderer::AddPoint(const Vector3& point) {
    _points.push_back(point);
    // The 33rd point has index 32 and dirties chunk 1. The minimum keeps an earlier stale chunk,
    // and kClean, being the largest value, gives way to any index.
    _dirtyFrom = std::min(_dirtyFrom, (_points.size() - 1) / ChunkSize);
}

const std::vector<InstancedRenderer::Copy>& InstancedRenderer::Copies() const {
    Refresh();
    return _copies;
}

int InstancedRenderer::ChunkCount() const {
    Refresh();
    return static_cast<int>(_chunkBounds.size());
}

// The index is not checked: it must be from 0 to ChunkCount() - 1. The reference points into the
// cache, which a later rebuild may overwrite or move.
const Bounds& InstancedRenderer::ChunkBounds(int i) const {
    Refresh();
    return _chunkBounds[static_cast<std::size_t>(i)];
}
