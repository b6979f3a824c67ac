#pragma once

#include "bus/Interfaces.h"
#include "level/ILadderCollect.h"
#include "platform/core/Notification.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class LadderMove;

// The ladders a character carries. Capacity is the player record's CurrentMaxLadders, the same
// for every character. The player's inventory keeps the on-screen counter current; every change
// raises OnLadderUpdate for the carried-ladder stack. Emptied when a level's loading completes
// and at the global destroy.
class CharacterInventory : public Component,
                           public TARVListener,
                           public ILadderCollect,
                           public Assets::Scripts::Interfaces::ILoadingComplete,
                           public Assets::Scripts::Interfaces::IGlobalDestroy {
public:
    // Raised with the new count after every change.
    Notification<int> OnLadderUpdate;

    int LaddersCount() const { return _laddersCount; }
    // Stores value as it is, refreshes the counter, then raises OnLadderUpdate.
    void SetLaddersCount(int value);

    bool TryAddLadder() override;

    void I_LoadingComplete(const TARVPayload& data) override;
    void I_GlobalDestroy(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ILoadingComplete, Assets::Scripts::Interfaces::IGlobalDestroy>(
            this);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void UpdateCounter();
    bool IsPlayer() const;

    int _laddersCount = 0;
    Ref<LadderMove> _ladderMove;
};
