/*
 * Records the order of component lifecycle calls and gives scene tests a clean global state. The
 * probe appends each hook to a trace it does not own, and the fixture supplies such a trace.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

// A component that writes "name.Hook" for every lifecycle call it receives.
class LifecycleProbe : public Component {
public:
    explicit LifecycleProbe(std::vector<std::string>& trace, std::string name = "probe")
        : Label(std::move(name)), _trace(trace) {}

    std::string Label;
    // Set by a template's builder: Awake must already see it.
    int Configured = 0;
    // Stays at -1 until Awake runs, which tells "never awake" apart from "awake but not
    // configured", which gives 0.
    int ConfiguredAtAwake = -1;

protected:
    void Awake() override {
        ConfiguredAtAwake = Configured;
        Say("Awake");
    }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void FixedUpdate() override { Say("FixedUpdate"); }
    void Update() override { Say("Update"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Say(paused ? "Pause" : "Resume"); }

private:
    void Say(const char* hook) { _trace.push_back(Label + "." + hook); }
    // A reference, so the trace must outlive the probe.
    std::vector<std::string>& _trace;
};

// Derived members, such as a scene, are destroyed before this destructor resets the globals, and
// the trace outlives them both.
class SceneTest : public ::testing::Test {
protected:
    SceneTest() { Time::Reset(); }
    ~SceneTest() override {
        ResourceCatalogue::Reset();
        Time::Reset();
    }
    std::vector<std::string> trace;
};
