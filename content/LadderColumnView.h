#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class InstancedRenderer;

// Draws a tower column's ladder segments: the meshes of the column's LadderTemplate template,
// one instanced renderer per mesh, placed at every segment and kept in step as ladders are added.
// The template is built once per name to read its meshes, then thrown away.
class LadderColumnView : public Component {
public:
    // Segments drawn now.
    int DrawnSegments() const { return static_cast<int>(_synced); }

protected:
    void LateUpdate() override;

private:
    bool Prepare();

    bool _prepared = false;
    std::size_t _synced = 0;
    std::vector<Ref<InstancedRenderer>> _parts;
};
