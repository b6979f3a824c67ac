/*
 * Checks a paged shop grid from the outside: messages on the bus initialise it, fill it, select
 * cells and open them, and the tests then read its pages, dots, cells and selection. The fixture
 * builds a canvas with the scroll, snap and grid components on one object, and registers small
 * templates which the messages refer to by name. A grid needs its init message before a fill has
 * any effect. Clicks travel back over the bus to a recorder, which keeps the ids.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bus/LogSystem.h"
#include "bus/TARV.h"
#include "entities/TARVUIEntityGrid.h"
#include "entities/TARVUIEntitySimpleGrid.h"
#include "messages/BaseDataEntity.h"
#include "messages/Messages.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ScrollSnap.h"
#include "tests/support/UITestSupport.h"

using namespace Assets::Scripts::Interfaces;
using namespace Assets::Scripts::Entities::UI::Components;

namespace {

constexpr TARV::Entity GridAddress = TARV::Entity::UIMainScreen;
constexpr TARV::Entity CellAddress = TARV::Entity::UIButtonControll;

class ClickRecorder : public TARVListener, public IStartGame_ButtonClicked {
public:
    std::vector<int> Ids;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<IStartGame_ButtonClicked>(this);
    }
    void I_StartGame_ButtonClicked(const TARVPayload& data) override {
        Ids.push_back(PayloadAs<EntityCustomData>(data)->CustomId);
    }
};

// The names must match those sent by InitGrid and set by Items, because the messages carry names
// and not objects.
void RegisterGridTemplates() {
    ResourceCatalogue::RegisterTemplate("TestPage", [](SceneObject& root) {
        root.AddComponent<RectTransform>().Set({0, 0.5f}, {}, {1000, 800});
    });
    ResourceCatalogue::RegisterTemplate("TestDot", [](SceneObject& root) {
        root.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {}, {24, 24});
        root.AddComponent<UIImage>();
    });
    ResourceCatalogue::RegisterTemplate("TestCell", [](SceneObject& root) {
        Scene& scene = root.GetScene();
        root.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {}, {300, 300});
        root.AddComponent<UIImage>();
        root.AddComponent<Button>();
        auto& cell = root.AddComponent<TARVUIEntityGridCell>();
        // A pressed cell emits this event with its own id as payload, which is what ClickRecorder
        // collects.
        cell.ButtonEventString = "StartGame_ButtonClicked";
        // Makes a stretched child of the cell, so that each part covers the whole cell and the
        // grid can show or hide it separately.
        auto part = [&](const char* name) -> SceneObject& {
            SceneObject& o = scene.CreateObject(name, &root.GetTransform());
            o.AddComponent<RectTransform>().Stretch();
            return o;
        };
        cell.Opened = part("Opened");
        cell.Closed = part("Closed");
        cell.OpenedSelection = part("OpenedSelection");
        cell.ClosedSelection = part("ClosedSelection");
        cell.ObjectPivot = part("Pivot");
        SceneObject& picture = part("Picture");
        cell.ObjectImage = picture.AddComponent<RawImage>();
    });
    // The preview is a mesh, not a UI image. The renderer is needed because the clip rectangle is
    // read back from its property block.
    ResourceCatalogue::RegisterTemplate("TestPreview",
                                        [](SceneObject& root) { root.AddComponent<MeshRenderer>(); });
}

class GridTest : public ::testing::Test {
protected:
    // The order matters: global state is cleared first, templates come before any message that
    // names them, and the scroll parts are wired up before the grid on the same object is
    // initialised.
    GridTest() {
        TARV::Reset();
        LogSystem::Reset();
        Time::Reset();
        Time::SetTargetFrameRate(50);
        ui_test::ResetUI();
        RegisterGridTemplates();
        SceneObject& canvas = ui_test::MakeCanvas(scene);
        SceneObject& object = ui_test::MakeElement(scene, canvas, "Shop", {0, 0}, {1000, 800});
        SceneObject& content = ui_test::MakeElement(scene, object, "Content", {0, 0}, {1000, 800});
        dots = &ui_test::MakeElement(scene, canvas, "Dots", {0, -500}, {400, 40});
        auto& scroll = object.AddComponent<ScrollRect>();
        scroll.Content = *content.GetComponent<RectTransform>();
        scroll.Vertical = false;
        snap = &object.AddComponent<ScrollSnap>();
        snap->PageIndicatorContainer = *dots;
        grid = &object.AddComponent<TARVUIEntityGrid>();
        grid->Entity = GridAddress;
        grid->MaxElementsOnPage = 6;
        // Cells get their address from this name, so it has to name the same entity as
        // CellAddress, which the click test compares.
        grid->CellsStringEvent = "UIButtonControll";
        grid->Init();
        TARV::AddAllInterfaceListeners(clicks);
    }
    ~GridTest() override {
        // The recorder is a member of the fixture, so the bus has to let go of it before it is
        // destroyed.
        TARV::RemoveAllInterfaceListeners(clicks);
        ResourceCatalogue::Reset();
        ui_test::ResetUI();
        TARV::Reset();
        Time::Reset();
    }

    // Not called by the constructor, so a test can also send a fill to a grid that has no
    // templates yet.
    void InitGrid() {
        TARV::Emit(std::make_shared<UIGridInit_Message>(GridAddress, "TestCell", "TestPage", "TestDot"));
    }
    // Ids run upward without gaps: Items(6, 20) gives 20 to 25. No item gets a picture, so cells
    // show the preview template unless a test sets one.
    static std::vector<BaseDataEntity> Items(int count, int firstId = 1) {
        std::vector<BaseDataEntity> items;
        for (int i = 0; i < count; ++i) {
            BaseDataEntity e;
            e.Id = firstId + i;
            e.TemplateName = "TestPreview";
            items.push_back(e);
        }
        return items;
    }
    void Fill(std::vector<BaseDataEntity> items) {
        TARV::Emit(std::make_shared<UIGridFill_Message>(GridAddress, std::move(items)));
    }
    // An empty reference counts as not shown.
    static bool Shown(const Ref<SceneObject>& o) { return o && o->ActiveSelf(); }
    int LiveChildren(const SceneObject& parent) const { return parent.GetTransform().ChildCount(); }

    Scene scene;
    HeadlessLoop loop{scene};
    LogCapture log;
    TARVUIEntityGrid* grid = nullptr;
    ScrollSnap* snap = nullptr;
    SceneObject* dots = nullptr;
    ClickRecorder clicks;
};

// At six to a page, 13 items need three pages and so three dots. Six items fill exactly one page,
// and a single page gets no dot at all.
TEST_F(GridTest, ItemsFillPagesOfSixWithADotPerPageOnlyWhenThereAreSeveral) {
    InitGrid();
    Fill(Items(13));
    EXPECT_EQ(grid->PageCount(), 3);
    EXPECT_EQ(grid->DotCount(), 3);
    EXPECT_EQ(LiveChildren(*dots), 3);
    EXPECT_EQ(snap->PageCount(), 3);
    EXPECT_EQ(grid->Cells().size(), 13u);
    // A refill in the same frame counts none of the pages or dots it replaces.
    Fill(Items(6, 20));
    EXPECT_EQ(grid->PageCount(), 1);
    EXPECT_EQ(grid->DotCount(), 0);
    EXPECT_EQ(LiveChildren(*dots), 0);
    EXPECT_EQ(snap->PageCount(), 1);
    ASSERT_EQ(grid->Cells().size(), 6u);
    EXPECT_EQ(grid->Cells().begin()->first, 20);
    // The old selection, id 1, went with its cell, so the lowest id of the new fill takes over.
    EXPECT_EQ(grid->SelectedCell(), grid->Cells().at(20).Get());
    // The grid's first child is the content. Once the frame has ended it must hold just the new
    // page, with none of the three replaced ones left over.
    loop.Step();
    EXPECT_EQ(LiveChildren(grid->GetObject().GetTransform().GetChild(0)->GetObject()), 1);
}

TEST_F(GridTest, SelectionFollowsTheLowestIdClicksAndPageTurns) {
    InitGrid();
    Fill(Items(13));
    TARVUIEntityGridCell* first = grid->Cells().at(1).Get();
    EXPECT_EQ(grid->SelectedCell(), first);
    EXPECT_TRUE(Shown(first->OpenedSelection));
    // Id 9 is the ninth item, index 8, and 8 / 6 = 1, so selecting it also turns to the second
    // page.
    TARV::Emit(std::make_shared<UIGridSelectCell_Message>(GridAddress, 9));
    EXPECT_EQ(grid->CurrentPage(), 1);
    EXPECT_EQ(grid->SelectedCell(), grid->Cells().at(9).Get());
    EXPECT_FALSE(Shown(first->OpenedSelection));

    TARVUIEntityGridCell* third = grid->Cells().at(3).Get();
    // Press goes through the real button: the cell becomes the selection, the old one loses its
    // mark, and the click leaves on the bus with id 3.
    third->GetButton()->Press();
    EXPECT_EQ(grid->SelectedCell(), third);
    EXPECT_FALSE(Shown(grid->Cells().at(9)->OpenedSelection));
    EXPECT_EQ(clicks.Ids, std::vector<int>{3});
    EXPECT_EQ(third->Entity, CellAddress);
}

TEST_F(GridTest, OpeningListsNeverCloseAndPicturesReplacePreviews) {
    InitGrid();
    std::vector<BaseDataEntity> items = Items(8);
    // Only id 1 gets a picture, so it must have no preview, while id 2 keeps its own.
    items[0].ImageForCell = Texture::Create("Icon", 1, 1, {255, 255, 255, 255});
    Fill(items);
    auto message = std::make_shared<UIGridSetOpened_Message>(GridAddress, std::vector<int>{2, 5});
    // The single element adds to the list: 2, 5 and 7 are open and the other five of the eight
    // cells stay closed.
    message->OpenedElement = 7;
    TARV::Emit(message);
    for (const auto& [id, cell] : grid->Cells()) {
        const bool open = id == 2 || id == 5 || id == 7;
        EXPECT_EQ(Shown(cell->Opened), open) << id;
        EXPECT_EQ(Shown(cell->Closed), !open) << id;
    }
    TARVUIEntityGridCell* pictured = grid->Cells().at(1).Get();
    EXPECT_EQ(pictured->Preview(), nullptr);
    EXPECT_EQ(pictured->ObjectImage->RawTexture, items[0].ImageForCell);
    SceneObject* preview = grid->Cells().at(2)->Preview();
    ASSERT_NE(preview, nullptr);
    // The template adds no RotateAround, so finding one shows that the preview is set spinning
    // after it is built.
    EXPECT_NE(preview->GetComponent<RotateAround>(), nullptr);
    const Color clip = preview->GetComponent<MeshRenderer>()->PropertyBlock().GetColor(
        TARVUIEntityGridCell::CustomClipRectId());
    EXPECT_EQ(clip, grid->Mask());
    // The band of the centred page: (1080 - 1000) / 2 + 1 on both sides.
    EXPECT_EQ(grid->Mask(), Color(41, 0, 1039, 1920));
}

TEST_F(GridTest, EmptyFillsBadPageSizesUnknownAndRepeatedIdsAreHandled) {
    // No init message has been sent yet, so the fill is refused with one log line and builds
    // nothing.
    Fill(Items(3));
    EXPECT_EQ(log.Count("Grid needed to be initialized first by TARV Event UIGridInit: Shop"), 1);
    EXPECT_TRUE(grid->Cells().empty());

    InitGrid();
    // After the init an empty list is valid input: it gives no pages, no dots and a null
    // selection.
    Fill({});
    EXPECT_EQ(grid->PageCount(), 0);
    EXPECT_EQ(grid->DotCount(), 0);
    EXPECT_EQ(grid->SelectedCell(), nullptr);

    // A page size of zero is refused with the same message as a missing init, so the count goes
    // from 1 to 2.
    grid->MaxElementsOnPage = 0;
    Fill(Items(3));
    EXPECT_EQ(log.Count("Grid needed to be initialized first"), 2);
    EXPECT_TRUE(grid->Cells().empty());
    grid->MaxElementsOnPage = 6;

    std::vector<BaseDataEntity> items = Items(3);
    // This repeats id 2. Four items therefore give three cells and one log line, and the rest of
    // the fill still goes through.
    items.push_back(items[1]);
    Fill(items);
    EXPECT_EQ(grid->Cells().size(), 3u);
    EXPECT_EQ(log.Count("already in the grid"), 1);
    // An unknown id is logged and leaves the selection where the fill put it, on the lowest id.
    TARV::Emit(std::make_shared<UIGridSelectCell_Message>(GridAddress, 99));
    EXPECT_EQ(grid->SelectedCell(), grid->Cells().at(1).Get());
    EXPECT_EQ(log.Count("no cell with id 99"), 1);

    // Clearing drops the selection too.
    grid->Clear();
    EXPECT_EQ(grid->SelectedCell(), nullptr);
}

}  // namespace
