#pragma once

#include <functional>

#include "platform/ui/Rect.h"

class Canvas;
class Graphic;
class UIMesh;

// Walks what the UI shows, in drawing order (canvases by sorting order, each tree depth first,
// parents before children): every enabled graphic on an active object with a rect transform, with
// the clip rectangle of the masks above it (clipped false when there is none).
void VisitGraphics(const std::function<void(Graphic& graphic, bool clipped, const Rect& clip)>& visit);

// The UI of this frame as one mesh: quads that share the atlas and a clip rectangle fall into one
// batch, so a screen costs a few draw calls. Elements turned about z (local rotation) are turned
// about their pivot.
void BuildUIMesh(UIMesh& mesh);
