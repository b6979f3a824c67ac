#pragma once

#include "platform/scene/Component.h"

// Marks the child that holds a character's crown model; the live placing shows it on the leaders.
class CrownScript : public Component {};
