#pragma once

#include <map>
#include <string>
#include <vector>

#include "entities/TARVUIEntityButton.h"
#include "platform/core/Color.h"

class RawImage;
class Texture;
class ScrollRect;
class ScrollSnap;
class RectTransform;
struct BaseDataEntity;

namespace Assets::Scripts::Entities::UI::Components {

// One catalogue item of a grid: a button with opened / closed looks, selection marks, and a picture
// or a spinning 3D preview clipped to the page band.
class TARVUIEntityGridCell : public TARVUIEntityButton {
public:
    Ref<SceneObject> Opened;
    Ref<SceneObject> Closed;
    Ref<SceneObject> ObjectPivot;
    Ref<SceneObject> OpenedSelection;
    Ref<SceneObject> ClosedSelection;
    Ref<RawImage> ObjectImage;

    void AfterBaseInit() override;
    void SetOpened(bool opened);
    void SetSelected(bool selected);
    void InstantiateSprite(const std::shared_ptr<::Texture>& texture);
    // mask: x min, y min, x max, y max in screen pixels, handed to the preview's renderers.
    void InstantiateObject(const std::string& templateName, const Color& mask);
    SceneObject* Preview() const { return _instancedObject.Get(); }

    static int CustomClipRectId() { return _customClipRectId; }

private:
    Ref<SceneObject> _instancedObject;
    static inline int _customClipRectId = -1;
};

// Items on horizontally swiped pages with dots, driven by messages: UIGridInit names the page,
// cell and dot templates, UIGridFill replaces every page, cell and dot, UIGridSetOpened opens cells,
// UIGridSelectCell selects one and turns to its page, UIGridScrollEnabled locks the swiping.
class TARVUIEntityGrid : public TARVUIEntity,
                         public Assets::Scripts::Interfaces::IUIGridInit,
                         public Assets::Scripts::Interfaces::IUIGridFill,
                         public Assets::Scripts::Interfaces::IUIGridSetOpened,
                         public Assets::Scripts::Interfaces::IUIGridSelectCell,
                         public Assets::Scripts::Interfaces::IUIGridScrollEnabled {
public:
    std::string PageTemplate;
    std::string CellTemplate;
    std::string DotTemplate;
    int MaxElementsOnPage = 6;
    TARV::Entity CellsEvent = TARV::Entity::UIButtonControll;
    std::string CellsStringEvent;

    void AfterBaseInit() override;
    void I_UIGridInit(const TARVPayload& data) override;
    void I_UIGridFill(const TARVPayload& data) override;
    void I_UIGridSetOpened(const TARVPayload& data) override;
    void I_UIGridSelectCell(const TARVPayload& data) override;
    void I_UIGridScrollEnabled(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

    void Clear();
    void AddElements(const std::vector<BaseDataEntity>& elements);
    void SelectNewGridCell(int id);

    const std::map<int, Ref<TARVUIEntityGridCell>>& Cells() const { return _cells; }
    int PageCount() const { return static_cast<int>(_pages.size()); }
    int DotCount() const { return static_cast<int>(_dots.size()); }
    TARVUIEntityGridCell* SelectedCell() const { return _lastClickedCell.Get(); }
    int CurrentPage() const;
    Color Mask() const { return _mask; }

private:
    bool Refuse(const char* why);

    Ref<ScrollSnap> _scrollSnapRect;
    Ref<SceneObject> _content;
    std::map<int, Ref<TARVUIEntityGridCell>> _cells;
    std::vector<Ref<SceneObject>> _pages;
    std::vector<Ref<SceneObject>> _dots;
    Ref<TARVUIEntityGridCell> _lastClickedCell;
    Ref<RectTransform> rectTransform;
    Color _mask;
};

// Turns its object by Direction × Speed degrees per second about its own axes.
class RotateAround : public Component {
public:
    float Speed = 20;
    Vector3 Direction = Vector3::Up();

protected:
    void Update() override;
};

// A 3D preview of templateName under parent, as the grids show one: at the parent's origin,
// spinning about the vertical, its body (if any) held out of the physics. Null if there is no such
// template.
SceneObject* InstantiatePreview(Scene& scene, const std::string& templateName, Transform& parent);

}  // namespace Assets::Scripts::Entities::UI::Components
