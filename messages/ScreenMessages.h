#pragma once

#include "bus/TARVMessageBase.h"

// Screen and manager creation records. The game sends these events without payload from the game
// manager's designer lists; the records only pair a name with each event.
namespace Assets::Scripts::Interfaces {

class UIMainScreen_Message : public TARVBaseMessage {
public:
    UIMainScreen_Message() : TARVBaseMessage(TARV::Events::UIMainScreen) {}
};

class UIHUDScreen_Message : public TARVBaseMessage {
public:
    UIHUDScreen_Message() : TARVBaseMessage(TARV::Events::UIHUDScreen) {}
};

class UIFailScreen_Message : public TARVBaseMessage {
public:
    UIFailScreen_Message() : TARVBaseMessage(TARV::Events::UIFailScreen) {}
};

class UIEndScreen_Message : public TARVBaseMessage {
public:
    UIEndScreen_Message() : TARVBaseMessage(TARV::Events::UIEndScreen) {}
};

class UITitleScreen_Message : public TARVBaseMessage {
public:
    UITitleScreen_Message() : TARVBaseMessage(TARV::Events::UITitleScreen) {}
};

class UISimpleLoadingScreen_Message : public TARVRecord {
public:
    UISimpleLoadingScreen_Message() = default;
};

class CreateInputManager_Message : public TARVRecord {
public:
    CreateInputManager_Message() = default;
};

class CreateTimerManager_Message : public TARVRecord {
public:
    CreateTimerManager_Message() = default;
};

class CreateTutorialManager_Message : public TARVRecord {
public:
    CreateTutorialManager_Message() = default;
};

class CreateAnalyticsManager_Message : public TARVRecord {
public:
    CreateAnalyticsManager_Message() = default;
};

}  // namespace Assets::Scripts::Interfaces
