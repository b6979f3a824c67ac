/*
 * Measures what the bus costs when it emits to global listeners, emits to listeners of one entity,
 * and adds and removes listeners. Each benchmark resets the shared bus before and after, so no
 * registration carries over to the next. Listeners and messages are made outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bus/Interfaces.h"
#include "bus/TARV.h"
#include "bus/TARVMessageBase.h"

namespace {

using namespace Assets::Scripts::Interfaces;

// The handlers hand the payload pointer to DoNotOptimize, so the compiler cannot drop the work of
// reading it.
class Listener : public TARVListener, public IUpdate, public IEntitySetActive {
public:
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<IUpdate, IEntitySetActive>(this);
    }
    void I_Update(const TARVPayload& data) override { benchmark::DoNotOptimize(data.get()); }
    void I_EntitySetActive(const TARVPayload& data) override { benchmark::DoNotOptimize(data.get()); }
};

// Gives each instance the same entity address, so one message to UIHUDScreen concerns all of them.
class EntityListener : public Listener {
public:
    bool TryGetEntityAddress(TARV::Entity& entity) const override {
        entity = TARV::Entity::UIHUDScreen;
        return true;
    }
};

struct Record : TARVBaseMessage {
    Record() : TARVBaseMessage(TARV::Events::Update) {}
};

void BM_GlobalEmit(benchmark::State& state) {
    TARV::Reset();
    // Held by pointer so that a listener's address stays the same while the vector grows after it
    // was registered.
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < state.range(0); ++i) {
        listeners.push_back(std::make_unique<Listener>());
        TARV::AddAllInterfaceListeners(*listeners.back());
    }
    auto record = std::make_shared<Record>();
    for (auto _ : state) {
        TARV::Emit(TARV::Events::Update, record);
    }
    // One item is one listener in one emit: 1000 listeners and 50 iterations count as 50000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    listeners.clear();
    TARV::Reset();
}
BENCHMARK(BM_GlobalEmit)->Arg(1)->Arg(10)->Arg(1000);

void BM_EntityEmit(benchmark::State& state) {
    TARV::Reset();
    std::vector<std::unique_ptr<EntityListener>> listeners;
    for (int i = 0; i < 10; ++i) {
        listeners.push_back(std::make_unique<EntityListener>());
        TARV::AddAllInterfaceListeners(*listeners.back());
    }
    auto message = std::make_shared<EntityMessage>(TARV::Entity::UIHUDScreen, TARV::Events::EntitySetActive);
    for (auto _ : state) {
        TARV::Emit(message);
    }
    listeners.clear();
    TARV::Reset();
}
BENCHMARK(BM_EntityEmit);

// Registering and removing many listeners, as a level restart does with its entities.
void BM_RegisterAndRemove(benchmark::State& state) {
    TARV::Reset();
    std::vector<std::unique_ptr<EntityListener>> listeners;
    for (int i = 0; i < state.range(0); ++i) {
        listeners.push_back(std::make_unique<EntityListener>());
    }
    for (auto _ : state) {
        for (auto& l : listeners) {
            TARV::AddAllInterfaceListeners(*l);
        }
        // Each pass removes what it added, so the next one starts with these listeners
        // unregistered again.
        for (auto& l : listeners) {
            TARV::RemoveAllInterfaceListeners(*l);
        }
    }
    // One item here is a listener both added and removed.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    listeners.clear();
    TARV::Reset();
}
BENCHMARK(BM_RegisterAndRemove)->Arg(100)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
