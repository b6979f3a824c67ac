#pragma once

#include <vector>

#include "platform/core/Vector2Int.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class LadderMove;
class LadderTrigger;
class Collider;

// A bot's perception: a trigger volume on a child object of the bot's character that lists the
// characters and the ladder pickups inside it. Entries are Refs: a destroyed body sends no contact
// end, so the queries purge what has gone (and characters that died, which are never approached).
// Distances are straight-line grid distances from the bot's cell, without the column wrap.
class BotSensor : public Component {
public:
    // The bot's own character; found on the parent object when not set.
    Ref<::LadderMove> LadderMove;

    // Drops characters that were destroyed or died, last entry first.
    void FixCharactersList();
    // Drops pickups that were destroyed or given their ladder, last entry first.
    void FixLadderList();
    // The nearest pickup's cell, after sorting the pickups by distance (stable). False and (0, 0)
    // when there is none.
    bool GetClosestLadderPosition(Vector2Int& position);

    // Sensed characters in contact order; a body that entered twice without leaving is listed
    // twice. Call FixCharactersList first to see only living ones.
    const std::vector<Ref<::LadderMove>>& Characters() const { return _characters; }
    const std::vector<Ref<LadderTrigger>>& LadderItems() const { return _ladderItems; }

    // Contact entry points, public so that the tests can drive them without a physics step.
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    void Awake() override;

private:
    bool IsOwnBody(const ::LadderMove& character) const;

    std::vector<Ref<::LadderMove>> _characters;
    std::vector<Ref<LadderTrigger>> _ladderItems;
};
