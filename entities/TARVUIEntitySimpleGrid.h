#pragma once

#include <string>
#include <vector>

#include "entities/TARVUIEntity.h"

class UIImage;
struct Sprite;

namespace Assets::Scripts::Entities::UI::Components {

// One 3D preview (or a picture) in a simple grid's row.
class TARVUIEntitySimpleGridCell : public TARVUIEntity {
public:
    Ref<SceneObject> ObjectParent;
    Ref<UIImage> ObjectImage;

    void InstantiateObject(const std::string& name);
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    SceneObject* Preview() const { return _instancedObject.Get(); }

private:
    Ref<SceneObject> _instancedObject;
};

// A row of 3D previews by template name; every fill replaces the row.
class TARVUIEntitySimpleGrid : public TARVUIEntity,
                               public Assets::Scripts::Interfaces::IUISimpleGridInit,
                               public Assets::Scripts::Interfaces::IUISimpleGridFill {
public:
    void I_UISimpleGridInit(const TARVPayload& data) override;
    void I_UISimpleGridFill(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;
    const std::vector<Ref<TARVUIEntitySimpleGridCell>>& Cells() const { return _cells; }

private:
    void Clear();

    std::string _cellTemplate;
    std::vector<Ref<TARVUIEntitySimpleGridCell>> _cells;
};

// Reports every move of its scroll view's content on the bus (ScrollUpdate, ScrollId = its id).
class TARVUIScrollEntity : public TARVUIEntity {
public:
    void AfterBaseInit() override;

private:
    Ref<ScrollRect> _ownScroll;
};

}  // namespace Assets::Scripts::Entities::UI::Components
