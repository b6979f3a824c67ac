/*
 * Carries tutorial data over the bus: whether the finger hint shows, how it animates, where it
 * moves, and how far the player's counters have got. The records derived from TARVBaseMessage bind
 * their event in the constructor, while those derived from TARVRecord name no event there. The
 * records only hold values: apart from the counter lookup in TutorialStage_Message, no constructor
 * checks or combines its arguments. The UIEntity records at the end have no fields, so the event
 * is all they tell.
 */
#pragma once

#include <cstdint>
#include <map>

#include "bus/TARVMessageBase.h"
#include "platform/core/Vector3.h"

// Tutorial finger hint and tutorial state records.
namespace Assets::Scripts::Interfaces {

class TutorialHintSetActive_Message : public TARVBaseMessage {
public:
    explicit TutorialHintSetActive_Message(bool isActive)
        : TARVBaseMessage(TARV::Events::TutorialHintSetActive), IsActive(isActive) {}

    bool IsActive = false;
};

class StartTutorialHintAnimation_Message : public TARVBaseMessage {
public:
    // The three flags are independent: nothing here stops a sender from setting two of them or
    // none. All are plain bools, so swapped arguments still compile.
    StartTutorialHintAnimation_Message(bool isDragAnimation, bool isHoldAnimation, bool isClickAnimation)
        : TARVBaseMessage(TARV::Events::StartTutorialHintAnimation),
          IsDragAnimation(isDragAnimation),
          IsHoldAnimation(isHoldAnimation),
          IsClickAnimation(isClickAnimation) {}

    bool IsDragAnimation = false;
    bool IsHoldAnimation = false;
    bool IsClickAnimation = false;
};

class TutorialHintSetMovePosition_Message : public TARVBaseMessage {
public:
    // The positions are stored as given, with no conversion; isWorldCoordinate is what tells the
    // receiver how to read them.
    TutorialHintSetMovePosition_Message(const Vector3& start, const Vector3& end, bool isWorldCoordinate,
                                        bool isDragAnimation)
        : TARVBaseMessage(TARV::Events::TutorialHintSetMovePosition),
          Start(start),
          End(end),
          IsWorldCoordinate(isWorldCoordinate),
          IsDragAnimation(isDragAnimation) {}

    Vector3 Start;
    Vector3 End;
    // Start and End are world positions, to be projected to the screen.
    bool IsWorldCoordinate = false;
    bool IsDragAnimation = false;
};

class TutorialHintInfinityPattern_Message : public TARVRecord {
public:
    TutorialHintInfinityPattern_Message(bool moveAtStartPosition, bool moveAtEndPosition)
        : MoveByPatternAtStartPosition(moveAtStartPosition), MoveByPatternAtEndPosition(moveAtEndPosition) {}

    bool MoveByPatternAtStartPosition = false;
    bool MoveByPatternAtEndPosition = false;
};

class TutorialInit_Message : public TARVRecord {
public:
    TutorialInit_Message() = default;
};

// Values always holds exactly the three counters; _Lenght only counts them.
class TutorialStage_Message : public TARVRecord {
public:
    // The counters must stay numbered from 0 without gaps, with _Lenght last, or _Lenght no longer
    // equals their count.
    enum class TutorialStage_MessageType : int32_t {
        WalkCellCount = 0,
        SwipeUpCount = 1,
        CompleteLevelCount = 2,
        _Lenght = 3,
    };

    // All three keys start at 0, and the other constructor delegates here first, so its lookup
    // finds them in place.
    TutorialStage_Message()
        : Values{{TutorialStage_MessageType::WalkCellCount, 0},
                 {TutorialStage_MessageType::SwipeUpCount, 0},
                 {TutorialStage_MessageType::CompleteLevelCount, 0}} {}
    // A type outside the three counters is ignored rather than added as a fourth key.
    TutorialStage_Message(TutorialStage_MessageType type, int value) : TutorialStage_Message() {
        // The lookup uses find because operator[] would insert a missing key. (SwipeUpCount, 4)
        // gives 0, 4, 0, while (_Lenght, 4) leaves 0, 0, 0.
        if (auto it = Values.find(type); it != Values.end()) {
            it->second = value;
        }
    }

    std::map<TutorialStage_MessageType, int> Values;
};

class UIEntityHoldFinger_Message : public TARVBaseMessage {
public:
    UIEntityHoldFinger_Message() : TARVBaseMessage(TARV::Events::UIEntityHoldFinger) {}
};

class UIEntityLeftFinger_Message : public TARVBaseMessage {
public:
    UIEntityLeftFinger_Message() : TARVBaseMessage(TARV::Events::UIEntityLeftFinger) {}
};

class UIEntityRightFinger_Message : public TARVBaseMessage {
public:
    UIEntityRightFinger_Message() : TARVBaseMessage(TARV::Events::UIEntityRightFinger) {}
};

class UIEntityTutorialTextHolder_Message : public TARVBaseMessage {
public:
    UIEntityTutorialTextHolder_Message() : TARVBaseMessage(TARV::Events::UIEntityTutorialTextHolder) {}
};

class UITexTutorialHint_Message : public TARVBaseMessage {
public:
    UITexTutorialHint_Message() : TARVBaseMessage(TARV::Events::UITexTutorialHint) {}
};

}  // namespace Assets::Scripts::Interfaces
