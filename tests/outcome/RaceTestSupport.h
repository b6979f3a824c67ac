/*
 * Sets up a race for the outcome tests and records what the game sends to its UI. RaceTest
 * prepares the config in SetUp, and StartRace then builds the level, the bots, the finish and the
 * live placing and wires them together; its pointers are null until that call. The recorders
 * register on the bus in their constructor and leave it in their destructor, so they hear only
 * what is sent while they exist.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bots/BotSpawner.h"
#include "characters/CharacterAnimationsController.h"
#include "outcome/FinishController.h"
#include "outcome/InGameRating.h"
#include "tests/characters/CharacterTestSupport.h"
#include "tests/support/MathExpect.h"

// The lines and colours the live placing sends to its counter texts, by custom id.
class CounterRecorder : public TARVListener,
                        public Assets::Scripts::Interfaces::IUISetText,
                        public Assets::Scripts::Interfaces::IUISetColor {
public:
    CounterRecorder() { TARV::AddAllInterfaceListeners(*this); }
    ~CounterRecorder() override { TARV::RemoveAllInterfaceListeners(*this); }

    // Lists the interfaces to register for; a further message type needs a base class and an entry
    // here as well.
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::IUISetText, Assets::Scripts::Interfaces::IUISetColor>(this);
    }
    bool TryGetEntityAddress(TARV::Entity& entity) const override {
        entity = TARV::Entity::UITextInGameRatingCounter;
        return true;
    }
    void I_UISetText(const TARVPayload& data) override {
        if (auto* m = PayloadAs<Assets::Scripts::Interfaces::UISetText_Message>(data);
            m && m->Entity == TARV::Entity::UITextInGameRatingCounter) {
            // Keeps the latest text for each id, while Writes also counts a text that did not
            // change. A test can thus tell a frozen display from one that is rewritten with the
            // same lines.
            Lines[m->CustomData->CustomId] = m->Text;
            ++Writes;
        }
    }
    void I_UISetColor(const TARVPayload& data) override {
        if (auto* m = PayloadAs<Assets::Scripts::Interfaces::UISetColor_Message>(data);
            m && m->Entity == TARV::Entity::UITextInGameRatingCounter) {
            Colors[m->CustomData->CustomId] = m->Color;
        }
    }
    // The custom id of the one green line, or -1.
    int Highlighted() const {
        int found = -1;
        for (const auto& [id, color] : Colors) {
            // White has full green too, so the limit on red is what excludes it. If several lines
            // were green, the highest id would be returned, because the map runs in ascending
            // order.
            if (color.g > 0.9f && color.r < 0.6f) {
                found = id;
            }
        }
        return found;
    }

    std::map<int, std::string> Lines;
    std::map<int, Color> Colors;
    int Writes = 0;
};

// Counts the loading-screen covers the UI switches ask for.
class CoverRecorder : public TARVListener, public Assets::Scripts::Interfaces::IEntityAnimatorSetTriger {
public:
    CoverRecorder() { TARV::AddAllInterfaceListeners(*this); }
    ~CoverRecorder() override { TARV::RemoveAllInterfaceListeners(*this); }
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::IEntityAnimatorSetTriger>(this);
    }
    // Counts each trigger that arrives, without looking at its entity or name.
    void I_EntityAnimatorSetTriger(const TARVPayload&) override { ++Covers; }
    int Covers = 0;
};

// A level of the character fixture with a bot spawner whose list the test fills, the finish and the
// live placing wired to it, and the player spawned on column 0.
class RaceTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        config.MaxLadderOnBonusLevel = 20;
        config.LaddersPerOneMultipler = 2;
        // Entry 0 is for no ladders; with 2 ladders per step the cap of 20 reaches entry 10, the
        // last of these eleven.
        config.MultiplerValues = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        config.MultiplerRadius = 2.0f;
        config.CharacterVerticalMoveSpeed = 2.0f;
        config.LadderHeight = 0.5f;
        config.BaseCoinsCount = 10;
        config.MultiplayerVFX = "TestVFX";
        // An empty template is enough, because the effects are only counted by name.
        ResourceCatalogue::RegisterTemplate("TestVFX", [](SceneObject&) {});
    }

    void StartRace(int bots) {
        StartLevel();
        // The payout formula uses this number, so it has to match the bots spawned below.
        DataManager::PlayerData()->BotsCount = bots;
        spawner = &scene.CreateObject("Bots").AddComponent<BotSpawner>();
        finish = &scene.CreateObject("Finish").AddComponent<FinishController>();
        finish->_botSpawner = spawner;
        finish->_levelGenerator = generator;
        rating = &scene.CreateObject("Placing").AddComponent<InGameRating>();
        rating->_botSpawner = spawner;
        player = &Spawn("Player", {0, 0}, "Player");
        finish->Player = player;
        rating->SetPlayer(player);
        for (int i = 0; i < bots; ++i) {
            // Bots stand in the bottom row from column 2 on, clear of the player in column 0.
            LadderMove& bot = Spawn("Bot", {2 + i, 0}, "Bot" + std::to_string(i));
            // Added by hand, so the bots are not children of the spawner. The list order is the
            // spawn order that Bot(i) relies on.
            spawner->bots.emplace_back(&bot);
        }
    }

    // Needs a bot that is still alive and in the list; take pointers beforehand if the list will
    // be cleared.
    LadderMove& Bot(int i) { return *spawner->bots.at(static_cast<std::size_t>(i)).Get(); }

    // Children of the finish made from that template (ladder copies and effects).
    int FinishChildren(const std::string& name) const {
        int count = 0;
        for (const Transform* child : finish->GetTransform().Children()) {
            // Objects waiting for destruction are still children until the frame ends, so they are
            // left out.
            if (child->GetObject().Name == name && !child->GetObject().IsPendingDestroy()) {
                ++count;
            }
        }
        return count;
    }

    int Coins() const {
        return Assets::Scripts::Manager::ResourceManager::GetResourceCountByType(
            Assets::Scripts::Manager::ResourceManager::ResourceType::Coins, false);
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            loop.Step();
        }
    }

    BotSpawner* spawner = nullptr;
    FinishController* finish = nullptr;
    InGameRating* rating = nullptr;
    LadderMove* player = nullptr;
};
