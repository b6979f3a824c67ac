#pragma once

#include <array>
#include <string>
#include <vector>

#include "bus/Interfaces.h"
#include "bus/TARVListener.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class RectTransform;

namespace Mirelo::UI {

class RatingHolder;

// The end screen's rating table: on PrepareRatingWindow it builds the player's plank and a column
// of rivals around his old rating; each time it is shown it swells the player's plank, counts his
// rating and points to the new values while the column slides down and every overtaken rival drops
// beneath him, then shrinks the plank back and flashes it.
//
// A table has at most MaxRivalPlanks planks: beyond that the numbers still count but no more
// rivals are shown. Too few rival names are reused in turn. A rating that got worse counts up
// without moving the column.
class RatingChanger : public Component,
                      public TARVListener,
                      public Assets::Scripts::Interfaces::IPrepareRatingWindow,
                      public Assets::Scripts::Interfaces::IPlayRatingAnimation {
public:
    static constexpr const char* PlankTemplateName = "PlankBackground";
    static constexpr int TopRivalCount = 4;
    static constexpr int BottomRivalCount = 2;
    static constexpr int MaxRivalPlanks = 64;

    Ref<RatingHolder> PlayerHolder;
    Ref<RectTransform> RivalsParent;
    float StartYPositionFromBottom = 64;
    float ChangeRatingTime = 1;
    float DelayBeforeAnimation = 1.6f;
    Vector3 PlayerHolderScale{1.1f, 1.1f, 1.1f};
    float ScalePlayerHolderTime = 0.25f;

    void I_PrepareRatingWindow(const TARVPayload& data) override;
    void I_PlayRatingAnimation(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

    void PlayRatingAnimation(bool withStartDelay);
    // A table of invented numbers, for a look at the window.
    void PrepareRatingWindow();
    void StartPlayingSound() {}
    void StopPlayingSound() {}

    int RatingDifference() const { return _ratingDifference; }
    float RivalDropTime() const { return _rivalRatingHolderDownTime; }
    // The plank the table shows at index i (0 at the bottom), or nullptr.
    RatingHolder* Plank(int index) const;
    int PlankCount() const { return _plankCount; }
    const std::array<std::string, 6>& OldRivalsName() const { return _oldRivalsName; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Prepare(int currentRating, float newRating, int currentSubscribers, float newSubscribers,
                 bool withNewRivals);
    void PrepareRivals(bool withNewRivals);
    Vector2 PlankPosition(int index) const;
    Routine ChangeRatingAnimation(bool withStartDelay);
    Routine MoveRivalsRatingDown();
    Routine MoveRivalRatingHolderDown(int index, int rating);
    Routine ScalePlayerHolder(Vector3 from, Vector3 to);

    // Planks made while the scene is built, under an inactive holder, and moved into the column
    // as a table needs them: the frame the race ends makes none.
    std::vector<Ref<SceneObject>> _sparePlanks;
    float _rivalRatingHolderDownTime = 0;
    float _startRating = 0;
    float _endRating = 0;
    float _startSubscribers = 0;
    float _endSubscribers = 0;
    int _rivalCurrentRating = 0;
    int _nextRivalRating = 0;
    int _nextRivalIndex = 0;
    int _ratingDifference = 0;
    int _plankCount = 0;
    bool _prepared = false;
    std::array<std::string, 6> _oldRivalsName;
};

}  // namespace Mirelo::UI
