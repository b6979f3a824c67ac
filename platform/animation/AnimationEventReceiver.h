#pragma once

#include <string_view>

// Implemented by components that take animation-clip events. When an animator's current state
// reaches an AnimationClipEvent, every component on the animator's own scene object that
// implements this interface is called (enabled or not), in component order.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // Called for a clip event naming functionName; return false when this component has no such
    // operation. The call may emit bus messages, activate, deactivate or destroy objects, and use
    // the animator (set parameters, Play, disable it).
    virtual bool OnAnimationClipEvent(std::string_view functionName, int parameter) = 0;
};
