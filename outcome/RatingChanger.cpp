/*
 * Plays a change of rating as a column of rival planks sliding past the player, where a lower
 * number is a better place. Prepare stores the start and end values, resets the drop counters and
 * has PrepareRivals fill the column; the animation reads what it left. ChangeRatingAnimation is
 * the sequence: MoveRivalsRatingDown drives the count and the slide and starts a
 * MoveRivalRatingHolderDown for each rival overtaken. A plank's child index in the column is its
 * row, so the children must keep their order between building and playing.
 */
#include "outcome/RatingChanger.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/DataManager.h"
#include "messages/GameDataMessages.h"
#include "outcome/RatingHolder.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Saturating.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "utils/CommonUtils.h"

namespace {

// floor(value) held to the int range (ratings near its edge do not fit a float exactly).
int FloorToInt(double value) {
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    // The clamp precedes the cast because converting a double outside the int range is undefined.
    // NaN would pass through the clamp, so it becomes 0 first. Negatives floor downwards: -0.5
    // gives -1.
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp(std::floor(value), low, high));
}

}  // namespace

namespace Mirelo::UI {

using namespace Assets::Scripts::Interfaces;

void RatingChanger::GetInterfaceListeners(TARVListenerTable& table) {
    table.Add<IPrepareRatingWindow, IPlayRatingAnimation>(this);
}

void RatingChanger::Awake() {
    TARV::AddAllInterfaceListeners(*this);
    if (!ResourceCatalogue::HasTemplate(PlankTemplateName)) {
        Log::Warning(std::string("RatingChanger: no template \"") + PlankTemplateName +
                     "\"; the table shows no rivals");
        return;
    }
    // Under an inactive parent the spares stay hidden until PrepareRivals moves them into the
    // column.
    SceneObject& holder = GetScene().CreateObject("SparePlanks", &GetTransform());
    holder.SetActive(false);
    for (int i = 0; i < MaxRivalPlanks; ++i) {
        if (SceneObject* plank = GetScene().Instantiate(PlankTemplateName, &holder.GetTransform())) {
            _sparePlanks.emplace_back(*plank);
        }
    }
}

void RatingChanger::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void RatingChanger::OnEnable() {
    PlayRatingAnimation(true);
}

void RatingChanger::I_PlayRatingAnimation(const TARVPayload& data) {
    auto* message = PayloadAs<PlayRatingAnimation_Message>(data);
    if (message && GetObject().ActiveInHierarchy()) {
        PlayRatingAnimation(message->WithStartDelay);
    }
}

void RatingChanger::PlayRatingAnimation(bool withStartDelay) {
    if (GetObject().ActiveInHierarchy()) {
        StartRoutine(ChangeRatingAnimation(withStartDelay));
    }
}

void RatingChanger::I_PrepareRatingWindow(const TARVPayload& data) {
    if (auto* m = PayloadAs<PrepareRatingWindow_Message>(data)) {
        Prepare(m->CurrentRating, m->NewRating, m->CurrentSubscribers, m->NewSubscribers, m->WithNewRivals);
    }
}

void RatingChanger::PrepareRatingWindow() {
    const int current = Random::Range(100, 100000);
    const int points = Random::Range(100, 100000);
    Prepare(current, static_cast<float>(current - Random::Range(1, 9)), points,
            static_cast<float>(points + Random::Range(10, 1000)), true);
}

Vector2 RatingChanger::PlankPosition(int index) const {
    // Rows lie twice StartYPositionFromBottom apart: with the default 64, index 0 sits at 64,
    // index 1 at 192 and index 2 at 320.
    return {0, StartYPositionFromBottom * static_cast<float>(2 * index + 1)};
}

RatingHolder* RatingChanger::Plank(int index) const {
    RectTransform* parent = RivalsParent.Get();
    if (!parent || index < 0 || index >= parent->GetTransform().ChildCount()) {
        return nullptr;
    }
    return parent->GetTransform().GetChild(index)->GetObject().GetComponent<RatingHolder>();
}

void RatingChanger::Prepare(int currentRating, float newRating, int currentSubscribers, float newSubscribers,
                            bool withNewRivals) {
    if (RectTransform* parent = RivalsParent.Get()) {
        parent->AnchoredPosition = Vector2();
    }
    if (RatingHolder* player = PlayerHolder.Get()) {
        player->GetTransform().SetLocalScale(Vector3::One());
        player->UpdateRating(currentRating);
        player->UpdateSubscribers(currentSubscribers);
    }
    _startRating = static_cast<float>(currentRating);
    _endRating = newRating;
    _startSubscribers = static_cast<float>(currentSubscribers);
    _endSubscribers = newSubscribers;
    // Row 0 shows the current rating plus 2 and each row above shows one less, so row 2 carries
    // the player's own rating. At a rating of 10 the rows read 12, 11, 10, 9, 8 and so on upwards.
    _rivalCurrentRating = SaturatingAdd(currentRating, 2);
    // Ratings from a save can be far apart.
    _ratingDifference = FloorToInt(std::abs(std::floor(static_cast<double>(_startRating) - _endRating)));
    // No change means no rival to overtake: the drop time only needs to be finite.
    _rivalRatingHolderDownTime =
        _ratingDifference > 0 ? ChangeRatingTime / static_cast<float>(_ratingDifference) : ChangeRatingTime;
    // With 100 ranks in 1 s a drop would get 0.01 s, less than a frame at 60 fps, so it is held to
    // at least five times the current frame time.
    _rivalRatingHolderDownTime = std::max(_rivalRatingHolderDownTime, 5 * Time::DeltaTime());
    // The first rival to be overtaken is one place better than the player and sits at row 3, just
    // above his.
    _nextRivalRating = SaturatingAdd(currentRating, -1);
    _nextRivalIndex = 3;
    _prepared = true;
    // This comes last: PrepareRivals reads the difference and start rating set above and counts
    // _rivalCurrentRating down as it goes.
    PrepareRivals(withNewRivals);
}

void RatingChanger::PrepareRivals(bool withNewRivals) {
    RectTransform* parent = RivalsParent.Get();
    const int rivals = TopRivalCount + BottomRivalCount;
    // A difference of 5 needs 5 + 6 = 11 planks; one of 100 would need 106 and is cut to 64. The
    // count never falls below the 6 fixed rivals, so fresh cannot go negative.
    _plankCount = std::min(SaturatingAdd(_ratingDifference, rivals), MaxRivalPlanks);
    const int fresh = _plankCount - (withNewRivals ? 0 : rivals);

    // Names: drawn distinct from the bot names, reused in turn when there are too few of them.
    std::vector<std::string> pool;
    if (const DataConfigAsset* config = DataManager::BaseDataSO()) {
        pool = CommonUtils::SelectRandomElement(config->BotsNames, fresh);
    }
    std::vector<std::string> names;
    // Kept rivals fill the lowest six rows, under the names saved from the top six rows of the
    // previous table; newly drawn names follow above them.
    if (!withNewRivals) {
        names.assign(_oldRivalsName.begin(), _oldRivalsName.end());
    }
    for (int i = 0; i < fresh; ++i) {
        names.push_back(pool.empty() ? std::string() : pool[static_cast<std::size_t>(i) % pool.size()]);
    }
    if (!parent) {
        return;
    }
    Transform& column = parent->GetTransform();
    const int startFloor = FloorToInt(_startRating);
    for (int i = 0; i < _plankCount; ++i) {
        SceneObject* plankObject = nullptr;
        // Planks already in the column are reused first, then spares, and only then is a new one
        // made. Spares destroyed meanwhile are popped and skipped.
        if (i < column.ChildCount()) {
            plankObject = &column.GetChild(i)->GetObject();
        } else {
            while (!plankObject && !_sparePlanks.empty()) {
                plankObject = _sparePlanks.back().Get();
                _sparePlanks.pop_back();
            }
            if (plankObject) {
                plankObject->GetTransform().SetParent(&column, false);
            } else {
                plankObject = GetScene().Instantiate(PlankTemplateName, &column);
            }
        }
        RatingHolder* plank = plankObject ? plankObject->GetComponent<RatingHolder>() : nullptr;
        if (plank) {
            plank->InitRival(_rivalCurrentRating, names[static_cast<std::size_t>(i)]);
            if (auto* rect = plankObject->GetComponent<RectTransform>()) {
                rect->AnchoredPosition = PlankPosition(i);
            }
            // The slot at the player's own rating stays behind his plank.
            plank->SetActive(_rivalCurrentRating != startFloor);
        }
        // Counted down even when no plank could be had, so the rows above keep their right
        // numbers.
        _rivalCurrentRating = SaturatingAdd(_rivalCurrentRating, -1);
        // With 11 planks, the names of rows 5 to 10 go to slots 0 to 5.
        if (i >= _plankCount - rivals) {
            _oldRivalsName[static_cast<std::size_t>(i - (_plankCount - rivals))] =
                names[static_cast<std::size_t>(i)];
        }
    }
    // Planks of an earlier, larger table would show stale ratings.
    for (int i = _plankCount; i < column.ChildCount(); ++i) {
        column.GetChild(i)->GetObject().SetActive(false);
    }
}

Routine RatingChanger::ChangeRatingAnimation(bool withStartDelay) {
    if (withStartDelay) {
        co_await WaitSeconds{DelayBeforeAnimation};
    }
    StartPlayingSound();
    // The swelling is not awaited and runs beside the count. ScalePlayerHolderTime should stay
    // below ChangeRatingTime, or swelling and shrinking would write the plank's scale in the same
    // frames.
    StartRoutine(ScalePlayerHolder(Vector3::One(), PlayerHolderScale));
    co_await MoveRivalsRatingDown();
    StartRoutine(ScalePlayerHolder(PlayerHolderScale, Vector3::One()));
    if (RatingHolder* player = PlayerHolder.Get()) {
        player->BlinkHolder();
    }
    StopPlayingSound();
}

Routine RatingChanger::MoveRivalsRatingDown() {
    const bool improved = _endRating < _startRating;
    // Ranks the column can show being overtaken: all of them unless the table was capped.
    const int overtaken =
        improved ? std::min(_ratingDifference, _plankCount - TopRivalCount - BottomRivalCount) : 0;
    // With the default spacing, overtaking 5 ranks slides the column down by 5 * 128 = 640 and
    // drops rows 3 to 7.
    const Vector2 offset{0, -2 * StartYPositionFromBottom * static_cast<float>(overtaken)};
    const int lastIndex = overtaken + 2;
    float t = 0;
    while (t < ChangeRatingTime) {
        // Time advances before it is used, so the last pass clamps f to exactly 1 and lands on the
        // end values.
        t += Time::DeltaTime();
        const float f = ChangeRatingTime > 0 ? std::clamp(t / ChangeRatingTime, 0.0f, 1.0f) : 1.0f;
        if (RectTransform* parent = RivalsParent.Get()) {
            parent->AnchoredPosition = offset * f;
        }
        // The last step shows the new rating itself: float steps lose it near the int limits.
        const int rating =
            f >= 1.0f ? FloorToInt(_endRating)
                      : FloorToInt(_startRating + (static_cast<double>(_endRating) - _startRating) * f);
        const auto points =
            static_cast<long long>(std::floor(_startSubscribers + (_endSubscribers - _startSubscribers) * f));
        if (RatingHolder* player = PlayerHolder.Get()) {
            player->UpdateRating(rating);
            player->UpdateSubscribers(points);
        }
        // A rival drops once the slide has brought him level with the player (as the count reaches
        // his rating; a rank earlier left the row above empty), and every rival passed in this frame
        // drops, however many ranks one frame gains.
        const float passed = static_cast<float>(overtaken) * f;
        // With 5 ranks to overtake and f at 0.5, passed is 2.5: rows 3 and 4 have dropped and row
        // 5 waits for 3. Only Prepare resets these counters, so a replay without it does not drop
        // a rival twice.
        while (improved && _nextRivalIndex <= lastIndex &&
               static_cast<float>(_nextRivalIndex - 2) <= passed) {
            StartRoutine(MoveRivalRatingHolderDown(_nextRivalIndex, _nextRivalRating));
            _nextRivalRating = SaturatingAdd(_nextRivalRating, -1);
            ++_nextRivalIndex;
        }
        co_await NextFrame{};
    }
}

// Moves a plank one row down within the sliding column, then shows it one place worse: a rival at
// 9, passed by a player who started at 10, ends at 10 in row 2.
Routine RatingChanger::MoveRivalRatingHolderDown(int index, int rating) {
    RatingHolder* plank = Plank(index);
    RectTransform* rect = plank ? plank->GetObject().GetComponent<RectTransform>() : nullptr;
    if (!rect) {
        co_return;
    }
    // The plank can be destroyed while the routine waits for a frame. The raw rect belongs to the
    // same object, so held is tested before rect is written again.
    Ref<RatingHolder> held = plank;
    const Vector2 start = rect->AnchoredPosition;
    const Vector2 end = PlankPosition(index - 1);
    float t = 0;
    while (t < _rivalRatingHolderDownTime) {
        t += Time::DeltaTime();
        if (!held) {
            co_return;
        }
        rect->AnchoredPosition =
            Vector2::Lerp(start, end, std::clamp(t / _rivalRatingHolderDownTime, 0.0f, 1.0f));
        co_await NextFrame{};
    }
    if (held) {
        held->UpdateRating(SaturatingAdd(rating, 1));
    }
}

// The vectors are taken by value because the routine outlives the call: references to the caller's
// temporaries would dangle after the first wait.
Routine RatingChanger::ScalePlayerHolder(Vector3 from, Vector3 to) {
    float t = 0;
    while (t < ScalePlayerHolderTime) {
        t += Time::DeltaTime();
        if (RatingHolder* player = PlayerHolder.Get()) {
            const float f =
                ScalePlayerHolderTime > 0 ? std::clamp(t / ScalePlayerHolderTime, 0.0f, 1.0f) : 1.0f;
            player->GetTransform().SetLocalScale(from + (to - from) * f);
        }
        co_await NextFrame{};
    }
}

}  // namespace Mirelo::UI
