/*
 * Both classes set the sent flag before emitting, so a listener that calls back into the same
 * object sends nothing more.
 */
#include "bus/TARVMessage.h"

void TARVMessage::EmitEvent() {
    if (_isSend) {
        return;
    }
    _isSend = true;
    TARV::Emit(_event, _message);
}

void TARVADMessage::EmitCompleteEvent() {
    if (_isSend) {
        return;
    }
    _isSend = true;
    TARV::Emit(_eventComplete, _messageComplete);
}

void TARVADMessage::EmitFailEvent() {
    if (_isSend) {
        return;
    }
    _isSend = true;
    TARV::Emit(_eventFail, _messageFail);
}
