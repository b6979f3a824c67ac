/*
 * Pins down the delivery rules of the bus: who receives an emit, in what order, and what happens
 * when registrations change while a delivery is running. Probes are registered, an event is
 * emitted and the shared trace is compared with the expected lines. Two kinds of list matter
 * throughout, one per event for everybody and one per event and entity address, and several tests
 * check that they are filled and emptied together or, after ClearAllEvents, separately. Other
 * tests cover payload sharing, name parsing, one-shot messages and heap use, and the last one
 * compares the bus with a simple model under random edits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "bus/TARVMessage.h"
#include "tests/bus/BusProbes.h"
#include "tests/support/AllocationCounter.h"

using namespace Assets::Scripts::Interfaces;

namespace {

using Strings = std::vector<std::string>;

// A record that carries its own event, so it can be sent through the one-argument Emit as well as
// beside an explicit event.
struct UpdateRecord : TARVBaseMessage {
    UpdateRecord() : TARVBaseMessage(TARV::Events::Update) {}
};

TEST_F(BusTest, DeliversInRegistrationOrderThenTableOrder) {
    Probe a("a", trace), b("b", trace);
    TARV::AddAllInterfaceListeners(b);
    TARV::AddAllInterfaceListeners(a);
    TARV::Emit(TARV::Events::Update);
    TARV::Emit(TARV::Events::LateUpdate);
    // b was constructed second but registered first, so it leads for both events: only the order
    // of registration counts.
    EXPECT_EQ(trace, (Strings{"b:Update", "a:Update", "b:LateUpdate", "a:LateUpdate"}));
}

TEST_F(BusTest, EntityAddressedEmitReachesOnlyThatAddress) {
    Probe manager("manager", trace);
    EntityProbe hud("hud", trace, TARV::Entity::UIHUDScreen);
    EntityProbe title("title", trace, TARV::Entity::UITitleScreen);
    for (TARVListener* l : std::array<TARVListener*, 3>{&manager, &hud, &title}) {
        TARV::AddAllInterfaceListeners(*l);
    }

    TARV::Emit(TARV::Events::EntitySetActive);
    // Without an address the emit reaches entity listeners too, not just those that have no
    // address.
    EXPECT_EQ(trace, (Strings{"manager:EntitySetActive", "hud:EntitySetActive", "title:EntitySetActive"}));

    trace.clear();
    TARV::Emit(TARV::Events::EntitySetActive, TARV::Entity::UIHUDScreen);
    EXPECT_EQ(trace, (Strings{"hud:EntitySetActive"}));

    // Nobody carries this address: nothing runs and nothing is traced, even at the lowest threshold.
    trace.clear();
    LogSystem::LogImportanceParam = LogSystem::LogImportance::events;
    TARV::Emit(TARV::Events::EntitySetActive, TARV::Entity::UIEndScreen);
    // Here the address does have a listener, but the probe handles no UISetText, so there is again
    // no list for the pair of event and address.
    TARV::Emit(TARV::Events::UISetText, TARV::Entity::UIHUDScreen);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(log.Count("Emmiting event:"), 0);
}

TEST_F(BusTest, OneArgumentEmitFollowsTheDeclaredType) {
    Probe manager("manager", trace);
    EntityProbe hud("hud", trace, TARV::Entity::UIHUDScreen);
    TARV::AddAllInterfaceListeners(manager);
    TARV::AddAllInterfaceListeners(hud);

    // The overload is picked at compile time from the pointer's static type. Held as an
    // EntityMessage, the record is delivered to its entity address only.
    auto addressed =
        std::make_shared<EntityMessage>(TARV::Entity::UIHUDScreen, TARV::Events::EntitySetActive);
    TARV::Emit(addressed);
    EXPECT_EQ(trace, (Strings{"hud:EntitySetActive"}));

    // The same record held as a base message goes to every listener of its event.
    trace.clear();
    std::shared_ptr<TARVBaseMessage> asBase = addressed;
    TARV::Emit(asBase);
    EXPECT_EQ(trace, (Strings{"manager:EntitySetActive", "hud:EntitySetActive"}));

    trace.clear();
    TARV::Emit(std::make_shared<UpdateRecord>());
    EXPECT_EQ(trace, (Strings{"manager:Update", "hud:Update"}));
}

TEST_F(BusTest, HandlersShareTheSendersRecord) {
    Probe a("a", trace);
    const EntityCustomData* seen = nullptr;
    a.Hook = [&](const TARVPayload& data) {
        auto* custom = PayloadAs<EntityCustomData>(data);
        // A failed ASSERT only returns from this lambda, so the check of seen after the emit is
        // what proves that the handler got the record.
        ASSERT_NE(custom, nullptr);
        seen = custom;
        custom->CustomId = 42;
    };
    TARV::AddAllInterfaceListeners(a);
    auto record = std::make_shared<EntityCustomData>(3);
    TARV::Emit(TARV::Events::Update, record);
    EXPECT_EQ(seen, record.get());
    // The handler wrote 42 over the initial 3. The sender sees it because both hold the same
    // object, not a copy.
    EXPECT_EQ(record->CustomId, 42);
    // Asking for a type the record does not have gives null, so a handler can test the result
    // before it uses the payload.
    EXPECT_EQ(PayloadAs<EntityMessage>(record), nullptr);
}

class TwiceForUpdate : public Probe {
public:
    using Probe::Probe;
    // Lists IUpdate again after the base's table: the second binding of Update is an error.
    void GetInterfaceListeners(TARVListenerTable& table) override {
        Probe::GetInterfaceListeners(table);
        table.Add<IUpdate>(this);
    }
};

TEST_F(BusTest, DuplicateEventLogsTheErrorAndKeepsTheFirstHandler) {
    TwiceForUpdate twice("twice", trace);
    TARV::AddAllInterfaceListeners(twice);
    // The entries are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].Level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].Text,
              "Error: Don't use one ENUM in several Interface Methods!!! Enum: Update");

    TARV::Emit(TARV::Events::Update);
    // One line, not two: the refused second binding must not cause a second call.
    EXPECT_EQ(trace, (Strings{"twice:Update"}));

    // Removal also has to work for a listener whose table held a duplicate, leaving nothing behind
    // for Update.
    TARV::RemoveAllInterfaceListeners(twice);
    trace.clear();
    TARV::Emit(TARV::Events::Update);
    EXPECT_TRUE(trace.empty());
}

TEST_F(BusTest, ListenerAddedDuringDeliveryWaitsForTheNextEmit) {
    Probe first("first", trace), late("late", trace);
    first.Hook = [&](const TARVPayload&) {
        // The hook runs again on the second emit, and registering twice logs an error, so it
        // checks first.
        if (!TARV::IsRegistered(late)) {
            TARV::AddAllInterfaceListeners(late);
        }
    };
    TARV::AddAllInterfaceListeners(first);
    TARV::Emit(TARV::Events::Update);
    EXPECT_EQ(trace, (Strings{"first:Update"}));
    trace.clear();
    TARV::Emit(TARV::Events::Update);
    // The late probe joined at the end of the list during the first delivery, so it now comes
    // second and is called once.
    EXPECT_EQ(trace, (Strings{"first:Update", "late:Update"}));
}

TEST_F(BusTest, ListenerRemovedDuringDeliveryStillGetsTheCurrentMessage) {
    Probe first("first", trace), second("second", trace);
    first.Hook = [&](const TARVPayload&) { TARV::RemoveAllInterfaceListeners(second); };
    TARV::AddAllInterfaceListeners(first);
    TARV::AddAllInterfaceListeners(second);
    TARV::Emit(TARV::Events::Update);
    // The listeners of a delivery are settled when the emit begins. Removing one therefore does
    // not stop the message already under way, so a handler may still be called once after its
    // removal.
    EXPECT_EQ(trace, (Strings{"first:Update", "second:Update"}));
    trace.clear();
    TARV::Emit(TARV::Events::Update);
    EXPECT_EQ(trace, (Strings{"first:Update"}));
}

TEST_F(BusTest, NestedEmitRunsToItsEndBeforeTheOuterDeliveryResumes) {
    Probe first("first", trace), second("second", trace);
    int depth = 0;
    first.Hook = [&](const TARVPayload&) {
        // Only the first call emits again. The nested call finds depth at 1 and stops, which keeps
        // the recursion to a single level.
        if (depth++ == 0) {
            TARV::Emit(TARV::Events::Update);
        }
    };
    TARV::AddAllInterfaceListeners(first);
    TARV::AddAllInterfaceListeners(second);
    TARV::Emit(TARV::Events::Update);
    EXPECT_EQ(trace, (Strings{"first:Update", "first:Update", "second:Update", "second:Update"}));
}

TEST_F(BusTest, ClearingTheTablesDuringDeliveryFinishesThatDelivery) {
    Probe first("first", trace), second("second", trace);
    first.Hook = [&](const TARVPayload&) { TARV::ClearAllEvents(); };
    TARV::AddAllInterfaceListeners(first);
    TARV::AddAllInterfaceListeners(second);
    TARV::Emit(TARV::Events::Update);
    // The tables are emptied while first is being called, yet second still gets its turn. The
    // change shows only on the next emit.
    EXPECT_EQ(trace, (Strings{"first:Update", "second:Update"}));
    trace.clear();
    TARV::Emit(TARV::Events::Update);
    EXPECT_TRUE(trace.empty());
}

TEST_F(BusTest, RemovalIsIdempotentAndUnknownObjectsAreIgnored) {
    Probe a("a", trace), never("never", trace);
    TARV::AddAllInterfaceListeners(a);
    TARV::RemoveAllInterfaceListeners(a);
    TARV::RemoveAllInterfaceListeners(a);
    // This probe was never registered. Removing it is as harmless as removing a twice, and neither
    // logs anything.
    TARV::RemoveAllInterfaceListeners(never);
    EXPECT_FALSE(TARV::IsRegistered(a));
    TARV::Emit(TARV::Events::Update);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(BusTest, SecondRegistrationIsRefused) {
    Probe a("a", trace);
    TARV::AddAllInterfaceListeners(a);
    TARV::AddAllInterfaceListeners(a);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    TARV::Emit(TARV::Events::Update);
    // Had the second registration been accepted, the probe would be called twice for one emit.
    EXPECT_EQ(trace, (Strings{"a:Update"}));
}

TEST_F(BusTest, ClearAllEventsKeepsEntityDeliveries) {
    EntityProbe hud("hud", trace, TARV::Entity::UIHUDScreen);
    TARV::AddAllInterfaceListeners(hud);
    TARV::ClearAllEvents();
    TARV::Emit(TARV::Events::EntitySetActive);
    // The event's general list is gone, so an emit without an address finds nobody, while the
    // addressed one below still arrives.
    EXPECT_TRUE(trace.empty());
    TARV::Emit(TARV::Events::EntitySetActive, TARV::Entity::UIHUDScreen);
    EXPECT_EQ(trace, (Strings{"hud:EntitySetActive"}));
}

TEST_F(BusTest, ListenerDestroyedAfterClearAllEventsLeavesItsEntityLists) {
    auto hud = std::make_unique<EntityProbe>("hud", trace, TARV::Entity::UIHUDScreen);
    EntityProbe other("other", trace, TARV::Entity::UIHUDScreen);
    TARV::AddAllInterfaceListeners(*hud);
    TARV::AddAllInterfaceListeners(other);
    TARV::ClearAllEvents();
    // The probe no longer counts as registered although its address list still holds its handler.
    // Cleanup that relied on this answer alone would skip that list.
    EXPECT_FALSE(TARV::IsRegistered(*hud));
    // The destructor unregisters; the handler must leave the address's list with it.
    hud.reset();
    // If the destroyed probe were still listed, this emit would call into freed memory. The second
    // probe shows that the rest of the address's list survives.
    TARV::Emit(TARV::Events::EntitySetActive, TARV::Entity::UIHUDScreen);
    EXPECT_EQ(trace, (Strings{"other:EntitySetActive"}));
}

TEST_F(BusTest, RegisteringAgainAfterClearAllEventsDeliversOnce) {
    EntityProbe hud("hud", trace, TARV::Entity::UIHUDScreen);
    TARV::AddAllInterfaceListeners(hud);
    TARV::ClearAllEvents();
    // The address list still holds the entry from the first registration. Adding the probe again
    // must not leave two entries there, or the emit below would be heard twice.
    TARV::AddAllInterfaceListeners(hud);
    TARV::Emit(TARV::Events::EntitySetActive, TARV::Entity::UIHUDScreen);
    EXPECT_EQ(trace, (Strings{"hud:EntitySetActive"}));
    trace.clear();
    TARV::RemoveAllInterfaceListeners(hud);
    // Both kinds of list are tried, because the second registration filled the general one again
    // as well.
    TARV::Emit(TARV::Events::EntitySetActive, TARV::Entity::UIHUDScreen);
    TARV::Emit(TARV::Events::EntitySetActive);
    EXPECT_TRUE(trace.empty());
}

TEST_F(BusTest, TraceLineOnlyForListsThatExist) {
    // Lowers the threshold to the level at which emits are traced, so a log entry shows whether a
    // list was found.
    LogSystem::LogImportanceParam = LogSystem::LogImportance::events;
    TARV::Emit(TARV::Events::SoundPlay);  // never registered
    EXPECT_EQ(log.Entries().size(), 0u);

    Probe a("a", trace);
    TARV::AddAllInterfaceListeners(a);
    TARV::RemoveAllInterfaceListeners(a);
    TARV::Emit(TARV::Events::Update);  // the list exists but is empty
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].Text, "Emmiting event:Update");
    EXPECT_EQ(log.Entries()[0].Level, LogLevel::Info);
    EXPECT_TRUE(trace.empty());

    // Numbers outside the closed list, as a damaged content file could hold, are ignored.
    TARV::Emit(static_cast<TARV::Events>(100));
    TARV::Emit(static_cast<TARV::Events>(-1), TARV::Entity::UIHUDScreen);
    // The event is valid and has a list, but 25 is one past the last entity number, 24, so the
    // emit is dropped before the trace line.
    TARV::Emit(TARV::Events::Update, static_cast<TARV::Entity>(25));
    // Still the single entry from the Update emit above.
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(BusTest, FailureInAHandlerEndsTheDeliveryAndReachesTheEmitter) {
    Probe first("first", trace), second("second", trace);
    first.Hook = [](const TARVPayload&) { throw std::runtime_error("handler failed"); };
    TARV::AddAllInterfaceListeners(first);
    TARV::AddAllInterfaceListeners(second);
    EXPECT_THROW(TARV::Emit(TARV::Events::Update), std::runtime_error);
    // The probe writes its line before its hook throws, so first appears. The exception leaves the
    // delivery at once and second is not called.
    EXPECT_EQ(trace, (Strings{"first:Update"}));
    // The bus is still usable afterwards.
    first.Hook = nullptr;
    trace.clear();
    TARV::Emit(TARV::Events::Update);
    EXPECT_EQ(trace, (Strings{"first:Update", "second:Update"}));
}

class Overriding : public Probe {
public:
    using Probe::Probe;
    // Records nothing in the trace on purpose, so an empty trace proves that the base handler did
    // not run as well.
    void I_Update(const TARVPayload&) override { ++Overrides; }
    int Overrides = 0;
};

TEST_F(BusTest, DerivedOverrideIsCalled) {
    Overriding o("o", trace);
    TARV::AddAllInterfaceListeners(o);
    TARV::Emit(TARV::Events::Update);
    EXPECT_EQ(o.Overrides, 1);
    EXPECT_TRUE(trace.empty());
}

TEST_F(BusTest, DestroyedListenerLeavesNoHandlerBehind) {
    {
        // Destroyed at the end of the block without an explicit removal, so its destructor has to
        // clear both the general list and the address list.
        EntityProbe hud("hud", trace, TARV::Entity::UIHUDScreen);
        TARV::AddAllInterfaceListeners(hud);
    }
    TARV::Emit(TARV::Events::EntitySetActive);
    TARV::Emit(TARV::Events::EntitySetActive, TARV::Entity::UIHUDScreen);
    EXPECT_TRUE(trace.empty());
}

TEST_F(BusTest, AddressChangedWhileRegisteredIsStillCleanedUp) {
    EntityProbe hud("hud", trace, TARV::Entity::UIHUDScreen);
    TARV::AddAllInterfaceListeners(hud);
    // From here on the probe answers with a different address than the one it was listed under.
    // Removal has to clear the UIHUDScreen list all the same, so it cannot rely on asking the
    // probe again.
    hud.Address = TARV::Entity::UITitleScreen;
    TARV::RemoveAllInterfaceListeners(hud);
    TARV::Emit(TARV::Events::EntitySetActive, TARV::Entity::UIHUDScreen);
    EXPECT_TRUE(trace.empty());
}

// Counts deliveries without touching the heap.
class Counter : public TARVListener, public IUpdate {
public:
    void GetInterfaceListeners(TARVListenerTable& table) override { table.Add<IUpdate>(this); }
    // Adds 2 for a delivery with a payload and 1 for one without, so the total also shows whether
    // the record arrived.
    void I_Update(const TARVPayload& data) override { Count += data ? 2 : 1; }
    int Count = 0;
};

TEST_F(BusTest, EmitToTenListenersDoesNotAllocate) {
    std::array<Counter, 10> counters;
    for (Counter& c : counters) {
        TARV::AddAllInterfaceListeners(c);
    }
    // Created before the measured scope, so its own allocation is not counted.
    auto record = std::make_shared<UpdateRecord>();
    TARV::Emit(TARV::Events::Update, record);  // warm up

    AllocationScope scope;
    TARV::Emit(TARV::Events::Update, record);
    TARV::Emit(record);
    TARV::Emit(TARV::Events::Update);
    EXPECT_EQ(scope.Allocations(), 0u);
    // The warm-up and the two measured emits with the record add 2 each and the bare emit adds 1,
    // which makes 7. Checking the last of the ten counters shows that the deliveries ran to the
    // end of the list.
    EXPECT_EQ(counters[9].Count, 2 + 2 + 2 + 1);
}

TEST(TARVNames, InterfacesAreBoundToTheEventOfTheirName) {
    for (int i = 0; i < TARV::EventCount; ++i) {
        const auto e = static_cast<TARV::Events>(i);
        const std::string name = TARV::Name(e);
        const std::string expected = e == TARV::Events::EntitySetRawImage ? "ISetRawImage" : "I" + name;
        EXPECT_EQ(TARV::InterfaceName(e), expected);
        TARV::Events parsed{};
        EXPECT_TRUE(TARV::TryParse(name, parsed));
        EXPECT_EQ(parsed, e);
    }
    EXPECT_EQ(ISetRawImage::BoundEvent, TARV::Events::EntitySetRawImage);
    // These fixed numbers catch an entry that is added or moved in the middle of an enum and so
    // renumbers the ones after it.
    EXPECT_EQ(static_cast<int>(ISetPlayerDirectionToLoock::BoundEvent), 99);
    EXPECT_EQ(static_cast<int>(IStartGame_ButtonClicked::BoundEvent), 92);
    EXPECT_EQ(static_cast<int>(TARV::Entity::UIEntityEndScreenDiedPlace), 24);

    // Starts with a different value than the one parsed next, so the check below proves that the
    // output was written.
    TARV::Entity entity = TARV::Entity::UITitleScreen;
    EXPECT_TRUE(TARV::TryParse("UIHUDScreen", entity));
    EXPECT_EQ(entity, TARV::Entity::UIHUDScreen);
    EXPECT_FALSE(TARV::TryParse("uihudscreen", entity));
    EXPECT_FALSE(TARV::TryParse("", entity));
    // Matching is case-sensitive, and a failed parse leaves the output as it was: the value is
    // still the one from the successful call.
    EXPECT_EQ(entity, TARV::Entity::UIHUDScreen);
    // A number outside the enum has no name and gives null, so the result needs a check before it
    // is made into a string.
    EXPECT_EQ(TARV::Name(static_cast<TARV::Entity>(25)), nullptr);
}

TEST_F(BusTest, OneShotHoldersSendOnce) {
    Probe a("a", trace);
    TARV::AddAllInterfaceListeners(a);

    TARVMessage message(TARV::Events::Update, nullptr);
    // Copied while still unsent, so it keeps its own right to send once.
    TARVMessage copyBefore = message;
    message.EmitEvent();
    message.EmitEvent();
    EXPECT_EQ(trace.size(), 1u);
    // Copied after sending, so the sent state comes along and the emit below does nothing.
    TARVMessage copyAfter = message;
    copyAfter.EmitEvent();
    EXPECT_EQ(trace.size(), 1u);
    copyBefore.EmitEvent();
    EXPECT_EQ(trace.size(), 2u);

    trace.clear();
    TARVADMessage outcome(TARV::Events::Update, TARV::Events::LateUpdate, nullptr, nullptr);
    outcome.EmitCompleteEvent();
    // Completing and failing share one shot: whichever comes first is sent, and later calls of
    // either kind are ignored. The block below checks the opposite order.
    outcome.EmitFailEvent();
    outcome.EmitCompleteEvent();
    EXPECT_EQ(trace, (Strings{"a:Update"}));

    trace.clear();
    TARVADMessage failed(TARV::Events::Update, TARV::Events::LateUpdate, nullptr, nullptr);
    failed.EmitFailEvent();
    failed.EmitCompleteEvent();
    EXPECT_EQ(trace, (Strings{"a:LateUpdate"}));
}

TEST(EntityMessageBase, AddressDefaultsToAnyInstance) {
    EntityMessage plain(TARV::Entity::UITextCoinsCounter, TARV::Events::UISetText);
    // The id -1 stands for any instance, so a message built without custom data is not limited to
    // one id.
    EXPECT_EQ(plain.CustomData->CustomId, -1);
    EXPECT_EQ(plain.MessageEvent(), TARV::Events::UISetText);
    EntityMessage none(TARV::Entity::UITextCoinsCounter, nullptr, TARV::Events::UISetText);
    // A null argument is replaced by default data, so readers of CustomData need no null check
    // after this constructor.
    ASSERT_NE(none.CustomData, nullptr);
    EXPECT_EQ(none.CustomData->CustomId, -1);
    auto custom = std::make_shared<EntityCustomData>(3);
    EntityMessage addressed(TARV::Entity::UITextCoinsCounter, custom, TARV::Events::UISetText);
    // Compares pointers: the message keeps the caller's own object, so later changes to it are
    // seen through both.
    EXPECT_EQ(addressed.CustomData, custom);
}

// Registrations and removals in random order, some from inside deliveries, over enough listeners
// that removed entries are dropped many times over: every emit reaches exactly the listeners
// registered when it began, in the order they registered, globally and at their address.
TEST_F(BusTest, RandomRegistrationsAndRemovalsKeepTheDeliveryOrder) {
    // A fixed seed makes the run repeatable, so a round number from a failure leads back to the
    // same sequence of edits.
    std::mt19937 random(515);
    std::vector<std::unique_ptr<EntityProbe>> probes;
    for (int i = 0; i < 60; ++i) {
        // Odd numbers get the HUD address and even ones the end screen, 30 probes each. They are
        // held by pointer so that their addresses stay put while the vector grows.
        probes.push_back(std::make_unique<EntityProbe>(
            "p" + std::to_string(i), trace, i % 2 ? TARV::Entity::UIHUDScreen : TARV::Entity::UIEndScreen));
    }
    // The registered probes, oldest first.
    std::vector<EntityProbe*> order;
    // Makes the same change to the bus and to the model. A probe that is removed and added again
    // goes to the back of both.
    const auto toggle = [&](EntityProbe& probe) {
        if (TARV::IsRegistered(probe)) {
            TARV::RemoveAllInterfaceListeners(probe);
            order.erase(std::find(order.begin(), order.end(), &probe));
        } else {
            TARV::AddAllInterfaceListeners(probe);
            order.push_back(&probe);
        }
    };
    // Builds the trace that the model predicts. A null address stands for an emit to everybody;
    // otherwise only probes with that address are kept, still in registration order.
    const auto expected = [&](const std::vector<EntityProbe*>& listeners, const char* event,
                              const TARV::Entity* address) {
        Strings lines;
        for (const EntityProbe* probe : listeners) {
            if (!address || probe->Address == *address) {
                lines.push_back(probe->Name + ":" + event);
            }
        }
        return lines;
    };
    for (int round = 0; round < 400; ++round) {
        // Makes 0 to 7 edits. The same probe may be drawn twice, which moves it to the back or
        // leaves it unregistered.
        for (int edits = static_cast<int>(random() % 8); edits > 0; --edits) {
            toggle(*probes[random() % probes.size()]);
        }
        // Now and then the first listener reached changes the registrations mid-delivery.
        const std::vector<EntityProbe*> before = order;
        EntityProbe* hooked = nullptr;
        // Applies to every fifth round, and needs at least one listener to carry the hook.
        if (round % 5 == 0 && !order.empty()) {
            hooked = order.front();
            hooked->Hook = [&](const TARVPayload&) {
                // These four toggles may hit probes that the running delivery has yet to reach, or
                // the hooked probe itself. None of that may alter the current trace.
                for (int k = 0; k < 4; ++k) {
                    toggle(*probes[random() % probes.size()]);
                }
                hooked->Hook = nullptr;
            };
        }
        trace.clear();
        TARV::Emit(TARV::Events::Update);
        // Compared with the copy taken before the emit, because the hook may already have changed
        // order.
        ASSERT_EQ(trace, expected(before, "Update", nullptr)) << "round " << round;

        trace.clear();
        const TARV::Entity hud = TARV::Entity::UIHUDScreen;
        TARV::Emit(TARV::Events::EntitySetActive, hud);
        // The hook ran during the Update emit, so its edits apply by now and order itself is the
        // right reference.
        ASSERT_EQ(trace, expected(order, "EntitySetActive", &hud)) << "round " << round;
    }
    for (auto& probe : probes) {
        // Called for all 60 probes, since removing one that is not registered is ignored.
        TARV::RemoveAllInterfaceListeners(*probe);
    }
    trace.clear();
    TARV::Emit(TARV::Events::Update);
    TARV::Emit(TARV::Events::EntitySetActive, TARV::Entity::UIEndScreen);
    EXPECT_TRUE(trace.empty());
}

}  // namespace
