#pragma once

#include <string>

#include "platform/core/AnimationCurve.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class UIImage;
class Text;

namespace Mirelo::UI {

// One plank of the rating table: a rating, a name, a humanised points count and a flash overlay.
class RatingHolder : public Component {
public:
    Ref<Text> Rating;
    Ref<Text> Name;
    Ref<Text> Subscribers;
    Ref<UIImage> Blink;
    AnimationCurve BlinkCurve = AnimationCurve::Pulse(0, 0, 1, 1);

    void InitRival(int rating, const std::string& rivalName);
    void UpdateRating(int rating);
    void UpdateSubscribers(long long count);
    void SetActive(bool isActive);
    // The 0.4 s flash of Blink's alpha (up to 0.9, shaped by BlinkCurve).
    void BlinkHolder();

    int ShownRating() const { return _rating; }

private:
    Routine Flash();

    int _rating = 0;
};

}  // namespace Mirelo::UI
