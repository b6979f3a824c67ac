#include "bus/TARV.h"

#include <array>
#include <string>
#include <unordered_map>

#include "bus/LogSystem.h"
#include "bus/TARVEvent.h"
#include "bus/TARVMessageBase.h"

namespace {

// Lists are cleared in place, never destroyed: a delivery may still be walking one.
using EventTable = std::array<TARVEvent, TARV::EventCount>;

// The one handler an object registered for one event, and where it sits; kept to undo the
// registration without searching the lists.
struct ClassMethods {
    TARVHandler Action;
    TARVEvent::Ticket Global;
    TARVEvent::Ticket Entity;
};

// RegisteredEntity has meaning only while IsEntity is true; otherwise it just holds its default.
struct Registration {
    std::vector<std::pair<TARV::Events, ClassMethods>> Methods;
    bool IsEntity = false;
    TARV::Entity RegisteredEntity = TARV::Entity::UISimpleLoadingScreen;
};

struct BusState {
    EventTable EventList;
    std::array<std::unique_ptr<EventTable>, TARV::EntityCount> EntityEventList;
    std::unordered_map<const TARVListener*, Registration> InstanceMethods;
    // Entity registrations whose records ClearAllEvents dropped: their handlers still sit in the
    // entity-addressed lists, so removing the object must still find and take them out.
    std::unordered_map<const TARVListener*, Registration> EntityLeftovers;
};

// Never destroyed: listeners with static storage may still unregister while the process exits.
BusState& State() {
    // Built on the first call, so objects that register during static initialization find it
    // ready.
    static BusState* state = new BusState();
    return *state;
}

bool InRange(TARV::Events e) {
    // An enum value can be cast from any integer, so both ends are checked: 99 is the last valid
    // event, and -1 or 100 is refused.
    const auto v = static_cast<std::int32_t>(e);
    return v >= 0 && v < TARV::EventCount;
}

bool InRange(TARV::Entity e) {
    const auto v = static_cast<std::int32_t>(e);
    return v >= 0 && v < TARV::EntityCount;
}

std::size_t Index(TARV::Events e) {
    return static_cast<std::size_t>(e);
}
std::size_t Index(TARV::Entity e) {
    return static_cast<std::size_t>(e);
}

TARVEvent* EntityList(TARV::Entity entity, TARV::Events e) {
    BusState& state = State();
    if (!InRange(entity) || !state.EntityEventList[Index(entity)]) {
        return nullptr;
    }
    return &(*state.EntityEventList[Index(entity)])[Index(e)];
}

void RemoveFromEntityTable(TARV::Entity entity, TARV::Events e, const TARVHandler& h) {
    if (TARVEvent* list = EntityList(entity, e)) {
        list->RemoveListener(h);
    }
}

void RemoveFromEntityTable(TARV::Entity entity, TARV::Events e, const TARVEvent::Ticket& ticket) {
    if (TARVEvent* list = EntityList(entity, e)) {
        list->Remove(ticket);
    }
}

// What SubscribeEntity does, with the ticket of the new entry.
TARVEvent::Ticket AddToEntityTable(TARV::Entity entity, TARV::Events e, const TARVHandler& h) {
    if (!InRange(entity) || !InRange(e)) {
        return {};
    }
    std::unique_ptr<EventTable>& table = State().EntityEventList[Index(entity)];
    if (!table) {
        table = std::make_unique<EventTable>();
    }
    return (*table)[Index(e)].AddListener(h);
}

// Takes the handlers of record out of the entity-addressed lists of obj.
void RemoveEntityEntries(TARVListener& obj, const Registration& record) {
    if (!record.IsEntity) {
        return;
    }
    TARV::Entity current = record.RegisteredEntity;
    // During destruction the derived part is gone and the object no longer reports its address;
    // the address it registered under is then the one to clean.
    const bool reportsNow = obj.TryGetEntityAddress(current);
    for (const auto& [e, methods] : record.Methods) {
        RemoveFromEntityTable(record.RegisteredEntity, e, methods.Entity);
        // The address it reports now is cleaned too, as a subscription there would be to this object.
        if (reportsNow && current != record.RegisteredEntity) {
            RemoveFromEntityTable(current, e, methods.Action);
        }
    }
}

// Removes what ClearAllEvents left of obj's registration, if anything.
void RemoveLeftovers(TARVListener& obj) {
    BusState& state = State();
    auto found = state.EntityLeftovers.find(&obj);
    if (found == state.EntityLeftovers.end()) {
        return;
    }
    // Erasing the record before using it means each leftover is undone once; a repeated call finds
    // nothing.
    Registration record = std::move(found->second);
    state.EntityLeftovers.erase(found);
    RemoveEntityEntries(obj, record);
}

// The index of a name equals its enumerator's value because both come from the same list. A list
// longer than EventCount fails to compile, but a shorter one would leave null names at the end,
// which ParseName cannot compare.
#define TARV_EVENT_NAME(Name, Interface) #Name,
constexpr std::array<const char*, TARV::EventCount> kEventNames = {TARV_EVENT_LIST(TARV_EVENT_NAME)};
#undef TARV_EVENT_NAME
#define TARV_INTERFACE_NAME(Name, Interface) #Interface,
constexpr std::array<const char*, TARV::EventCount> kInterfaceNames = {TARV_EVENT_LIST(TARV_INTERFACE_NAME)};
#undef TARV_INTERFACE_NAME
#define TARV_ENTITY_NAME(Name) #Name,
constexpr std::array<const char*, TARV::EntityCount> kEntityNames = {TARV_ENTITY_LIST(TARV_ENTITY_NAME)};
#undef TARV_ENTITY_NAME

// Leaves value untouched when no name matches. "CameraMoveTo" gives event 2, while "cameraMoveTo"
// gives false.
template <class Enum, std::size_t N>
bool ParseName(std::string_view name, const std::array<const char*, N>& names, Enum& value) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) {
            value = static_cast<Enum>(i);
            return true;
        }
    }
    return false;
}

}  // namespace

// The derived part is already destroyed here and GetInterfaceListeners is pure virtual at this
// level, so removal has to work from the stored record.
TARVListener::~TARVListener() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void TARV::AddAllInterfaceListeners(TARVListener& obj) {
    BusState& state = State();
    if (state.InstanceMethods.contains(&obj)) {
        LogSystem::Log(
            "Error: an object is already registered on the bus; call RemoveAllInterfaceListeners before "
            "registering it again",
            LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return;
    }
    // A registration after ClearAllEvents replaces the entity entries that survived it.
    RemoveLeftovers(obj);

    Registration record;
    Entity entity = Entity::UISimpleLoadingScreen;
    record.IsEntity = obj.TryGetEntityAddress(entity);
    record.RegisteredEntity = entity;

    TARVListenerTable table;
    obj.GetInterfaceListeners(table);
    for (const auto& [e, h] : table.Entries()) {
        bool duplicate = false;
        for (const auto& held : record.Methods) {
            duplicate = duplicate || held.first == e;
        }
        if (duplicate) {
            LogSystem::Log(
                std::string("Error: Don't use one ENUM in several Interface Methods!!! Enum: ") + Name(e),
                LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
            continue;
        }
        ClassMethods methods{h, state.EventList[Index(e)].AddListener(h), {}};
        if (record.IsEntity) {
            methods.Entity = AddToEntityTable(entity, e, h);
        }
        record.Methods.emplace_back(e, methods);
    }
    state.InstanceMethods.emplace(&obj, std::move(record));
}

void TARV::RemoveAllInterfaceListeners(TARVListener& obj) {
    BusState& state = State();
    RemoveLeftovers(obj);
    auto found = state.InstanceMethods.find(&obj);
    if (found == state.InstanceMethods.end()) {
        return;
    }
    // Take the record out first: a nested removal of the same object then finds nothing.
    Registration record = std::move(found->second);
    state.InstanceMethods.erase(found);

    for (const auto& [e, methods] : record.Methods) {
        state.EventList[Index(e)].Remove(methods.Global);
    }
    RemoveEntityEntries(obj, record);
}

void TARV::SubscribeEntity(Entity entity, Events enumValue, const TARVHandler& act) {
    AddToEntityTable(entity, enumValue, act);
}

void TARV::ClearAllEvents() {
    BusState& state = State();
    for (TARVEvent& list : state.EventList) {
        list.Clear();
    }
    for (auto& [obj, record] : state.InstanceMethods) {
        if (record.IsEntity) {
            state.EntityLeftovers.insert_or_assign(obj, std::move(record));
        }
    }
    state.InstanceMethods.clear();
}

void TARV::Emit(Events type, const TARVPayload& data) {
    if (!InRange(type)) {
        return;
    }
    TARVEvent& list = State().EventList[Index(type)];
    if (!list.Present()) {
        return;
    }
    LogSystem::Log(type);
    list.Invoke(data);
}

void TARV::Emit(Events type, Entity entity, const TARVPayload& data) {
    if (!InRange(type) || !InRange(entity)) {
        return;
    }
    const std::unique_ptr<EventTable>& table = State().EntityEventList[Index(entity)];
    if (!table) {
        return;
    }
    TARVEvent& list = (*table)[Index(type)];
    if (!list.Present()) {
        return;
    }
    LogSystem::Log(type);
    list.Invoke(data);
}

void TARV::EmitBase(const std::shared_ptr<TARVBaseMessage>& msg) {
    // A null message is dropped here, whereas Emit with a type and null data is delivered.
    if (msg) {
        Emit(msg->MessageEvent(), msg);
    }
}

void TARV::EmitEntity(const std::shared_ptr<EntityMessage>& msg) {
    if (msg) {
        Emit(msg->MessageEvent(), msg->Entity, msg);
    }
}

// Turns false after ClearAllEvents, even for an entity component whose handlers still receive
// emits to its address.
bool TARV::IsRegistered(const TARVListener& obj) {
    return State().InstanceMethods.contains(&obj);
}

const char* TARV::Name(Events value) {
    return InRange(value) ? kEventNames[Index(value)] : nullptr;
}
const char* TARV::Name(Entity value) {
    return InRange(value) ? kEntityNames[Index(value)] : nullptr;
}
const char* TARV::InterfaceName(Events value) {
    return InRange(value) ? kInterfaceNames[Index(value)] : nullptr;
}

// The type of value selects the table, which matters for shared names: "UpdateResource" is event
// 29 but entity 19.
bool TARV::TryParse(std::string_view name, Events& value) {
    return ParseName(name, kEventNames, value);
}
bool TARV::TryParse(std::string_view name, Entity& value) {
    return ParseName(name, kEntityNames, value);
}

void TARV::Reset() {
    BusState& state = State();
    ClearAllEvents();
    for (std::unique_ptr<EventTable>& table : state.EntityEventList) {
        if (table) {
            for (TARVEvent& list : *table) {
                list.Clear();
            }
        }
    }
    state.EntityLeftovers.clear();
}
