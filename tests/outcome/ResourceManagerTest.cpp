/*
 * Checks the purse behind ResourceManager's static methods, both by the amounts it reports and by
 * the update messages it sends. Amounts live in two layers: a committed one that is saved, and a
 * pending transaction that is either added to it or dropped. InitWith sets the saved and start
 * amounts and calls Init, while a Recorder on the bus collects the messages in order. Tests about
 * a later step clear that list first, so the updates they compare belong to that step alone.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "bus/Interfaces.h"
#include "bus/LogSystem.h"
#include "bus/TARV.h"
#include "game/DataManager.h"
#include "messages/GameDataMessages.h"
#include "outcome/ResourceManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/ResourceCatalogue.h"
#include "tests/support/BaseData.h"
#include "tests/support/SaveFolder.h"

namespace {

using Assets::Scripts::Interfaces::UpdateResource_Message;
using Assets::Scripts::Manager::ResourceManager;
using Resources = std::vector<PlayerResourceType>;

constexpr ResourceType Coins = ResourceType::Coins;
constexpr ResourceType Currency = ResourceType::CURRENCY;

// One message as seen on the bus, in the field order of the braces used by the tests. Count is the
// amount after the change and not the difference: spending 5 of 20 gives 15.
struct Update {
    ResourceType Type;
    int Count;
    bool Transaction;
    bool IsAdd;
    // Lets whole lists of updates be compared, so the number and order of messages matter as well
    // as their values.
    bool operator==(const Update&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Update; failures then print the fields and not raw bytes.
void PrintTo(const Update& u, std::ostream* out) {
    *out << "{" << static_cast<int>(u.Type) << ", " << u.Count << ", "
         << (u.Transaction ? "transaction" : "committed") << ", " << (u.IsAdd ? "add" : "set") << "}";
}

using Updates = std::vector<Update>;

class Recorder : public TARVListener, public Assets::Scripts::Interfaces::IUpdateResource {
public:
    void GetInterfaceListeners(TARVListenerTable& table) override { table.Add<IUpdateResource>(this); }
    void I_UpdateResource(const TARVPayload& data) override {
        // The cast gives null for a record of another type, and ASSERT then leaves the method
        // before the null pointer is used.
        const auto message = std::dynamic_pointer_cast<UpdateResource_Message>(data);
        ASSERT_TRUE(message) << "UpdateResource without its record";
        Seen.push_back({message->Type, message->Count, message->Transaction, message->IsAdd});
    }
    Updates Seen;
};

// The purse reads the saved amounts from the player record and the start amounts from the
// configuration: both are set up in a fresh data folder per test.
class ResourceManagerTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        // Kept so that InitWith can still change the start amounts after DataManager::Init.
        _config = test_data::RegisterGameData(0);
        DataManager::Init();
        TARV::AddAllInterfaceListeners(_recorder);
    }

    // Init with these saved and configured amounts; the messages seen start afterwards.
    void InitWith(Resources saved, Resources start, bool keepMessages = false) {
        DataManager::PlayerData()->Resources = std::move(saved);
        _config->StartResources = std::move(start);
        // Both lists have to be in place before this call, which builds the purse from them and
        // announces the result.
        ResourceManager::Init();
        // Init sends messages of its own; they are dropped unless the test is about them.
        if (!keepMessages) {
            _recorder.Seen.clear();
        }
    }

    std::shared_ptr<DataConfigAsset> _config;
    Recorder _recorder;
};

TEST_F(ResourceManagerTest, SavedAmountsWinOverStartAmounts) {
    InitWith({{Coins, 120}}, {{Coins, 50}}, true);
    EXPECT_EQ(ResourceManager::GetResourceCountByType(Coins, false), 120);
    // Coins has a saved amount, so the start amount of 50 plays no part: one message sets 120 and
    // none adds.
    EXPECT_EQ(_recorder.Seen, (Updates{{Coins, 120, false, false}}));
}

TEST_F(ResourceManagerTest, AStartAmountIsAddedAndThenAnnounced) {
    InitWith({}, {{Coins, 50}}, true);
    EXPECT_EQ(ResourceManager::GetResourceCountByType(Coins, false), 50);
    // A type missing from the save is first added, with IsAdd true, and then announced again as a
    // plain set with the same amount.
    EXPECT_EQ(_recorder.Seen, (Updates{{Coins, 50, false, true}, {Coins, 50, false, false}}));
}

TEST_F(ResourceManagerTest, OfTwoSavedEntriesOfOneTypeTheFirstCounts) {
    InitWith({{Coins, 120}, {Currency, 2}, {Coins, 7}}, {}, true);
    EXPECT_EQ(ResourceManager::GetResourceCountByType(Coins, false), 120);
    // The second Coins entry, 7, is neither summed nor announced, and it is gone from the next
    // save list.
    EXPECT_EQ(_recorder.Seen, (Updates{{Coins, 120, false, false}, {Currency, 2, false, false}}));
    EXPECT_EQ(ResourceManager::GetResourceForSave(), (Resources{{Coins, 120}, {Currency, 2}}));
}

TEST_F(ResourceManagerTest, TheSaveListFollowsFirstInsertionOrder) {
    // Coins enters first from the save, Currency second from the start list. The start amount of
    // 50 for Coins is ignored, so adding 1 to 3 gives 4 and leaves its place unchanged.
    InitWith({{Coins, 3}}, {{Currency, 5}, {Coins, 50}});
    ResourceManager::AddResourceByType(Coins, 1, false);
    EXPECT_EQ(ResourceManager::GetResourceForSave(), (Resources{{Coins, 4}, {Currency, 5}}));
}

TEST_F(ResourceManagerTest, AmountsStopAtTheIntLimitInsteadOfWrapping) {
    InitWith({{Coins, 2147483600}}, {});
    // The sum is 953 beyond the limit, so the amount is held at 2147483647.
    ResourceManager::AddResourceByType(Coins, 1000, false);
    EXPECT_EQ(ResourceManager::GetResourceCountByType(Coins, false), 2147483647);
    ResourceManager::AddResourceByType(Currency, 2147483647, true);
    ResourceManager::AddResourceByType(Currency, 2147483647, true);
    EXPECT_EQ(ResourceManager::GetResourceCountByType(Currency, true), 2147483647);
}

TEST_F(ResourceManagerTest, SpendingChecksTheChosenLayerAndClampsOnlyWhenAsked) {
    // Ok is the expected return value and Left the amount in the chosen layer afterwards; each
    // case starts from 20.
    struct Case {
        int Count;
        bool Clamp;
        bool Transaction;
        bool Ok;
        int Left;
        Updates Seen;
    };
    // Spending 30 of 20 is refused without a message when not clamped; clamped, it empties the
    // layer and sends a message but still returns false. Spending exactly 20 succeeds. IsAdd is
    // true for the committed layer and false for the transaction, although both are spending.
    const std::vector<Case> cases = {
        {30, false, false, false, 20, {}},
        {30, true, false, false, 0, {{Coins, 0, false, true}}},
        {5, false, false, true, 15, {{Coins, 15, false, true}}},
        {20, false, false, true, 0, {{Coins, 0, false, true}}},
        {30, false, true, false, 20, {}},
        {5, false, true, true, 15, {{Coins, 15, true, false}}},
        {30, true, true, false, 0, {{Coins, 0, true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "spend " << c.Count << (c.Clamp ? " clamped" : "")
                                        << (c.Transaction ? " in the transaction" : ""));
        // Init also has to empty both layers, or what one case leaves would be added to the 20 of
        // the next.
        InitWith({}, {});
        ResourceManager::AddResourceByType(Coins, 20, c.Transaction);
        _recorder.Seen.clear();
        EXPECT_EQ(ResourceManager::SpendResourceByType({Coins, c.Count}, c.Clamp, c.Transaction), c.Ok);
        EXPECT_EQ(ResourceManager::GetResourceCountByType(Coins, c.Transaction), c.Left);
        EXPECT_EQ(ResourceManager::GetResourceCountByType(Coins, !c.Transaction), 0);
        EXPECT_EQ(_recorder.Seen, c.Seen);
    }
}

TEST_F(ResourceManagerTest, SpendingAnAbsentTypeEntersItAtZero) {
    InitWith({{Coins, 9}}, {});
    EXPECT_FALSE(ResourceManager::HasResourceByType(Currency, 0, false));
    // The refused spend leaves an entry of 0 behind without a message. That is why the same query
    // for 0 is false before and true after, and why Currency then appears in the save list.
    EXPECT_FALSE(ResourceManager::SpendResourceByType(Currency, 1, false, false));
    EXPECT_TRUE(_recorder.Seen.empty());
    EXPECT_TRUE(ResourceManager::HasResourceByType(Currency, 0, false));
    EXPECT_EQ(ResourceManager::GetResourceForSave(), (Resources{{Coins, 9}, {Currency, 0}}));
}

TEST_F(ResourceManagerTest, CompletingMovesThePendingAmountsIntoThePurse) {
    InitWith({}, {});
    ResourceManager::AddResourceByType(Coins, 15, false);
    ResourceManager::AddResourceByType(Coins, 100, true);
    // The 100 pending coins are not part of the save until the transaction is completed.
    EXPECT_EQ(ResourceManager::GetResourceForSave(), (Resources{{Coins, 15}}));
    _recorder.Seen.clear();

    ResourceManager::CompleteTransaction();
    // 15 + 100 = 115 is announced for the committed layer first, and then the pending amount as 0.
    EXPECT_EQ(_recorder.Seen, (Updates{{Coins, 115, false, true}, {Coins, 0, true, false}}));
    EXPECT_EQ(ResourceManager::GetResourceCountByType(Coins, false), 115);
    EXPECT_EQ(ResourceManager::GetResourceCountByType(Coins, true), 0);

    _recorder.Seen.clear();
    // A second completion must not add the 100 again.
    ResourceManager::CompleteTransaction();
    EXPECT_TRUE(_recorder.Seen.empty()) << "the pending layer is empty after completion";
}

TEST_F(ResourceManagerTest, DiscardingDropsThePendingAmountsOnly) {
    InitWith({}, {});
    ResourceManager::AddResourceByType(Coins, 15, false);
    ResourceManager::AddResourceByType(Coins, 100, true);
    ResourceManager::AddResourceByType(Currency, 3, true);
    _recorder.Seen.clear();

    ResourceManager::DiscardTransaction();
    EXPECT_EQ(_recorder.Seen, (Updates{{Coins, 0, true, false}, {Currency, 0, true, false}}));
    EXPECT_EQ(ResourceManager::GetResourceCountByType(Coins, false), 15);
    EXPECT_EQ(ResourceManager::GetResourceCountByType(Coins, true), 0);
    // Asking for 0 shows that the entry itself is gone; an entry left at 0 would be reported as
    // present.
    EXPECT_FALSE(ResourceManager::HasResourceByType(Currency, 0, true));
}

TEST_F(ResourceManagerTest, SavingBeforeInitBuildsThePurseFirst) {
    _config->StartResources = {{Coins, 50}};
    // After Reset there is no purse, so the save call has to build it from the configuration
    // before it can list the 50 coins.
    ResourceManager::Reset();
    EXPECT_EQ(ResourceManager::GetResourceForSave(), (Resources{{Coins, 50}}));
    EXPECT_EQ(ResourceManager::GetResourceCountByType(Coins, false), 50);
}

TEST_F(ResourceManagerTest, BeforeInitReadsAreZeroAndChangesAreRefused) {
    ResourceManager::Reset();
    LogCapture log;
    EXPECT_EQ(ResourceManager::GetResourceCountByType(Coins, false), 0);
    EXPECT_FALSE(ResourceManager::HasResourceByType(Coins, 0, true));
    ResourceManager::AddResourceByType(Coins, 5, false);
    EXPECT_FALSE(ResourceManager::SpendResourceByType(Coins, 0, true, true));
    ResourceManager::DiscardTransaction();
    EXPECT_TRUE(_recorder.Seen.empty());
    // Of the five calls above, two are reads and three are changes, and exactly three errors are
    // expected.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_EQ(log.Count("before Init"), 3);
}

TEST_F(ResourceManagerTest, ARandomAmountIsDrawnFromTheHalfOpenRange) {
    // A fixed seed makes the 300 draws repeatable. Comparing the whole set shows that 3 and 5 both
    // occur and that 6 does not.
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const PlayerResourceType drawn = ResourceManager::GetRandomCountResource(Currency, {3, 6});
        EXPECT_EQ(drawn.Type, Currency);
        seen.insert(drawn.Count);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
}

}  // namespace
