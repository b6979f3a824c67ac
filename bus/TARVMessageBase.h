#pragma once

#include <memory>

#include "bus/TARV.h"
#include "platform/core/Vector3.h"

// Root of every payload. Handlers test the concrete type (PayloadAs) and ignore anything else.
class TARVRecord {
public:
    virtual ~TARVRecord() = default;
};

// The record a handler expects, or nullptr when the payload is absent or of another type.
template <class T>
T* PayloadAs(const TARVPayload& data) {
    return dynamic_cast<T*>(data.get());
}

// Base of every message that knows the event it travels under.
class TARVBaseMessage : public TARVRecord {
public:
    TARV::Events MessageEvent() const { return _messageEvent; }

protected:
    explicit TARVBaseMessage(TARV::Events ev) : _messageEvent(ev) {}

private:
    TARV::Events _messageEvent;
};

// The second addressing key: which instance among the entities that share one identifier.
class EntityCustomData : public TARVRecord {
public:
    EntityCustomData() = default;
    explicit EntityCustomData(int customId) : CustomId(customId) {}

    // -1: any entity with the addressed identifier.
    int CustomId = -1;
};

// A message addressed to an entity. The receiving entity applies the address filter, not the bus.
class EntityMessage : public TARVBaseMessage {
public:
    EntityMessage(TARV::Entity entity, std::shared_ptr<EntityCustomData> customData, TARV::Events eventType)
        : TARVBaseMessage(eventType),
          Entity(entity),
          CustomData(customData ? std::move(customData) : std::make_shared<EntityCustomData>()) {}
    EntityMessage(TARV::Entity entity, TARV::Events eventType) : EntityMessage(entity, nullptr, eventType) {}

    TARV::Entity Entity;
    // Never null after construction.
    std::shared_ptr<EntityCustomData> CustomData;
};

// A bare position as a payload (the thrown positions and the tutorial hint points).
class PositionRecord : public TARVRecord {
public:
    PositionRecord() = default;
    explicit PositionRecord(const Vector3& value) : Value(value) {}

    Vector3 Value;
};
