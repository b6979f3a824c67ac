/*
 * Gives the character tests a small playable level and a way to see what the game sends out. The
 * two recorders register on the TARV bus for their lifetime and store matching messages, while
 * CharacterTest owns the scene, the frame loop and the configuration. The order matters: SetUp
 * fills config, a test may still change it, StartLevel copies it into the game data and builds the
 * grid, and after that Spawn, Column and SetCells have a generator to work with. Characters then
 * move by SetMove requests followed by loop.Step(), which ClimbUntil repeats.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bus/Interfaces.h"
#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "characters/CharacterAnimationsController.h"
#include "characters/CharacterInventory.h"
#include "characters/LadderMove.h"
#include "content/CharacterTemplates.h"
#include "game/DataManager.h"
#include "level/Ladder.h"
#include "level/LadderTrigger.h"
#include "level/LevelGenerator.h"
#include "level/SpineFollover.h"
#include "messages/Messages.h"
#include "outcome/ResourceManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Haptics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"
#include "tests/support/BaseData.h"
#include "tests/support/SaveFolder.h"

using Cell = LevelGenerator::LadderArrayElement::LadderCellEnum;

// Writes down what reaches one entity address: "text <t>" and "active <0|1>".
class EntityRecorder : public TARVListener,
                       public Assets::Scripts::Interfaces::IUISetText,
                       public Assets::Scripts::Interfaces::IEntitySetActive {
public:
    // The trace is borrowed and must outlive the recorder. Several recorders can share one trace,
    // which then shows the order of messages across addresses. The members are set before the body
    // runs, so the address is ready when the listener registers.
    EntityRecorder(TARV::Entity address, std::vector<std::string>& trace) : _address(address), _trace(trace) {
        TARV::AddAllInterfaceListeners(*this);
    }
    // The bus must not keep a listener whose object is gone, so registration ends with the
    // lifetime.
    ~EntityRecorder() override { TARV::RemoveAllInterfaceListeners(*this); }

    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::IUISetText, Assets::Scripts::Interfaces::IEntitySetActive>(
            this);
    }
    bool TryGetEntityAddress(TARV::Entity& entity) const override {
        entity = _address;
        return true;
    }
    void I_UISetText(const TARVPayload& data) override {
        // A payload of another type gives a null m and is skipped before Entity is read; one for
        // another address is skipped as well.
        if (auto* m = PayloadAs<Assets::Scripts::Interfaces::UISetText_Message>(data);
            m && m->Entity == _address) {
            _trace.push_back(std::string(TARV::Name(_address)) + " text " + m->Text);
        }
    }
    void I_EntitySetActive(const TARVPayload& data) override {
        if (auto* m = PayloadAs<Assets::Scripts::Interfaces::EntitySetActive_Message>(data);
            m && m->Entity == _address) {
            _trace.push_back(std::string(TARV::Name(_address)) + " active " + (m->Active ? "1" : "0"));
        }
    }

private:
    TARV::Entity _address;
    std::vector<std::string>& _trace;
};

// Keeps the game-wide messages that movement and death send.
class OutcomeRecorder : public TARVListener,
                        public Assets::Scripts::Interfaces::ILevelResult,
                        public Assets::Scripts::Interfaces::IPrepareRatingWindow,
                        public Assets::Scripts::Interfaces::ISetCameraTargetController {
public:
    OutcomeRecorder() { TARV::AddAllInterfaceListeners(*this); }
    ~OutcomeRecorder() override { TARV::RemoveAllInterfaceListeners(*this); }

    void GetInterfaceListeners(TARVListenerTable& table) override {
        table
            .Add<Assets::Scripts::Interfaces::ILevelResult, Assets::Scripts::Interfaces::IPrepareRatingWindow,
                 Assets::Scripts::Interfaces::ISetCameraTargetController>(this);
    }
    // The stored value is IsLose, so true stands for a lost level.
    void I_LevelResult(const TARVPayload& data) override {
        if (auto* m = PayloadAs<Assets::Scripts::Interfaces::LevelResult_Message>(data)) {
            Results.push_back(m->IsLose);
        }
    }
    void I_PrepareRatingWindow(const TARVPayload& data) override {
        if (auto* m = PayloadAs<Assets::Scripts::Interfaces::PrepareRatingWindow_Message>(data)) {
            // The message is copied, so a test can read its values after the emitted payload is
            // gone.
            Ratings.push_back(*m);
        }
    }
    void I_SetCameraTargetController(const TARVPayload& data) override {
        if (auto* m = PayloadAs<Assets::Scripts::Interfaces::SetCameraTargetController_Message>(data)) {
            Cameras.emplace_back(m->CameraTarget, m->Force);
        }
    }

    std::vector<bool> Results;
    std::vector<Assets::Scripts::Interfaces::PrepareRatingWindow_Message> Ratings;
    std::vector<std::pair<CameraTargerEnum, bool>> Cameras;
};

// A first run in a fresh data folder with a small grid built by the real generator from test
// templates: N columns of H cells, all ladders (runs longer than any column) unless a test opens
// gaps. Characters come from the real "Player" and "Bot" templates. Frames are 0.02 s.
class CharacterTest : public SaveFolderTest {
protected:
    static constexpr int Columns = 12;
    static constexpr int Cells = 20;

    // The base class goes first because it prepares the data folder. Time, TarvWrapper and the
    // haptics sink are shared by the whole process, so they are set afresh for each test; 50
    // frames per second makes one frame 0.02 s.
    void SetUp() override {
        SaveFolderTest::SetUp();
        Time::Reset();
        Time::SetTargetFrameRate(50);
        Assets::Scripts::Utils::TarvWrapper::Reset();
        haptics = std::make_shared<RecordingHapticsSink>();
        Haptics::SetSink(haptics);

        config.LadderParent = "TestColumn";
        config.LadderTemplate = "TestSegment";
        config.LadderItemTemplate = "TestPickup";
        config.LadderSpineTemplate = "TestSpine";
        config.LadderRange = {1000, 1001};
        config.EmptyLadderRange = {1, 2};
        config.StartLadderSafeZone = 0;
        config.EndLadderSafeZone = 0;
        config.BaseLadderCapacity = 9;
        // The outcome tests compute with these numbers. With 220 points the rating is 1000 - 220 /
        // 50 = 996, as the division drops the remainder, and a player's fall pays 7 coins.
        config.StartPlayerRating = 1000;
        config.OneRatingPerPoints = 50;
        config.BasePointsCount = 10;
        config.BaseCoinsCount = 7;
        ConfigureTemplates();
    }

    void TearDown() override {
        // The sink is taken out again so that later tests do not write into this one.
        Haptics::Reset();
        SaveFolderTest::TearDown();
    }

    // Registers config and loads the first-run record; then builds the grid.
    void StartLevel(int columns = Columns, int cells = Cells) {
        // This hands over a copy, so a change to config after StartLevel no longer reaches the
        // game. It has to be registered before the managers load.
        test_data::RegisterGameData(2, std::make_shared<DataConfigAsset>(config));
        DataManager::Init();
        Assets::Scripts::Manager::ResourceManager::Init();
        PlayerSaveDataObject& record = *DataManager::PlayerData();
        // The generator takes its size from the saved record, so both values must be in place
        // before GenerateLadderInRow; the assertions below check that they arrived.
        record.LadderCount = columns;
        record.LadderHeightSegments = cells;
        generator = &scene.CreateObject("Generator").AddComponent<LevelGenerator>();
        spineParent = &scene.CreateObject("Spines");
        generator->GenerateLadderInRow(0);
        ASSERT_EQ(generator->Width(), columns);
        ASSERT_EQ(generator->Height(), cells);
    }

    static void ConfigureTemplates() {
        RegisterCharacterTemplates();
        ResourceCatalogue::RegisterTemplate("TestColumn",
                                            [](SceneObject& root) { root.AddComponent<Ladder>(); });
        ResourceCatalogue::RegisterTemplate("TestSegment", [](SceneObject&) {});
        ResourceCatalogue::RegisterTemplate("TestPickup", [](SceneObject& root) {
            auto& volume = root.AddComponent<SphereCollider>();
            volume.IsTrigger = true;
            volume.Radius = 0.15f;
            root.AddComponent<LadderTrigger>();
        });
        ResourceCatalogue::RegisterTemplate("TestSpine",
                                            [](SceneObject& root) { root.AddComponent<SpineFollover>(); });
    }

    // An index outside the row throws from at(), and a negative x does too, because the cast turns
    // it into a huge number.
    Ladder& Column(int x) { return *generator->LadderParentList.at(static_cast<std::size_t>(x)).Get(); }

    // Both ends are included: SetCells(2, 5, 7, cell) changes three cells, and fromY above toY
    // changes none. The cell values alone are rewritten, in a grid that StartLevel has already
    // built.
    void SetCells(int x, int fromY, int toY, Cell cell) {
        for (int y = fromY; y <= toY; ++y) {
            Column(x).LadderCellsList->at(static_cast<std::size_t>(y)).Cell = cell;
        }
    }

    // A character of that template standing on cell pos, facing the tower, free to move.
    LadderMove& Spawn(const char* templateName, Vector2Int pos, const std::string& name) {
        SceneObject* object = scene.Instantiate(templateName);
        EXPECT_NE(object, nullptr);
        object->Name = name;
        auto* move = object->GetComponent<LadderMove>();
        // Setup receives the generator and the spine parent, both null until StartLevel has run.
        // Contacts with other characters are not established here, so tests run a frame before
        // relying on them.
        move->Setup(pos, generator, spineParent);
        object->GetTransform().SetPosition(generator->GetCellWorldPosition(pos));
        object->GetTransform().SetForward(-Column(pos.x).GetTransform().Forward());
        move->IsCanMove = true;
        return *move;
    }

    static float Height(const LadderMove& move) { return move.GetTransform().Position().y; }
    // The transform alone moves; LadderMove is not told of a new cell, so height and grid position
    // can differ on purpose.
    static void SetHeight(LadderMove& move, float y) {
        Vector3 p = move.GetTransform().Position();
        p.y = y;
        move.GetTransform().SetPosition(p);
    }
    static CharacterInventory& InventoryOf(LadderMove& move) { return *move.Inventory.Get(); }
    static AnimationType AnimationOf(const LadderMove& move) {
        return move.AnimationsController.Get()->CurrentAnimation();
    }

    // Requests d once per frame, before the frame runs, until done returns true or frames run out.
    template <class Done>
    int ClimbUntil(LadderMove& move, Vector2 d, Done done, int maxFrames = 2000) {
        // The result is the number of frames run before done held, 0 if it held at the start, or
        // -1 after maxFrames. The default 2000 frames are 40 s of game time.
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) {
                return frame;
            }
            move.SetMove(d);
            loop.Step();
        }
        return -1;
    }

    DataConfigAsset config;
    LogCapture log;
    std::shared_ptr<RecordingHapticsSink> haptics;
    Scene scene;
    // The loop is built from scene, so it has to stay declared after it.
    HeadlessLoop loop{scene};
    LevelGenerator* generator = nullptr;
    SceneObject* spineParent = nullptr;
};
