#include "game/TimerManager.h"

#include <algorithm>
#include <utility>

#include "bus/TARVMessageBase.h"
#include "game/GameManager.h"
#include "messages/TimerMessages.h"
#include "platform/core/Time.h"

using namespace Assets::Scripts::Interfaces;

namespace Assets::Scripts::Manager {

TimerManager::Timer::Timer(int id, float startTime, float finishTime, float triggeredTime,
                           std::shared_ptr<TARVBaseMessage> message,
                           std::shared_ptr<TARVBaseMessage> tickMessage, bool ignorePause)
    : Id(id),
      StartTime(startTime),
      FinishTime(finishTime),
      TriggeredTime(triggeredTime),
      IgnorePause(ignorePause),
      Message(std::move(message)),
      TickMessage(std::move(tickMessage)) {}

float TimerManager::Timer::GetNormalizedProgress() const {
    const float duration = FinishTime - StartTime;
    // A timer without duration is due at once; dividing would give NaN or infinity.
    if (duration <= 0) {
        return 1;
    }
    return std::clamp((CurrentTime - StartTime) / duration, 0.0f, 1.0f);
}

void TimerManager::I_SetTimer(const TARVPayload& data) {
    auto* request = PayloadAs<SetTimer_Message>(data);
    if (!request) {
        return;
    }
    const int id = ++_lastTimerId;
    _timers.emplace_back(id, CurrentTime, CurrentTime + request->DelayTime, request->TickTime,
                         request->Message, request->MessageTick, request->IgnorePause);
    if (request->MessageTick && request->TickTime > 0) {
        // A local reference: the handlers may drop the request's own.
        std::shared_ptr<TARVBaseMessage> tick = request->MessageTick;
        TARV::Emit(tick);
    }
    request->TimerId = id;
}

void TimerManager::I_RemoveTimer(const TARVPayload& data) {
    if (auto* request = PayloadAs<RemoveTimer_Message>(data)) {
        const std::size_t index = IndexOf(request->TimerId);
        if (index < _timers.size()) {
            _timers.erase(_timers.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
}

void TimerManager::I_GetTimerProgress(const TARVPayload& data) {
    if (auto* request = PayloadAs<GetTimerProgress_Message>(data)) {
        const std::size_t index = IndexOf(request->TimerId);
        if (index < _timers.size()) {
            request->NormalizedProgress = _timers[index].GetNormalizedProgress();
        }
    }
}

void TimerManager::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
    _timers.clear();
}

void TimerManager::Update() {
    // Unscaled: a frozen race (time scale 0) does not stop the timers; they keep their own rule.
    const float frameTime = Time::UnscaledDeltaTime();
    CurrentTime += frameTime;

    // Every emit may append, remove or reorder entries, so each one is followed by finding the
    // current timer again by its id; the messages are copied out before they are emitted.
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        if (!_timers[i].IgnorePause && GameManager::GamePause) {
            return;
        }
        const int id = _timers[i].Id;
        if (_timers[i].FinishTime <= CurrentTime) {
            std::shared_ptr<TARVBaseMessage> message = _timers[i].Message;
            std::shared_ptr<TARVBaseMessage> tick =
                _timers[i].TriggeredTime > 0 ? _timers[i].TickMessage : nullptr;
            // The completion follows its last tick even when a handler of that tick removed the
            // timer: once due, the timer's messages go out together.
            if (tick) {
                TARV::Emit(tick);
            }
            TARV::Emit(message);
            const std::size_t index = IndexOf(id);
            if (index < _timers.size()) {
                _timers.erase(_timers.begin() + static_cast<std::ptrdiff_t>(index));
            }
            return;
        }
        Timer& timer = _timers[i];
        if (timer.TriggeredTime <= 0) {
            continue;
        }
        if (timer.TickMessage && timer.CurrentTriggeredTime >= timer.TriggeredTime) {
            timer.CurrentTriggeredTime = 0;
            std::shared_ptr<TARVBaseMessage> tick = timer.TickMessage;
            TARV::Emit(tick);
            i = IndexOf(id);
            if (i == _timers.size()) {
                return;
            }
        } else {
            timer.CurrentTriggeredTime += frameTime;
        }
    }
}

std::size_t TimerManager::IndexOf(int id) const {
    const auto found =
        std::find_if(_timers.begin(), _timers.end(), [id](const Timer& timer) { return timer.Id == id; });
    return static_cast<std::size_t>(found - _timers.begin());
}

}  // namespace Assets::Scripts::Manager
