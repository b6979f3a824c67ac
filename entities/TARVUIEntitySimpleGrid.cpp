#include "entities/TARVUIEntitySimpleGrid.h"

#include "entities/TARVUIEntityGrid.h"
#include "messages/EntityMessages.h"
#include "messages/WidgetInputMessages.h"
#include "platform/scene/Scene.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIImage.h"

using namespace Assets::Scripts::Interfaces;

namespace Assets::Scripts::Entities::UI::Components {

void TARVUIEntitySimpleGridCell::InstantiateObject(const std::string& name) {
    if (SceneObject* preview = InstantiatePreview(
            GetScene(), name, ObjectParent ? ObjectParent->GetTransform() : GetTransform())) {
        _instancedObject = preview;
    }
}

void TARVUIEntitySimpleGridCell::SetSprite(std::shared_ptr<const Sprite> sprite) {
    if (UIImage* image = ObjectImage.Get()) {
        image->ImageSprite = std::move(sprite);
    }
}

void TARVUIEntitySimpleGrid::GetInterfaceListeners(TARVListenerTable& table) {
    TARVUIEntity::GetInterfaceListeners(table);
    table.Add<IUISimpleGridInit, IUISimpleGridFill>(this);
}

void TARVUIEntitySimpleGrid::I_UISimpleGridInit(const TARVPayload& data) {
    if (auto* message = Addressed<UISimpleGridInit_Message>(data)) {
        // An unknown template is stored as an empty string, which turns later fills into no-ops;
        // cells already shown stay.
        _cellTemplate =
            ResourceCatalogue::HasTemplate(message->CellTemplate) ? message->CellTemplate : std::string();
    }
}

void TARVUIEntitySimpleGrid::Clear() {
    for (const Ref<TARVUIEntitySimpleGridCell>& cell : _cells) {
        if (cell) {
            SceneObject& object = cell->GetObject();
            // Detaching first takes the old cell out of this row's hierarchy before the new ones
            // are added, whenever the destruction itself takes effect.
            object.GetTransform().SetParent(nullptr, false);
            GetScene().Destroy(object);
        }
    }
    _cells.clear();
}

void TARVUIEntitySimpleGrid::I_UISimpleGridFill(const TARVPayload& data) {
    auto* message = Addressed<UISimpleGridFill_Message>(data);
    if (!message || _cellTemplate.empty()) {
        return;
    }
    Clear();
    for (const std::string& name : message->ObjectNames) {
        SceneObject* object = GetScene().Instantiate(_cellTemplate, &GetTransform());
        auto* cell = object ? object->GetComponent<TARVUIEntitySimpleGridCell>() : nullptr;
        if (!cell) {
            continue;
        }
        // The cell is recorded before its preview is created, so a cell whose preview fails is
        // still removed by the next Clear.
        _cells.emplace_back(cell);
        cell->InstantiateObject(name);
    }
}

void TARVUIScrollEntity::AfterBaseInit() {
    TARVUIEntity::AfterBaseInit();
    ScrollRect* scroll = GetObject().GetComponent<ScrollRect>();
    // Initialising again with the same ScrollRect must not add a second listener, or each move
    // would be emitted twice.
    if (!scroll || _ownScroll == scroll) {
        return;
    }
    _ownScroll = scroll;
    // The listener holds a Ref instead of a bare this, and checks it before use, because the
    // ScrollRect may outlive this entity.
    Ref<TARVUIScrollEntity> self = this;
    scroll->OnValueChanged.AddListener([self](Vector2 position) {
        if (self) {
            TARV::Emit(TARV::Events::ScrollUpdate,
                       std::make_shared<ScrollUpdate_Message>(position, self->CustomData->CustomId));
        }
    });
}

}  // namespace Assets::Scripts::Entities::UI::Components
