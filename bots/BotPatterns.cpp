/*
 * Holds a bot's links to its other parts: Wire sets them outright, and Awake looks up whichever
 * are still empty.
 */
#include "bots/BotPatterns.h"

#include "bots/BotPathSearcher.h"
#include "bots/BotSensor.h"
#include "characters/CharacterInventory.h"
#include "characters/LadderMove.h"
#include "platform/scene/SceneObject.h"

// Overwrites all four, so a null passed here is filled in only if Awake runs afterwards.
void BotPatterns::Wire(BotSensor* sensor, LadderMove* ladderMove, BotPathSearcher* pathSearcher,
                       CharacterInventory* inventory) {
    _sensor = sensor;
    _ladderMove = ladderMove;
    _pathSearcher = pathSearcher;
    _inventory = inventory;
}

void BotPatterns::Awake() {
    // Each test keeps a reference wired earlier.
    if (!_ladderMove) {
        _ladderMove = GetComponent<LadderMove>();
    }
    if (!_pathSearcher) {
        _pathSearcher = GetComponent<BotPathSearcher>();
    }
    if (!_inventory) {
        _inventory = GetComponent<CharacterInventory>();
    }
    if (!_sensor) {
        _sensor = GetObject().GetComponentInChildren<BotSensor>(true);
    }
}
