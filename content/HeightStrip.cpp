/*
 * Moves a fixed pool of markers along a track to show how far up the tower the player and some
 * rivals are. On each update the component finds the live placing and the level generator, gathers
 * heights and passes them to Marks, which picks and labels the rivals without touching the scene.
 * Show then applies the result to the markers. The player's mark comes first, and the number of
 * rival marks is bounded by the pool's size.
 */
#include "content/HeightStrip.h"

#include <algorithm>
#include <functional>

#include "bots/BotSpawner.h"
#include "characters/LadderMove.h"
#include "content/UIBuilder.h"
#include "level/CylinderScaler.h"
#include "level/LevelGenerator.h"
#include "outcome/InGameRating.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"

namespace {

// A cap at or below the ground gives 0, which also avoids dividing by zero. With ground 2 and cap
// 12, height 7 gives 0.5, and height 15 gives 1.3, clamped to 1.
float FractionOf(float height, float ground, float cap) {
    return cap > ground ? std::clamp((height - ground) / (cap - ground), 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// With the player at 10, rivals at 40, 30, 20, 12, 8, 5 and 3, ahead 3, behind 2 and 5 rival
// marks, the rivals shown are 12, 20, 40, 8 and 5. The heights are taken by value, so sorting
// leaves the caller's list alone.
std::vector<HeightStrip::Mark> HeightStrip::Marks(float playerHeight, std::vector<float> rivalHeights,
                                                  float ground, float cap, int ahead, int behind,
                                                  int rivalMarks) {
    std::vector<Mark> marks{{FractionOf(playerHeight, ground, cap), MarkKind::Player}};
    std::sort(rivalHeights.begin(), rivalHeights.end(), std::greater<>());
    // Rivals above the player come first, highest first; the rest are level with him or below.
    const auto firstBehind = std::find_if(rivalHeights.begin(), rivalHeights.end(),
                                          [playerHeight](float h) { return h <= playerHeight; });
    // Both halves keep the descending order: the leader is at the front of above and the nearest
    // rival at its back, while the nearest behind is at the front of below. A rival exactly level
    // with the player lands in below and so is never marked as leader.
    std::vector<float> above(rivalHeights.begin(), firstBehind);
    std::vector<float> below(firstBehind, rivalHeights.end());
    rivalMarks = std::max(rivalMarks, 0);
    ahead = std::clamp(ahead, 0, rivalMarks);
    // Places ahead are reserved first: with 4 marks, ahead 3 and behind 2, behind drops to 1.
    // Clamping ahead beforehand keeps this upper bound from going negative.
    behind = std::clamp(behind, 0, rivalMarks - ahead);
    // The nearest ahead are the lowest of those above; the leader always stays in view.
    std::vector<float> shownAhead;
    const int aheadCount = std::min(ahead, static_cast<int>(above.size()));
    for (int i = 0; i < aheadCount; ++i) {
        shownAhead.push_back(above[above.size() - 1 - static_cast<std::size_t>(i)]);
    }
    if (aheadCount > 0 && aheadCount < static_cast<int>(above.size())) {
        // The leader takes the place of the farthest rival chosen, so with a single place ahead it
        // is the leader that shows, not the nearest rival. When everyone above fits, the last one
        // is already the leader.
        shownAhead.back() = above.front();
    }
    // With nobody above, shownAhead is empty too, so above.front() is not reached.
    for (float height : shownAhead) {
        // Level with the highest rival counts as leading too: finishers all stand on the cap.
        const MarkKind kind = height == above.front() ? MarkKind::Leader : MarkKind::Rival;
        marks.push_back({FractionOf(height, ground, cap), kind});
    }
    // Places left over from a short field ahead go to the rivals behind.
    const int behindCount = std::min(behind + (ahead - aheadCount),
                                     std::min(rivalMarks - aheadCount, static_cast<int>(below.size())));
    // With ahead 3, behind 2, 5 marks and one rival above, two places are left over and up to 4
    // rivals behind are shown. It does not work the other way: a short field behind adds none
    // ahead.
    for (int i = 0; i < behindCount; ++i) {
        marks.push_back({FractionOf(below[static_cast<std::size_t>(i)], ground, cap), MarkKind::Rival});
    }
    return marks;
}

// Both references are looked up only while empty, which spares a scene search on later updates.
void HeightStrip::Update() {
    if (!_placing) {
        _placing = GetScene().FindObjectOfType<InGameRating>(true);
    }
    if (!_generator) {
        _generator = GetScene().FindObjectOfType<LevelGenerator>(true);
    }
    const InGameRating* placing = _placing.Get();
    const LevelGenerator* generator = _generator.Get();
    LadderMove* player = placing ? placing->Player() : nullptr;
    const CylinderScaler* cylinder = generator ? generator->Cylinder.Get() : nullptr;
    if (!player || !cylinder) {
        return;
    }
    std::vector<float> rivals;
    if (const BotSpawner* spawner = placing->_botSpawner.Get()) {
        // Empty references in the spawner's list are skipped, so there may be fewer heights than
        // entries.
        for (const Ref<LadderMove>& bot : spawner->bots) {
            if (const LadderMove* character = bot.Get()) {
                rivals.push_back(character->GetTransform().Position().y);
            }
        }
    }
    // The foot is the generator's own height and the top is the cylinder's cap, compared with the
    // characters' positions along the same y axis.
    const float ground = generator->GetTransform().Position().y;
    Show(Marks(player->GetTransform().Position().y, std::move(rivals), ground, cylinder->CapPosition().y,
               RivalsAhead, RivalsBehind, static_cast<int>(RivalMarks.size())));
}

void HeightStrip::Show(const std::vector<Mark>& marks) {
    _shown = marks;
    const RectTransform* track = Track.Get();
    const float length = track ? track->SizeDelta.y : 0;
    std::size_t rival = 0;
    for (const Mark& mark : marks) {
        RectTransform* marker = nullptr;
        if (mark.Kind == MarkKind::Player) {
            marker = PlayerMark.Get();
        } else if (rival < RivalMarks.size()) {
            // Pool markers are handed out in the order of the marks and belong to no particular
            // bot. One may stand for the leader now and another rival next time, so its tint is
            // set on each pass.
            marker = RivalMarks[rival++].Get();
            if (UIImage* dot = marker ? marker->GetObject().GetComponent<UIImage>() : nullptr) {
                dot->Tint = mark.Kind == MarkKind::Leader ? ui_build::Palette::Gold : Color(1, 1, 1, 0.9f);
            }
        }
        if (marker) {
            marker->GetObject().SetActive(true);
            // Only y changes: a fraction of 0.25 on a track 400 long gives 100. Without a track
            // the length is 0 and the markers sit at y 0.
            marker->AnchoredPosition = Vector2(marker->AnchoredPosition.x, mark.Fraction * length);
        }
    }
    // Carries on from the first marker not used above, so markers from a fuller field do not
    // linger; the loop above switches them on again when needed.
    for (; rival < RivalMarks.size(); ++rival) {
        if (RectTransform* marker = RivalMarks[rival].Get()) {
            marker->GetObject().SetActive(false);
        }
    }
}
