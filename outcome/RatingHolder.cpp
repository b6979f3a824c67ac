/*
 * Writes the values of one table plank into its text labels and runs its flash. A label that is
 * not set is skipped, so rival and player planks can carry different parts.
 */
#include "outcome/RatingHolder.h"

#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "utils/CommonUtils.h"

namespace Mirelo::UI {

void RatingHolder::InitRival(int rating, const std::string& rivalName) {
    UpdateRating(rating);
    if (Name) {
        Name->SetText(rivalName);
    }
}

void RatingHolder::UpdateRating(int rating) {
    // Stored even without a label, so ShownRating still reports it.
    _rating = rating;
    if (Rating) {
        Rating->SetText(std::to_string(rating));
    }
}

void RatingHolder::UpdateSubscribers(long long count) {
    if (Subscribers) {
        Subscribers->SetText(CommonUtils::ToStringHumanize(static_cast<std::int64_t>(count)));
    }
}

void RatingHolder::SetActive(bool isActive) {
    GetObject().SetActive(isActive);
}

void RatingHolder::BlinkHolder() {
    if (Blink && GetObject().ActiveInHierarchy()) {
        StartRoutine(Flash());
    }
}

Routine RatingHolder::Flash() {
    constexpr float blinkTime = 0.4f;
    float t = 0;
    while (t < blinkTime) {
        t += Time::DeltaTime();
        // Fetched anew in each frame, because the overlay may disappear while the flash is
        // running.
        if (UIImage* blink = Blink.Get()) {
            blink->Tint.a = 0.9f * BlinkCurve.Evaluate(t / blinkTime);
        }
        co_await NextFrame{};
    }
}

}  // namespace Mirelo::UI
