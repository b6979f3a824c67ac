/*
 * Walks the active canvases and builds the frame's mesh from their graphics. Visit descends each
 * tree, narrowing the clip rectangle at every mask, and BuildUIMesh supplies the visitor that sets
 * the clip, lets the graphic add its quads and then turns them.
 */
#include "platform/ui/UIRenderer.h"

#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIMesh.h"

namespace {

void Visit(SceneObject& object, bool clipped, Rect clip,
           const std::function<void(Graphic&, bool, const Rect&)>& visit) {
    if (!object.ActiveInHierarchy() || object.IsPendingDestroy()) {
        return;
    }
    // An object's own graphics are visited before its mask is applied, so a mask clips its
    // children but not itself.
    for (Graphic* g : object.GetComponents<Graphic>()) {
        if (g->IsEnabled() && g->GetRect()) {
            visit(*g, clipped, clip);
        }
    }
    if (object.GetComponent<RectMask>()) {
        if (auto* rect = object.GetComponent<RectTransform>()) {
            const Rect own = rect->ScreenRect();
            // clip and clipped are this call's copies, so siblings of the masked object are
            // unaffected. Nested masks can only shrink the area.
            clip = clipped ? Rect::Intersect(clip, own) : own;
            clipped = true;
        }
    }
    // A copy: a visitor must not change the tree, but children may be added by hooks meanwhile.
    const std::vector<Transform*> children = object.GetTransform().Children();
    for (Transform* child : children) {
        Visit(child->GetObject(), clipped, clip, visit);
    }
}

}  // namespace

void VisitGraphics(const std::function<void(Graphic&, bool, const Rect&)>& visit) {
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
        Visit(canvas->GetObject(), false, Rect(), visit);
    }
}

void BuildUIMesh(UIMesh& mesh) {
    mesh.Clear();
    VisitGraphics([&mesh](Graphic& graphic, bool clipped, const Rect& clip) {
        const RectTransform* rect = graphic.GetRect();
        const RectTransform::Frame frame = rect->ComputeFrame();
        if (!frame.Valid) {
            return;
        }
        mesh.SetClip(clipped, clip);
        // Remembers where this graphic's vertices begin, so that the turn below leaves earlier
        // elements alone.
        const std::size_t first = mesh.Vertices.size();
        graphic.Populate(mesh, frame);
        const float angle = graphic.GetTransform().LocalEulerAngles().z;
        // Angles within a thousandth of a degree of 0 or 360 count as unturned.
        if (std::abs(angle) > 1e-3f && std::abs(angle - 360) > 1e-3f) {
            const float rad = angle * 3.14159265f / 180.0f;
            const float c = std::cos(rad);
            const float s = std::sin(rad);
            for (std::size_t i = first; i < mesh.Vertices.size(); ++i) {
                UIVertex& v = mesh.Vertices[i];
                // At 90 degrees a vertex 10 pixels right of the pivot ends up 10 pixels above it.
                const float dx = v.X - frame.Offset.x;
                const float dy = v.Y - frame.Offset.y;
                v.X = frame.Offset.x + dx * c - dy * s;
                v.Y = frame.Offset.y + dx * s + dy * c;
            }
        }
    });
    mesh.SetClip(false);
}
