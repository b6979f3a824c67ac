/*
 * Test doubles that turn bus deliveries into text a test can compare. A probe hands its handlers
 * to the bus through its listener table, and each recorded delivery appends one line to a trace
 * that the probes of a test share, so the order of lines is the order of delivery. The entity
 * variant also answers with an address, and the fixture resets the bus and the log system before
 * and after each test.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bus/Interfaces.h"
#include "bus/LogSystem.h"
#include "bus/TARV.h"
#include "bus/TARVMessageBase.h"
#include "platform/core/Log.h"

// A listener that writes "name:Event" for every delivery and can run a hook inside it.
class Probe : public TARVListener,
              public Assets::Scripts::Interfaces::IUpdate,
              public Assets::Scripts::Interfaces::IEntitySetActive,
              public Assets::Scripts::Interfaces::ILateUpdate {
public:
    Probe(std::string name, std::vector<std::string>& trace) : Name(std::move(name)), _trace(trace) {}

    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::IUpdate, Assets::Scripts::Interfaces::IEntitySetActive,
                  Assets::Scripts::Interfaces::ILateUpdate>(this);
    }
    void I_Update(const TARVPayload& data) override { Record("Update", data); }
    void I_EntitySetActive(const TARVPayload& data) override { Record("EntitySetActive", data); }
    void I_LateUpdate(const TARVPayload& data) override { Record("LateUpdate", data); }

    std::string Name;
    std::function<void(const TARVPayload&)> Hook;

private:
    void Record(const char* event, const TARVPayload& data) {
        // The line is written before the hook runs, so the lines of a nested emit follow it, and
        // it stays even when the hook throws.
        _trace.push_back(Name + ":" + event);
        if (Hook) {
            Hook(data);
        }
    }
    // Held by reference, so the trace has to outlive the probe.
    std::vector<std::string>& _trace;
};

// A probe registered under an entity address as well.
class EntityProbe : public Probe {
public:
    EntityProbe(std::string name, std::vector<std::string>& trace, TARV::Entity address)
        : Probe(std::move(name), trace), Address(address) {}
    bool TryGetEntityAddress(TARV::Entity& entity) const override {
        entity = Address;
        return true;
    }
    TARV::Entity Address;
};

// Every test starts from a clean bus and log threshold, with the log captured.
class BusTest : public ::testing::Test {
protected:
    void SetUp() override {
        TARV::Reset();
        LogSystem::Reset();
    }
    void TearDown() override {
        TARV::Reset();
        LogSystem::Reset();
    }
    std::vector<std::string> trace;
    LogCapture log;
};
