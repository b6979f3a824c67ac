/*
 * Hands out slots and generations to targets so that a Ref can tell whether its target still
 * exists. Construction takes a freed slot or grows the table, and destruction returns the slot
 * with a changed generation.
 */
#include "platform/scene/Ref.h"

#include <vector>

struct RefSlotTable {
    using Slot = RefTarget::SlotState;
    // Slot 0 is never handed out, so a default Ref never matches a live target.
    std::vector<Slot> Slots{Slot{}};
    std::vector<std::uint32_t> Free;
    int AliveCount = 0;
    int NextInstanceId = 1;

    // Growth may move the vector's storage, so the view must be renewed after each push_back.
    // Reusing a free slot changes neither address nor size.
    void Publish() const {
        RefTarget::_slots = Slots.data();
        RefTarget::_slotCount = static_cast<std::uint32_t>(Slots.size());
    }
};

namespace {

using SlotTable = RefSlotTable;
using Slot = RefSlotTable::Slot;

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
        table.Publish();
    } else {
        _slot = table.Free.back();
        table.Free.pop_back();
    }
    Slot& slot = table.Slots[_slot];
    // Both construction and destruction add one, so live generations are odd until the counter
    // wraps. A new slot goes 0 to 1, its destruction makes it 2 and the next target gets 3, so an
    // old Ref holding 1 no longer matches.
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

int RefTarget::AliveCount() {
    return Table().AliveCount;
}
