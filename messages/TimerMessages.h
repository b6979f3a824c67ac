#pragma once

#include <memory>
#include <utility>

#include "bus/TARVMessageBase.h"

// Timer requests. The timer manager answers during the synchronous delivery by writing into the
// request, so the sender reads TimerId or NormalizedProgress right after emitting.
namespace Assets::Scripts::Interfaces {

class SetTimer_Message : public TARVBaseMessage {
public:
    SetTimer_Message(float delayTime, std::shared_ptr<TARVBaseMessage> message,
                     std::shared_ptr<TARVBaseMessage> messageTick = nullptr, float tickTime = 1,
                     bool ignorePause = false)
        : TARVBaseMessage(TARV::Events::SetTimer),
          DelayTime(delayTime),
          TickTime(tickTime),
          Message(std::move(message)),
          MessageTick(std::move(messageTick)),
          IgnorePause(ignorePause) {}

    // Seconds until completion.
    float DelayTime = 0;
    // Seconds between ticks.
    float TickTime = 1;
    // Emitted on completion.
    std::shared_ptr<TARVBaseMessage> Message;
    // Emitted on each tick; may be null.
    std::shared_ptr<TARVBaseMessage> MessageTick;
    // The timer keeps running while the game is paused.
    bool IgnorePause = false;
    // Written by the timer manager.
    int TimerId = 0;
};

class RemoveTimer_Message : public TARVBaseMessage {
public:
    explicit RemoveTimer_Message(int timerId)
        : TARVBaseMessage(TARV::Events::RemoveTimer), TimerId(timerId) {}

    int TimerId = 0;
};

class GetTimerProgress_Message : public TARVBaseMessage {
public:
    explicit GetTimerProgress_Message(int timerId)
        : TARVBaseMessage(TARV::Events::GetTimerProgress), TimerId(timerId) {}

    int TimerId = 0;
    // Written by the timer manager.
    float NormalizedProgress = 0;
};

class TimerTick_Message : public TARVRecord {
public:
    TimerTick_Message(int timerId, float normalizedValue)
        : TimerId(timerId), NormalizedValue(normalizedValue) {}

    int TimerId = 0;
    float NormalizedValue = 0;
};

}  // namespace Assets::Scripts::Interfaces
