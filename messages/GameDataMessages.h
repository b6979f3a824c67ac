#pragma once

#include <cstdint>
#include <optional>

#include "bus/TARVMessageBase.h"
#include "messages/ResourceType.h"
#include "messages/SoundTypes.h"

class Collider;

// Currency, rating, sound, analytics, animation and contact records.
namespace Assets::Scripts::Interfaces {

enum class AnalyticsType : int32_t {
    CompleteTutorial = 0,
    StartLevel = 1,
    CompleteLevel = 2,
    ContinueLevel = 3,
    RetryLevel = 4,
};

enum class AnimationEvents : int32_t {
    EnviromentEventComplete = 0,
    CameraAnimationComplete = 1,
    StartPanelUpgrade = 2,
    UserInterfaceAnimation = 3,
    CharacterPivotAnimation = 4,
    CompleteViewStarAnimation = 5,
    CompleteViewStarAnmationSound = 6,
};

class UpdateResource_Message : public TARVRecord {
public:
    UpdateResource_Message(ResourceType type, int count, bool transaction, bool isAdd)
        : Type(type), Count(count), Transaction(transaction), IsAdd(isAdd) {}

    ResourceType Type = ResourceType::CURRENCY;
    // The new amount.
    int Count = 0;
    // The change belongs to an open transaction.
    bool Transaction = false;
    // The change was an addition.
    bool IsAdd = false;
};

class AddResource_Message : public TARVRecord {
public:
    AddResource_Message(ResourceType type, int count) : Type(type), Count(count) {}

    ResourceType Type = ResourceType::CURRENCY;
    int Count = 0;
};

class SpendResource_Message : public TARVRecord {
public:
    SpendResource_Message(ResourceType type, int count) : Type(type), Count(count) {}

    ResourceType Type = ResourceType::CURRENCY;
    int Count = 0;
};

// The senders pass whole numbers; the targets of the rating window's count-up are kept as floats.
// Note the parameter order differs from the field order.
class PrepareRatingWindow_Message : public TARVBaseMessage {
public:
    PrepareRatingWindow_Message(int currentRating, int newRating, int currentSubscribers, int newSubscribers,
                                bool withNewRivals)
        : TARVBaseMessage(TARV::Events::PrepareRatingWindow),
          CurrentRating(currentRating),
          NewRating(static_cast<float>(newRating)),
          WithNewRivals(withNewRivals),
          NewSubscribers(static_cast<float>(newSubscribers)),
          CurrentSubscribers(currentSubscribers) {}

    int CurrentRating = 0;
    float NewRating = 0;
    bool WithNewRivals = false;
    float NewSubscribers = 0;
    int CurrentSubscribers = 0;
};

class PlayRatingAnimation_Message : public TARVBaseMessage {
public:
    PlayRatingAnimation_Message() : TARVBaseMessage(TARV::Events::PlayRatingAnimation) {}

    bool WithStartDelay = false;
};

// Addresses one sound entity by the instance id of its scene object. Field names repeat their
// types, so the sound enumerations are written qualified.
class SoundPlay_Message : public TARVRecord {
public:
    SoundPlay_Message(int objectId, ::SoundEffect soundEffect, ::SoundEventType soundEventType,
                      int trackNumber = -1, float volume = 1, int loopCount = 1)
        : ObjectId(objectId),
          SoundEffect(soundEffect),
          SoundEventType(soundEventType),
          TrackNumber(trackNumber),
          Volume(volume),
          LoopCount(loopCount) {}

    int ObjectId = 0;
    ::SoundEffect SoundEffect = ::SoundEffect::UI_Click;
    ::SoundEventType SoundEventType = ::SoundEventType::Play;
    // Clip index; -1 for any.
    int TrackNumber = -1;
    float Volume = 1;
    int LoopCount = 1;
};

class AnalyticsSend_Message : public TARVRecord {
public:
    explicit AnalyticsSend_Message(AnalyticsType analyticsType, std::optional<int> levelNumber = std::nullopt,
                                   std::optional<int> allResourceCount = std::nullopt,
                                   std::optional<int> earnedResourceCount = std::nullopt)
        : Type(analyticsType),
          LevelNumber(levelNumber),
          AllResourceCount(allResourceCount),
          EarnedResourceCount(earnedResourceCount) {}

    AnalyticsType Type = AnalyticsType::CompleteTutorial;
    std::optional<int> LevelNumber;
    std::optional<int> AllResourceCount;
    std::optional<int> EarnedResourceCount;
};

class AnimationEvent_Message : public TARVRecord {
public:
    AnimationEvent_Message(AnimationEvents animationEvent, int animationId)
        : AnimationEvent(animationEvent), AnimationId(animationId) {}

    AnimationEvents AnimationEvent = AnimationEvents::EnviromentEventComplete;
    int AnimationId = 0;
};

// Other is the platform's collider, alive for the synchronous delivery of the contact report.
class CollideWithObject_Message : public TARVBaseMessage {
public:
    explicit CollideWithObject_Message(Collider* other)
        : TARVBaseMessage(TARV::Events::CollideWithObject), Other(other) {}

    Collider* Other = nullptr;
};

class TriggerExit_Message : public TARVBaseMessage {
public:
    explicit TriggerExit_Message(Collider* other)
        : TARVBaseMessage(TARV::Events::TriggerExit), Other(other) {}

    Collider* Other = nullptr;
};

}  // namespace Assets::Scripts::Interfaces
