#pragma once

#include "platform/scene/Component.h"

// Marks the live placing's HUD controller object; it has no behaviour of its own.
class GameRealtimeRating : public Component {};
