#pragma once

#include <string>

#include "platform/scene/Component.h"

// The text shown above a character. Plain data until the UI text widget exists; the renderer
// draws Text at the object's position.
class NameLabel : public Component {
public:
    std::string Text;
};
