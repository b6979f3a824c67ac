#pragma once

// Every message record of the bus.
#include "messages/CameraMessages.h"
#include "messages/EntityMessages.h"
#include "messages/FlowMessages.h"
#include "messages/GameDataMessages.h"
#include "messages/InputMessages.h"
#include "messages/ScreenMessages.h"
#include "messages/TimerMessages.h"
#include "messages/TutorialMessages.h"
#include "messages/WidgetInputMessages.h"
