#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class BotSpawner;
class CrownScript;
class LadderMove;

// The live standings on the HUD: every frame the living characters are ranked, those that reached
// the top row first in the order they reached it (as the finish will place them), the rest by
// height; the three leaders that are still racing or have finished wear a crown, and three lines
// around the player (custom ids 0 to 2 of the counter text entity) show the places, the player's
// line tinted green. Nothing changes while nobody races or once the player is gone.
class InGameRating : public Component {
public:
    Ref<BotSpawner> _botSpawner;

    void SetPlayer(LadderMove* player);
    LadderMove* Player() const { return _player.Get(); }

    // One placing step: what every frame runs.
    void UpdateRating();

protected:
    void Update() override { UpdateRating(); }

private:
    Ref<LadderMove> _player;
    // Crowns shown by the last step: a character that leaves the field takes its crown off.
    std::vector<Ref<CrownScript>> _shownCrowns;
    // Characters that reached the top row, in the order they did.
    std::vector<Ref<LadderMove>> _arrivals;
};
