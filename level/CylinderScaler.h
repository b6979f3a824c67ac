#pragma once

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class SceneObject;

// The tower body: scaled to the grid, with the cap on top and the finish's multiplier column on
// the cap. The top is read from the mesh renderers on the body and its children, so the body's
// mesh decides where the cap sits.
class CylinderScaler : public Component {
public:
    // The finish's multiplier column.
    Ref<SceneObject> multipler;

    void SetCap(SceneObject* cap) { _cap = cap; }
    SceneObject* Cap() const { return _cap.Get(); }
    float WidthCoef() const { return _widthCoef; }
    void SetWidthCoef(float value) { _widthCoef = value; }
    float MultiplerHeightPerLadder() const { return _multiplerHeightPerLadder; }
    void SetMultiplerHeightPerLadder(float value) { _multiplerHeightPerLadder = value; }

    // World point of the top of the body, on the world's vertical axis (set by UpdateSize).
    Vector3 CapPosition() const { return _capPosition; }

    // Sizes body, cap and multiplier column for columns x cells. The configuration asset gives the
    // cell height and the multiplier column's radius and ladders per step; without it nothing moves.
    void UpdateSize(int columns, int cells);
    // The same for the size in the player record (LadderCount, LadderHeightSegments).
    void UpdateSize();

private:
    float _widthCoef = 0.1f;
    Ref<SceneObject> _cap;
    float _multiplerHeightPerLadder = 3.135f;
    Vector3 _capPosition;
};
