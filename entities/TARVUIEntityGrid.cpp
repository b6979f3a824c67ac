#include "entities/TARVUIEntityGrid.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "bus/LogSystem.h"
#include "messages/BaseDataEntity.h"
#include "messages/EntityMessages.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/UIImage.h"

using namespace Assets::Scripts::Interfaces;

namespace Assets::Scripts::Entities::UI::Components {

namespace {

void Show(const Ref<SceneObject>& object, bool show) {
    if (SceneObject* o = object.Get()) {
        o->SetActive(show);
    }
}

// Out of the tree at once, destroyed at the end of the frame: a refill in the same frame must
// not count it.
void DetachAndDestroy(SceneObject& object) {
    object.GetTransform().SetParent(nullptr, false);
    object.SetActive(false);
    object.GetScene().Destroy(object);
}

}  // namespace

void TARVUIEntityGridCell::AfterBaseInit() {
    TARVUIEntityButton::AfterBaseInit();
    // Initialisation puts the cell back to unselected and closed, so any selection or opening has
    // to come after Init.
    SetSelected(false);
    SetOpened(false);
    if (_customClipRectId == -1) {
        _customClipRectId = Material::PropertyToID("_CustomClipRect");
    }
}

void TARVUIEntityGridCell::SetOpened(bool opened) {
    Show(Opened, opened);
    Show(Closed, !opened);
}

void TARVUIEntityGridCell::SetSelected(bool selected) {
    // Both marks switch together, so the selection stays visible whichever look the cell has now
    // or is given later.
    Show(OpenedSelection, selected);
    Show(ClosedSelection, selected);
}

void TARVUIEntityGridCell::InstantiateSprite(const std::shared_ptr<::Texture>& texture) {
    if (RawImage* image = ObjectImage.Get()) {
        image->RawTexture = texture;
    }
}

void TARVUIEntityGridCell::InstantiateObject(const std::string& templateName, const Color& mask) {
    if (_instancedObject) {
        return;
    }
    SceneObject* preview = InstantiatePreview(GetScene(), templateName,
                                              ObjectPivot ? ObjectPivot->GetTransform() : GetTransform());
    if (!preview) {
        return;
    }
    _instancedObject = preview;
    if (_customClipRectId == -1) {
        _customClipRectId = Material::PropertyToID("_CustomClipRect");
    }
    for (MeshRenderer* renderer : preview->GetComponentsInChildren<MeshRenderer>(true)) {
        MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        // The four numbers of the clip rectangle travel in a colour slot.
        block.SetColor(_customClipRectId, mask);
        renderer->SetPropertyBlock(block);
    }
}

SceneObject* InstantiatePreview(Scene& scene, const std::string& templateName, Transform& parent) {
    SceneObject* preview = scene.Instantiate(templateName, &parent);
    if (!preview) {
        return nullptr;
    }
    if (auto* body = preview->GetComponent<Rigidbody>()) {
        body->IsKinematic = true;
        body->UseGravity = false;
    }
    preview->GetTransform().SetLocalPosition(Vector3::Zero());
    auto& spin = preview->AddComponent<RotateAround>();
    spin.Direction = Vector3::Up();
    spin.Speed = 20;
    return preview;
}

void TARVUIEntityGrid::GetInterfaceListeners(TARVListenerTable& table) {
    TARVUIEntity::GetInterfaceListeners(table);
    table.Add<IUIGridInit, IUIGridFill, IUIGridSetOpened, IUIGridSelectCell, IUIGridScrollEnabled>(this);
}

void TARVUIEntityGrid::AfterBaseInit() {
    TARVUIEntity::AfterBaseInit();
    TARV::Entity named{};
    // An empty or unknown name keeps the CellsEvent already set.
    if (!CellsStringEvent.empty() && TARV::TryParse(CellsStringEvent, named)) {
        CellsEvent = named;
    }
    _scrollSnapRect = GetObject().GetComponent<ScrollSnap>();
    // Replaces the scroll view the base looked up among the parents with the one on the grid's own
    // object, so this must follow the base call.
    _scrollRect = GetObject().GetComponent<ScrollRect>();
    _content = GetTransform().ChildCount() > 0 ? &GetTransform().GetChild(0)->GetObject() : nullptr;
    _cells.clear();
    _pages.clear();
    _dots.clear();
    rectTransform = GetObject().GetComponent<RectTransform>();
}

void TARVUIEntityGrid::I_UIGridInit(const TARVPayload& data) {
    auto* message = Addressed<UIGridInit_Message>(data);
    if (!message) {
        return;
    }
    // An unknown template becomes an empty name, which I_UIGridFill later takes as a grid that is
    // not set up.
    auto load = [](const std::string& name) {
        return ResourceCatalogue::HasTemplate(name) ? name : std::string();
    };
    CellTemplate = load(message->CellTemplateName);
    PageTemplate = load(message->PageTemplateName);
    DotTemplate = load(message->DotTemplateName);
    // The clip band: the centred page's width on screen.
    float w = 0;
    if (!PageTemplate.empty()) {
        // The page width is known only from an instance, so one is created just to be measured. It
        // is destroyed at once rather than at the end of the frame, so it never stays among the
        // real pages.
        SceneObject* probe =
            GetScene().Instantiate(PageTemplate, _content ? &_content->GetTransform() : &GetTransform());
        if (probe) {
            if (auto* rect = probe->GetComponent<RectTransform>()) {
                w = rect->LocalRect().width;
            }
            GetScene().DestroyImmediate(*probe);
        }
    }
    const Canvas* canvas = GetObject().GetComponentInParent<Canvas>();
    const float k = canvas ? canvas->ScaleFactor() : 1;
    const float s = static_cast<float>(Camera::ScreenWidth());
    const float hs = static_cast<float>(Camera::ScreenHeight());
    // Centres the page on the screen and moves each edge in by one pixel. With a 1920 pixel
    // screen, a page 800 wide and scale 1.5, the page covers 1200 pixels, so the band runs from
    // 361 to 1559. The band keeps the full screen height and is not recomputed until the next init
    // message.
    const float left = (s - w * k) * 0.5f + 1;
    _mask = Color(left, 0, s - left, hs);
}

bool TARVUIEntityGrid::Refuse(const char* why) {
    (void)why;
    LogSystem::Log("Grid needed to be initialized first by TARV Event UIGridInit: " + GetObject().Name,
                   LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
    return false;
}

void TARVUIEntityGrid::I_UIGridFill(const TARVPayload& data) {
    auto* message = Addressed<UIGridFill_Message>(data);
    if (!message) {
        return;
    }
    if (PageTemplate.empty() || CellTemplate.empty() || DotTemplate.empty()) {
        Refuse("templates");
        return;
    }
    // Pages of no cells cannot hold anything: refused like a grid that was never set up.
    if (MaxElementsOnPage <= 0) {
        Refuse("MaxElementsOnPage");
        return;
    }
    Clear();
    AddElements(message->Elements);
}

void TARVUIEntityGrid::Clear() {
    // Detaches everything now but destroys it at the end of the frame, so old objects live on for
    // a moment after the lists are emptied.
    for (const Ref<SceneObject>& dot : _dots) {
        if (dot) {
            DetachAndDestroy(*dot);
        }
    }
    _dots.clear();
    for (auto& [id, cell] : _cells) {
        if (!cell) {
            continue;
        }
        // The click listeners capture this grid and its cells, so they are dropped before the
        // delayed destruction. A cell that has not cached its button has the widget looked up
        // directly.
        if (Button* button = cell->GetButton()) {
            button->OnClick.RemoveAllListeners();
        } else if (auto* widget = cell->GetObject().GetComponent<Button>()) {
            widget->OnClick.RemoveAllListeners();
        }
        // Until the frame ends the old cell still exists; unsubscribing keeps it from answering
        // messages meant for its replacement.
        cell->Unsubscribe();
        DetachAndDestroy(cell->GetObject());
    }
    _cells.clear();
    for (const Ref<SceneObject>& page : _pages) {
        if (page) {
            DetachAndDestroy(*page);
        }
    }
    _pages.clear();
    // With no selected cell, the next AddElements picks one again.
    _lastClickedCell = nullptr;
    if (_scrollSnapRect) {
        _scrollSnapRect->Init();
    }
}

// Appends to the existing pages, whereas the fill message clears first. A direct caller must make
// sure that the templates are set and that MaxElementsOnPage is above zero, because it is used as
// a divisor.
void TARVUIEntityGrid::AddElements(const std::vector<BaseDataEntity>& elements) {
    Transform* content = _content ? &_content->GetTransform() : &GetTransform();
    // Unique ids only: they key the cells.
    std::vector<const BaseDataEntity*> accepted;
    std::set<int> seen;
    for (const auto& [id, cell] : _cells) {
        seen.insert(id);
    }
    for (const BaseDataEntity& e : elements) {
        // The first entry with an id wins, whether it is already in the grid or came earlier in
        // this list.
        if (!seen.insert(e.Id).second) {
            LogSystem::Log("Grid " + GetObject().Name + ": item id " + std::to_string(e.Id) +
                               " is already in the grid; the repeat is left out",
                           LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
            continue;
        }
        accepted.push_back(&e);
    }
    int a = 0;
    for (const Ref<SceneObject>& page : _pages) {
        // Each child of a page counts as a cell, so the page template must have no children of its
        // own.
        a += page ? page->GetTransform().ChildCount() : 0;
    }
    const int total = a + static_cast<int>(accepted.size());
    // Rounds up to whole pages: 13 cells at 6 per page give (13 + 5) / 6 = 3, and no cells give 0.
    const int needed = (total + MaxElementsOnPage - 1) / MaxElementsOnPage;
    SceneObject* indicatorObject = _scrollSnapRect ? _scrollSnapRect->PageIndicatorContainer.Get() : nullptr;
    Transform* indicator = indicatorObject ? &indicatorObject->GetTransform() : nullptr;
    while (static_cast<int>(_pages.size()) < needed) {
        SceneObject* page = GetScene().Instantiate(PageTemplate, content);
        if (!page) {
            return;
        }
        _pages.emplace_back(page);
        // A grid that fits on one page gets no dots.
        if (needed > 1 && indicator) {
            if (SceneObject* dot = GetScene().Instantiate(DotTemplate, indicator)) {
                _dots.emplace_back(dot);
            }
        }
    }
    // Numbering goes on from the cells already present, so a part-filled last page is completed
    // first. With 4 cells and 6 per page, the first two new ones go to page 0 and the third, at
    // position 6, opens page 1.
    int p = a;
    for (const BaseDataEntity* e : accepted) {
        SceneObject* pageObject = _pages[static_cast<std::size_t>(p / MaxElementsOnPage)].Get();
        // The position advances before the cell is created, so a cell that fails leaves its slot
        // unused and does not shift those after it.
        ++p;
        SceneObject* cellObject =
            pageObject ? GetScene().Instantiate(CellTemplate, &pageObject->GetTransform()) : nullptr;
        auto* cell = cellObject ? cellObject->GetComponent<TARVUIEntityGridCell>() : nullptr;
        if (!cell) {
            continue;
        }
        // The picture takes precedence; the 3D template is used only for an entity without one.
        if (e->ImageForCell) {
            cell->InstantiateSprite(e->ImageForCell);
        } else {
            cell->InstantiateObject(e->TemplateName, _mask);
        }
        cell->Entity = CellsEvent;
        cell->StringEntity = TARV::Name(CellsEvent);
        // The id travels as the cell's CustomData, which is how a listener of its button event
        // learns which item was clicked.
        cell->CustomData = std::make_shared<EntityCustomData>(e->Id);
        if (auto* button = cellObject->GetComponent<Button>()) {
            // The id is copied because e points into the caller's list, which may be gone by the
            // time of a click.
            const int id = e->Id;
            button->OnClick.AddListener([this, id] { SelectNewGridCell(id); });
        }
        cell->Init();
        _cells[e->Id] = cell;
    }
    if (_scrollSnapRect) {
        _scrollSnapRect->Init();
    }
    // Selects the lowest id, not the first in the list: ids 7, 3, 5 select 3. This only sets the
    // marks and sends no button event. An existing selection is kept when more elements are added.
    if (!_lastClickedCell && !_cells.empty()) {
        SelectNewGridCell(_cells.begin()->first);
    }
}

void TARVUIEntityGrid::SelectNewGridCell(int id) {
    auto found = _cells.find(id);
    if (found == _cells.end() || !found->second) {
        LogSystem::Log("Grid " + GetObject().Name + ": no cell with id " + std::to_string(id),
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    // The old mark is cleared before the new one is set; in the other order, selecting the same
    // cell again would leave it unmarked.
    if (TARVUIEntityGridCell* previous = _lastClickedCell.Get()) {
        previous->SetSelected(false);
    }
    _lastClickedCell = found->second;
    found->second->SetSelected(true);
}

// Only opens cells. Ids that are not listed keep their look, and a cell is closed again when a
// refill creates it anew.
void TARVUIEntityGrid::I_UIGridSetOpened(const TARVPayload& data) {
    auto* message = Addressed<UIGridSetOpened_Message>(data);
    if (!message) {
        return;
    }
    auto open = [this](int id) {
        auto found = _cells.find(id);
        if (found == _cells.end() || !found->second) {
            LogSystem::Log(
                "Grid " + GetObject().Name + ": no cell with id " + std::to_string(id) + " to open",
                LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
            return;
        }
        found->second->SetOpened(true);
    };
    for (int id : message->OpenedElementsId) {
        open(id);
    }
    // The value -1 means that no single element was given.
    if (message->OpenedElement != -1) {
        open(message->OpenedElement);
    }
}

void TARVUIEntityGrid::I_UIGridSelectCell(const TARVPayload& data) {
    auto* message = Addressed<UIGridSelectCell_Message>(data);
    if (!message) {
        return;
    }
    auto found = _cells.find(message->CellId);
    if (found == _cells.end()) {
        LogSystem::Log("Grid " + GetObject().Name + ": no cell with id " + std::to_string(message->CellId),
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    SelectNewGridCell(message->CellId);
    // The page follows from the cell's rank by ascending id, which matches the order of filling
    // when elements arrive with ascending ids. At 6 per page, the eighth lowest id has rank 7 and
    // turns to page 1.
    const int q = static_cast<int>(std::distance(_cells.begin(), found));
    if (_scrollSnapRect && MaxElementsOnPage > 0) {
        _scrollSnapRect->SetPage(q / MaxElementsOnPage);
    }
}

void TARVUIEntityGrid::I_UIGridScrollEnabled(const TARVPayload& data) {
    auto* message = Addressed<UIGridScrollEnabled_Message>(data);
    if (message && _scrollRect) {
        _scrollRect->SetEnabled(message->Enabled);
    }
}

int TARVUIEntityGrid::CurrentPage() const {
    return _scrollSnapRect ? _scrollSnapRect->CurrentPage() : 0;
}

void RotateAround::Update() {
    // Scaling by the frame time keeps the speed independent of the frame rate: at speed 20, a
    // frame of 0.05 seconds turns by 1 degree. The length of Direction scales the angle too, so it
    // should be a unit vector for Speed to hold as given.
    GetTransform().Rotate(Direction * (Time::DeltaTime() * Speed));
}

}  // namespace Assets::Scripts::Entities::UI::Components
