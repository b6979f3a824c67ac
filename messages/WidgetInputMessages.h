#pragma once

#include <memory>
#include <utility>

#include "bus/TARVMessageBase.h"
#include "platform/core/Vector2.h"

// Button and scroll reports of the UI widgets.
namespace Assets::Scripts::Interfaces {

// Sent every frame while a button is held, from the fifth frame of the hold on.
class UIHold_Message : public TARVBaseMessage {
public:
    UIHold_Message(TARV::Events event, std::shared_ptr<EntityCustomData> customdata)
        : TARVBaseMessage(TARV::Events::UIHold), Event(event), Customdata(std::move(customdata)) {}

    // The held button's configured event.
    TARV::Events Event{};
    // The held button's own custom data.
    std::shared_ptr<EntityCustomData> Customdata;
};

class UIPointerDown_Message : public TARVRecord {
public:
    UIPointerDown_Message(TARV::Events event, std::shared_ptr<EntityCustomData> customdata)
        : Event(event), Customdata(std::move(customdata)) {}

    TARV::Events Event{};
    std::shared_ptr<EntityCustomData> Customdata;
};

class UIPointerUp_Message : public TARVRecord {
public:
    UIPointerUp_Message(TARV::Events event, std::shared_ptr<EntityCustomData> customdata)
        : Event(event), Customdata(std::move(customdata)) {}

    TARV::Events Event{};
    std::shared_ptr<EntityCustomData> Customdata;
};

class ScrollUpdate_Message : public TARVRecord {
public:
    ScrollUpdate_Message(const Vector2& newPosition, int scrollId)
        : NewPosition(newPosition), ScrollId(scrollId) {}

    // Anchored position of the scroll content.
    Vector2 NewPosition;
    int ScrollId = 0;
};

class UIEntityScrollToElement_Message : public TARVRecord {
public:
    UIEntityScrollToElement_Message() = default;
};

}  // namespace Assets::Scripts::Interfaces
