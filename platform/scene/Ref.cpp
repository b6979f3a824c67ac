#include "platform/scene/Ref.h"

#include <vector>

namespace {

struct Slot {
    std::uint32_t Generation = 0;
    bool Alive = false;
};

struct SlotTable {
    // Slot 0 is never handed out, so a default Ref never matches a live target.
    std::vector<Slot> Slots{Slot{}};
    std::vector<std::uint32_t> Free;
    int AliveCount = 0;
    int NextInstanceId = 1;
};

// Never destroyed: targets with static storage may outlive any other static.
SlotTable& Table() {
    static SlotTable* table = new SlotTable();
    return *table;
}

}  // namespace

RefTarget::RefTarget() {
    SlotTable& table = Table();
    if (table.Free.empty()) {
        _slot = static_cast<std::uint32_t>(table.Slots.size());
        table.Slots.push_back(Slot{});
    } else {
        _slot = table.Free.back();
        table.Free.pop_back();
    }
    Slot& slot = table.Slots[_slot];
    ++slot.Generation;
    slot.Alive = true;
    _generation = slot.Generation;
    _instanceId = table.NextInstanceId++;
    ++table.AliveCount;
}

RefTarget::~RefTarget() {
    SlotTable& table = Table();
    Slot& slot = table.Slots[_slot];
    slot.Alive = false;
    ++slot.Generation;
    table.Free.push_back(_slot);
    --table.AliveCount;
}

bool RefTarget::IsAlive(std::uint32_t slot, std::uint32_t generation) {
    const SlotTable& table = Table();
    return slot < table.Slots.size() && table.Slots[slot].Alive && table.Slots[slot].Generation == generation;
}

int RefTarget::AliveCount() {
    return Table().AliveCount;
}
