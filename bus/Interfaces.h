#pragma once

#include "bus/TARVListener.h"

// The listener interfaces: one per event, each with the single handler I_<Event>, bound to its
// event by BoundEvent. A component handles an event by implementing the interface and listing it
// in its registration table.
namespace Assets::Scripts::Interfaces {

struct IEventBase {
protected:
    ~IEventBase() = default;
};

#define TARV_DECLARE_INTERFACE(Name, Interface)                        \
    struct Interface : IEventBase {                                    \
        static constexpr TARV::Events BoundEvent = TARV::Events::Name; \
        virtual void I_##Name(const TARVPayload& data) = 0;            \
        static void Dispatch(void* self, const TARVPayload& data) {    \
            static_cast<Interface*>(self)->I_##Name(data);             \
        }                                                              \
                                                                       \
    protected:                                                         \
        ~Interface() = default;                                        \
    };
TARV_EVENT_LIST(TARV_DECLARE_INTERFACE)
#undef TARV_DECLARE_INTERFACE

}  // namespace Assets::Scripts::Interfaces
