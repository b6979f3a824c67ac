#pragma once

#include "bus/TARV.h"

// One deferred emission, sent at most once. A value: a copy carries its own sent flag.
class TARVMessage {
public:
    TARVMessage(TARV::Events event, TARVPayload message) : _event(event), _message(std::move(message)) {}

    TARV::Events Event() const { return _event; }
    const TARVPayload& Object() const { return _message; }

    // Emits the payload under the event to the global listeners, the first time only.
    void EmitEvent();

private:
    TARV::Events _event;
    TARVPayload _message;
    bool _isSend = false;
};

// Two alternative outcome emissions of which at most one is ever sent: whichever of
// EmitCompleteEvent and EmitFailEvent is called first wins. A value, like TARVMessage.
class TARVADMessage {
public:
    TARVADMessage(TARV::Events eventComplete, TARV::Events eventFail, TARVPayload messageComplete,
                  TARVPayload messageFail)
        : _eventComplete(eventComplete),
          _eventFail(eventFail),
          _messageComplete(std::move(messageComplete)),
          _messageFail(std::move(messageFail)) {}

    void EmitCompleteEvent();
    void EmitFailEvent();

private:
    TARV::Events _eventComplete;
    TARV::Events _eventFail;
    TARVPayload _messageComplete;
    TARVPayload _messageFail;
    bool _isSend = false;
};
