#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class InGameRating;
class LevelGenerator;
class RectTransform;
class UIImage;

// The HUD's height strip: a track from the tower's foot (bottom) to its cap (top) with a marker for
// the player and for the rivals nearest him in height, the leader's marker gilded, so that a glance
// tells how far up he is and who is ahead. The field is the live placing's (the player and the
// living bots); the strip holds still while there is no player (before the spawn, after a fall).
class HeightStrip : public Component {
public:
    enum class MarkKind { Player, Rival, Leader };
    struct Mark {
        // 0 at the foot, 1 at the cap.
        float Fraction = 0;
        MarkKind Kind = MarkKind::Rival;
    };

    Ref<RectTransform> Track;
    Ref<RectTransform> PlayerMark;
    // The pool of rival markers; as many rivals are shown as there are markers.
    std::vector<Ref<RectTransform>> RivalMarks;
    // Rivals shown ahead of the player and behind him (fewer when the pool is short).
    int RivalsAhead = 3;
    int RivalsBehind = 2;

    // The marks for a player at playerHeight among rivals at rivalHeights, on a tower from ground to
    // cap: the player's, then the rivals nearest him (up to ahead above, behind below, the leader
    // always among them when anyone is ahead), at most rivalMarks of them. Heights beyond the foot
    // or the cap stay at the strip's ends.
    static std::vector<Mark> Marks(float playerHeight, std::vector<float> rivalHeights, float ground,
                                   float cap, int ahead, int behind, int rivalMarks);

    const std::vector<Mark>& Shown() const { return _shown; }

protected:
    void Update() override;

private:
    void Show(const std::vector<Mark>& marks);

    Ref<InGameRating> _placing;
    Ref<LevelGenerator> _generator;
    std::vector<Mark> _shown;
};
