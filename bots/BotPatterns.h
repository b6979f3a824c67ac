#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class BotSensor;
class BotPathSearcher;
class CharacterInventory;
class LadderMove;

// The bot controller's way to the rest of its bot: the sensor, the movement, the path searcher
// and the inventory. Unset references are found on the bot when it wakes (the sensor on a child).
class BotPatterns : public Component {
public:
    void Wire(BotSensor* sensor, LadderMove* ladderMove, BotPathSearcher* pathSearcher,
              CharacterInventory* inventory);

    BotSensor* Sensor() const { return _sensor.Get(); }
    LadderMove* Move() const { return _ladderMove.Get(); }
    BotPathSearcher* PathSearcher() const { return _pathSearcher.Get(); }
    CharacterInventory* Inventory() const { return _inventory.Get(); }

protected:
    void Awake() override;

private:
    Ref<BotSensor> _sensor;
    Ref<LadderMove> _ladderMove;
    Ref<BotPathSearcher> _pathSearcher;
    Ref<CharacterInventory> _inventory;
};
