#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "bus/TARVLists.h"

class TARVRecord;
class TARVBaseMessage;
class EntityMessage;
class TARVListener;
class TARVHandler;

// A payload is a shared reference to a record, or none. The bus never copies or inspects it:
// every handler receives the sender's record and may write results back into it.
using TARVPayload = std::shared_ptr<TARVRecord>;

// The game's one publish/subscribe bus. Process-wide and main-thread only; delivery is
// synchronous and re-entrant. Each emit delivers to the listener list as it stood when that emit
// began: handlers added meanwhile wait for the next emit, handlers removed meanwhile are still
// called by it. A handler's target must therefore stay alive until the deliveries that hold it
// have passed (scene objects are destroyed only at the end of the frame).
class TARV {
public:
#define TARV_ENUM_EVENT(Name, Interface) Name,
    enum class Events : std::int32_t { TARV_EVENT_LIST(TARV_ENUM_EVENT) };
#undef TARV_ENUM_EVENT
#define TARV_ENUM_ENTITY(Name) Name,
    enum class Entity : std::int32_t { TARV_ENTITY_LIST(TARV_ENUM_ENTITY) };
#undef TARV_ENUM_ENTITY

    static constexpr int EventCount = 100;
    static constexpr int EntityCount = 25;

    // Tags a handler may carry; the bus reads neither and delivers in registration order.
    static constexpr int HightPriority = 1;
    static constexpr int MediumPriority = 100;
    static constexpr int LowPriority = 1000;

    // Registers every handler of obj's registration table, in table order. An entity component
    // (one that reports an entity address) is also registered under that address. Registering an
    // object twice is refused with an error line; unregister it first.
    static void AddAllInterfaceListeners(TARVListener& obj);
    // Undoes the registration of obj; does nothing for an object that is not registered.
    static void RemoveAllInterfaceListeners(TARVListener& obj);
    static void SubscribeEntity(Entity entity, Events enumValue, const TARVHandler& act);
    // Drops the global lists and the registration records; entity-addressed lists stay, and an
    // entity component removed later (or registered again) still takes its handlers out of them.
    static void ClearAllEvents();

    // Global delivery of data under type.
    static void Emit(Events type, const TARVPayload& data = nullptr);
    // Delivery to the listeners registered under entity only.
    static void Emit(Events type, Entity entity, const TARVPayload& data = nullptr);
    // A record declared as an EntityMessage (or derived from it) goes to its address; any other
    // TARVBaseMessage goes to the global listeners under its own event.
    template <class T>
    static void Emit(const std::shared_ptr<T>& msg);

    static bool IsRegistered(const TARVListener& obj);

    // Names as written in the enumerations; nullptr for a value outside them.
    static const char* Name(Events value);
    static const char* Name(Entity value);
    static const char* InterfaceName(Events value);
    // Exact, case-sensitive name lookup.
    static bool TryParse(std::string_view name, Events& value);
    static bool TryParse(std::string_view name, Entity& value);

    // Empties every table, entity-addressed lists included. For tests: each starts from a clean bus.
    static void Reset();

private:
    static void EmitBase(const std::shared_ptr<TARVBaseMessage>& msg);
    static void EmitEntity(const std::shared_ptr<EntityMessage>& msg);
};

// Handler tags of the listener interfaces. Informational only: the bus reads neither.
struct TARVPriorityAttribute {
    int Priority = TARV::MediumPriority;
};
struct TARVSubscribeAttribute {
    bool Subscribe = true;
};
// Binds a listener interface's operation to its event; carried by each interface as BoundEvent.
struct TARVEventAttribute {
    TARV::Events eventType;
};

template <class T>
void TARV::Emit(const std::shared_ptr<T>& msg) {
    if constexpr (std::is_base_of_v<EntityMessage, T>) {
        EmitEntity(msg);
    } else {
        static_assert(std::is_base_of_v<TARVBaseMessage, T>,
                      "Emit(msg) takes a message that knows its event; use Emit(type, data) otherwise");
        EmitBase(msg);
    }
}
