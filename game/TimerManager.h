#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "bus/Interfaces.h"
#include "platform/scene/Component.h"

class TARVBaseMessage;

namespace Assets::Scripts::Manager {

// Runs delayed and periodic messages on the bus. Requests arrive as SetTimer_Message,
// RemoveTimer_Message and GetTimerProgress_Message and are answered by writing into the request
// during the delivery. Every emitted message goes out in the global form, entity records included.
// Registers on the bus when created and leaves it when destroyed; its timers die with it unsent.
class TimerManager : public Component,
                     public TARVListener,
                     public Assets::Scripts::Interfaces::ISetTimer,
                     public Assets::Scripts::Interfaces::IRemoveTimer,
                     public Assets::Scripts::Interfaces::IGetTimerProgress {
public:
    class Timer {
    public:
        Timer(int id, float startTime, float finishTime, float triggeredTime,
              std::shared_ptr<TARVBaseMessage> message, std::shared_ptr<TARVBaseMessage> tickMessage,
              bool ignorePause);

        int Id;
        float StartTime;
        float FinishTime;
        // Tick interval in seconds; 0 or less: no ticks.
        float TriggeredTime;
        // Seconds accumulated since the last tick.
        float CurrentTriggeredTime = 0;
        bool IgnorePause;
        std::shared_ptr<TARVBaseMessage> Message;
        // May be null.
        std::shared_ptr<TARVBaseMessage> TickMessage;

        // Elapsed share of the delay at CurrentTime, clamped to 0..1; 1 for a delay of 0 or less.
        float GetNormalizedProgress() const;
    };

    // Seconds of the manager clock: advanced by the frame time every frame, paused or not.
    static inline float CurrentTime = 0;
    // Back to the clock of a fresh process (tests).
    static void ResetClock() { CurrentTime = 0; }

    // Appends a timer and writes its id (1 upwards, never reused) into TimerId. A timer with a
    // tick message and a tick time above 0 ticks once at once, during this delivery.
    void I_SetTimer(const TARVPayload& data) override;
    // Removes the timer with TimerId; an unknown id does nothing.
    void I_RemoveTimer(const TARVPayload& data) override;
    // Writes the progress of the timer with TimerId into NormalizedProgress; an unknown id leaves
    // the field as it is.
    void I_GetTimerProgress(const TARVPayload& data) override;

    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ISetTimer, Assets::Scripts::Interfaces::IRemoveTimer,
                  Assets::Scripts::Interfaces::IGetTimerProgress>(this);
    }

protected:
    void Awake() override { TARV::AddAllInterfaceListeners(*this); }
    void OnDestroy() override;
    // Advances the clock, then walks the timers in creation order. The walk ends at the first
    // timer held by the pause, after a completion, or when a handler removes the timer it is on.
    void Update() override;

private:
    // Index of the timer with that id, or _timers.size().
    std::size_t IndexOf(int id) const;

    // Handlers may append to or remove from this list while the walk emits: the walk keeps
    // neither references nor iterators into it across an emit.
    std::vector<Timer> _timers;
    int _lastTimerId = 0;
};

}  // namespace Assets::Scripts::Manager
