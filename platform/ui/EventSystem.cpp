/*
 * Turns each frame's input into handler calls on scene objects. ProcessFrame routes the primary
 * pointer, then the further touches, then the keys. Both kinds of pointer go through RoutePointer,
 * which carries a gesture from press to release in a PointerEventData kept between frames. Raycast
 * picks the target, FindHandler walks up from it to an object that can respond, and Execute calls
 * that object's handlers. The state is global and handlers may change it or the scene while they
 * run, so lists are copied and references read again around the calls.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include <utility>
#include <vector>

#include "platform/core/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ModalScope.h"
#include "platform/ui/UIRenderer.h"

namespace {

struct Registration {
    int Handle;
    EventSystem::HitTest Test;
};

std::vector<Registration>& Tests() {
    static std::vector<Registration>* tests = new std::vector<Registration>();
    return *tests;
}

int gNextHandle = 1;
PointerEventData gPointer;
Ref<Selectable> gSelected;
// The selectable under the mouse.
Ref<Selectable> gHovered;
// Objects a shortcut key pressed, per key, to release them with the key.
std::vector<Ref<SceneObject>> gKeyPressed[static_cast<int>(Input::Key::Count)];

// Gathers the handlers into a list of their own, so the calls made later do not run inside a loop
// over the object's components. Disabled components and those awaiting destruction do not count,
// so an object with no others is treated as having no handler.
template <class I>
std::vector<I*> Handlers(SceneObject& object) {
    std::vector<I*> found;
    for (const auto& component : object.Components()) {
        if (auto* handler = dynamic_cast<I*>(component.get());
            handler && component->IsEnabled() && !component->IsPendingDestroy()) {
            found.push_back(handler);
        }
    }
    return found;
}

// The nearest object from start up through its parents that has an I handler.
template <class I>
SceneObject* FindHandler(SceneObject* start) {
    for (SceneObject* object = start; object;) {
        // An inactive object or one without a live handler is passed over, but the walk goes on to
        // its parents.
        if (object->ActiveInHierarchy() && !Handlers<I>(*object).empty()) {
            return object;
        }
        Transform* parent = object->GetTransform().Parent();
        object = parent ? &parent->GetObject() : nullptr;
    }
    return nullptr;
}

// Does nothing for a null or inactive object, so callers can pass the result of a lookup or of
// Ref::Get unchecked.
template <class I, class F>
void Execute(SceneObject* object, F call) {
    if (!object || !object->ActiveInHierarchy()) {
        return;
    }
    for (I* handler : Handlers<I>(*object)) {
        call(*handler);
    }
}

// The interactable selectable at or above the topmost target under the point.
Selectable* SelectableAt(const Vector2& position) {
    for (SceneObject* at = EventSystem::Raycast(position); at;) {
        // A selectable that is not interactable does not end the search; one further up may still
        // be returned.
        if (auto* s = at->GetComponent<Selectable>(); s && s->IsActiveAndEnabled() && s->IsInteractable()) {
            return s;
        }
        Transform* parent = at->GetTransform().Parent();
        at = parent ? &parent->GetObject() : nullptr;
    }
    return nullptr;
}

void UpdateHover(const Vector2& position) {
    Selectable* over = SelectableAt(position);
    if (gHovered.Get() == over) {
        return;
    }
    if (Selectable* was = gHovered.Get()) {
        was->SetHovered(false);
    }
    gHovered = over;
    if (over) {
        over->SetHovered(true);
    }
}

// The further touches' routing, by touch id, from their press to their release.
struct TouchRoute {
    int Id;
    PointerEventData Data;
};
std::vector<TouchRoute> gTouches;

// Whether a pointer other than this one holds the object as its press or its drag.
bool HeldByAnother(const PointerEventData& data, SceneObject* object) {
    if (!object) {
        return false;
    }
    const auto holds = [&](const PointerEventData& other) {
        // Compared by id and not by address, because a touch is routed on a copy of its entry in
        // gTouches and would otherwise be taken for another pointer.
        return other.PointerId != data.PointerId &&
               (other.PointerPress.Get() == object || other.PointerDrag.Get() == object);
    };
    return holds(gPointer) ||
           std::any_of(gTouches.begin(), gTouches.end(), [&](const TouchRoute& t) { return holds(t.Data); });
}

// Press, drag and release are handled in that order and may all happen in one call, so a tap that
// begins and ends within a frame still gets its down, up and click.
void RoutePointer(PointerEventData& data, const Vector2& position, bool pressed, bool held, bool released) {
    data.Delta = position - data.Position;
    data.Position = position;
    if (pressed) {
        // The jump from where the pointer last was to the new press is not movement of this
        // gesture.
        data.Delta = Vector2();
        data.PressPosition = position;
        data.Dragging = false;
        data.EligibleForClick = true;
        SceneObject* hit = EventSystem::Raycast(position);
        data.RawPointerPress = hit;
        data.PointerEnter = hit;
        SceneObject* press = FindHandler<IPointerDownHandler>(hit);
        // A down handler anywhere up the chain wins over a nearer object that only takes clicks;
        // this second search lets click-only objects be pressed when there is none.
        if (!press) {
            press = FindHandler<IPointerClickHandler>(hit);
        }
        SceneObject* drag = FindHandler<IDragHandler>(hit);
        // A widget follows one finger at a time: a second one on it is not routed there.
        if (HeldByAnother(data, press)) {
            press = nullptr;
        }
        if (HeldByAnother(data, drag)) {
            drag = nullptr;
        }
        data.PointerPress = press;
        data.PointerDrag = drag;
        // Touching anything else takes the keyboard focus away.
        if (gSelected && (!press || &gSelected->GetObject() != press)) {
            EventSystem::SetSelected(nullptr);
        }
        Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    }
    // The release frame counts as well, so a last movement arriving with it is still delivered.
    // Without a drag handler this block is skipped, and a press that wanders off and comes back
    // can still click.
    if ((held || released) && data.PointerDrag) {
        SceneObject* drag = data.PointerDrag.Get();
        // Measured from the press, not from the last frame, so slow movement adds up: from (100,
        // 100) to (106, 108) is exactly 10 pixels, which starts the drag and gives up the click.
        if (!data.Dragging && Vector2::Distance(position, data.PressPosition) >= EventSystem::DragThreshold) {
            data.Dragging = true;
            data.EligibleForClick = false;
            Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        }
        // A finger resting in mid-drag sends no OnDrag; the frame that begins the drag sends
        // OnBeginDrag first and then OnDrag.
        if (data.Dragging && data.Delta.SqrMagnitude() > 0) {
            Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
        }
    }
    if (released) {
        SceneObject* press = data.PointerPress.Get();
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        // Cast again after OnPointerUp, so the click is judged against the UI as that handler left
        // it.
        SceneObject* hit = EventSystem::Raycast(position);
        SceneObject* clickUnder = FindHandler<IPointerClickHandler>(hit);
        if (press && clickUnder == press && data.EligibleForClick) {
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        }
        if (data.Dragging) {
            Execute<IEndDragHandler>(data.PointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        }
        // Letting go of the objects frees them for other pointers, since HeldByAnother looks at
        // these fields. Position stays, as the next Delta is taken from it.
        data.PointerPress = nullptr;
        data.RawPointerPress = nullptr;
        data.PointerDrag = nullptr;
        data.Dragging = false;
    }
}

void ProcessPointer() {
    const Vector2 position = Input::PointerPosition();
    // The hover follows the mouse, and lets go of a widget that went away under it.
    if (position != gPointer.Position || (gHovered && !gHovered->IsActiveAndEnabled())) {
        // Has to come before RoutePointer, which overwrites the position compared above.
        UpdateHover(position);
    }
    RoutePointer(gPointer, position, Input::PointerPressedThisFrame(), Input::PointerHeld(),
                 Input::PointerReleasedThisFrame());
}

void ProcessTouches() {
    // A routed touch the backend no longer reports is let go where it was last seen.
    for (std::size_t i = 0; i < gTouches.size();) {
        bool reported = false;
        for (int t = 0; t < Input::ExtraTouchCount(); ++t) {
            reported = reported || Input::ExtraTouch(t).Id == gTouches[i].Id;
        }
        if (reported) {
            ++i;
            continue;
        }
        // Taken out first: the handlers may start new routes.
        PointerEventData data = gTouches[i].Data;
        // i is not advanced here, because the erase moves the next route into this slot.
        gTouches.erase(gTouches.begin() + static_cast<std::ptrdiff_t>(i));
        // With the position unchanged Delta is zero, so no OnDrag is sent, but the up, a click if
        // still eligible, and the end of a drag are.
        RoutePointer(data, data.Position, false, false, true);
    }
    for (int t = 0; t < Input::ExtraTouchCount(); ++t) {
        const Input::Touch touch = Input::ExtraTouch(t);
        auto route = std::find_if(gTouches.begin(), gTouches.end(),
                                  [&](const TouchRoute& r) { return r.Id == touch.Id; });
        if (route == gTouches.end()) {
            // A touch whose press was not routed here, such as one still down after Reset, is
            // ignored until it is pressed anew.
            if (!touch.PressedThisFrame) {
                continue;
            }
            TouchRoute fresh{touch.Id, PointerEventData()};
            fresh.Data.PointerId = touch.Id;
            fresh.Data.Position = touch.Position;
            // Stored before routing, so the lookup afterwards finds an entry to write the result
            // to.
            gTouches.push_back(fresh);
            route = gTouches.end() - 1;
        }
        // Routed on a copy: a handler may add or end other touches' routes.
        PointerEventData data = route->Data;
        RoutePointer(data, touch.Position, touch.PressedThisFrame, touch.Held, touch.ReleasedThisFrame);
        route = std::find_if(gTouches.begin(), gTouches.end(),
                             [&](const TouchRoute& r) { return r.Id == touch.Id; });
        // A handler dropped the route, for instance through Reset, so the copy must not bring it
        // back.
        if (route == gTouches.end()) {
            continue;
        }
        if (touch.ReleasedThisFrame && !touch.Held) {
            gTouches.erase(route);
        } else {
            route->Data = data;
        }
    }
}

// The selectables the keys can reach: every shown one, or only those of the open modal.
std::vector<Selectable*> ShownSelectables() {
    std::vector<Selectable*> found;
    const ModalScope* modal = ModalScope::Top();
    // This order is also the Tab order: canvases by SortingOrder, then each canvas's selectables
    // as the child search returns them.
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
        for (Selectable* s : canvas->GetObject().GetComponentsInChildren<Selectable>()) {
            if (s->IsActiveAndEnabled() && s->IsInteractable() &&
                (!modal || modal->Contains(s->GetObject()))) {
                found.push_back(s);
            }
        }
    }
    return found;
}

void ProcessKeys() {
    // Stands in for a pointer at the mouse's position. PointerId stays 0, the same as the primary
    // pointer's, and PointerPress is set again before each object's calls.
    PointerEventData keyData;
    keyData.Position = keyData.PressPosition = Input::PointerPosition();
    keyData.EligibleForClick = true;
    for (int k = 0; k < static_cast<int>(Input::Key::Count); ++k) {
        const auto key = static_cast<Input::Key>(k);
        if (Input::KeyPressedThisFrame(key)) {
            for (Selectable* s : ShownSelectables()) {
                if (s->HasShortcut && s->Shortcut == key) {
                    // Remembered so that the release reaches the same object even if its shortcut
                    // changes or a dialog opens in between.
                    gKeyPressed[k].push_back(s->GetObject());
                    keyData.PointerPress = s->GetObject();
                    Execute<IPointerDownHandler>(&s->GetObject(),
                                                 [&](IPointerDownHandler& h) { h.OnPointerDown(keyData); });
                }
            }
        }
        if (Input::KeyReleasedThisFrame(key)) {
            // Taken out before the calls, so a handler that runs Reset does not clear the list
            // being walked.
            std::vector<Ref<SceneObject>> pressed = std::move(gKeyPressed[k]);
            gKeyPressed[k].clear();
            for (const Ref<SceneObject>& object : pressed) {
                keyData.PointerPress = object;
                Execute<IPointerUpHandler>(object.Get(),
                                           [&](IPointerUpHandler& h) { h.OnPointerUp(keyData); });
                Execute<IPointerClickHandler>(object.Get(),
                                              [&](IPointerClickHandler& h) { h.OnPointerClick(keyData); });
            }
        }
    }
    // Tab steps forward; inside a dialog the D-pad's down and up step forward and back too (a
    // dialog has no direction buttons of its own).
    const bool inModal = ModalScope::Top() != nullptr;
    int step = 0;
    if (Input::KeyPressedThisFrame(Input::Key::Next) ||
        (inModal && Input::KeyPressedThisFrame(Input::Key::Down))) {
        step = 1;
    } else if (inModal && Input::KeyPressedThisFrame(Input::Key::Up)) {
        step = -1;
    }
    // Gathered after the shortcuts ran, so a dialog they opened or closed already counts.
    const std::vector<Selectable*> reachable = ShownSelectables();
    if (step != 0 && !reachable.empty()) {
        const auto count = static_cast<long>(reachable.size());
        // Used when the focus is empty or out of reach: stepping forward starts at the first
        // selectable, stepping back at the last.
        long next = step > 0 ? 0 : count - 1;
        for (long i = 0; i < count; ++i) {
            if (reachable[static_cast<std::size_t>(i)] == gSelected.Get()) {
                // The added count handles C++'s negative remainder: with 3 selectables, stepping
                // back from 0 gives (-1 % 3 + 3) % 3 = 2, the last one.
                next = ((i + step) % count + count) % count;
            }
        }
        reachable[static_cast<std::size_t>(next)]->Select();
    }
    if (Input::KeyPressedThisFrame(Input::Key::Submit)) {
        Selectable* target = gSelected.Get();
        // A focus left behind a dialog that opened over it does not count.
        if (target && std::find(reachable.begin(), reachable.end(), target) == reachable.end()) {
            target = nullptr;
        }
        if (!target || !target->IsActiveAndEnabled() || !target->IsInteractable()) {
            target = nullptr;
            // The first default in Tab order wins, and inside a dialog only the dialog's own are
            // considered.
            for (Selectable* s : ShownSelectables()) {
                if (s->IsDefault) {
                    target = s;
                    break;
                }
            }
        }
        // A focused selectable that is not a Button does nothing here and does not fall back to
        // the default; a null target casts to null.
        if (auto* button = dynamic_cast<Button*>(target)) {
            button->Press();
        }
    }
}

}  // namespace

int EventSystem::AddHitTest(HitTest test) {
    // Reset leaves this counter alone, so a handle from before it does not match a test added
    // later.
    const int handle = gNextHandle++;
    Tests().push_back(Registration{handle, std::move(test)});
    return handle;
}

void EventSystem::RemoveHitTest(int handle) {
    auto& tests = Tests();
    std::erase_if(tests, [handle](const Registration& r) { return r.Handle == handle; });
}

SceneObject* EventSystem::Raycast(const Vector2& screenPosition) {
    SceneObject* top = nullptr;
    VisitGraphics([&](Graphic& graphic, bool clipped, const Rect& clip) {
        if (!graphic.RaycastTarget || (clipped && !clip.Contains(screenPosition))) {
            return;
        }
        if (graphic.HitTest(screenPosition)) {
            // Overwritten by each later hit: graphics are visited in drawing order, so the last
            // one is on top.
            top = &graphic.GetObject();
        }
    });
    return top;
}

bool EventSystem::IsPointerOverUI(const Vector2& screenPosition) {
    if (Raycast(screenPosition)) {
        return true;
    }
    // A copy: a hit test may add or remove tests.
    const std::vector<Registration> tests = Tests();
    for (const Registration& r : tests) {
        // Calling an empty std::function would throw, so an empty test counts as a miss.
        if (r.Test && r.Test(screenPosition)) {
            return true;
        }
    }
    return false;
}

bool EventSystem::IsPointerOverUI() {
    return Input::TouchCount() > 0 && IsPointerOverUI(Input::PointerPosition());
}

Selectable* EventSystem::Selected() {
    return gSelected.Get();
}

void EventSystem::SetSelected(Selectable* selectable) {
    Ref<Selectable> previous = gSelected;
    // Changed before either refresh, so a refresh that asks Selected() gets the new focus.
    // Selecting the same widget again refreshes it once.
    gSelected = selectable;
    struct Access : Selectable {
        static void Refresh(Selectable& s) { static_cast<Access&>(s).RefreshState(); }
    };
    if (previous && previous.Get() != selectable) {
        Access::Refresh(*previous);
    }
    if (selectable) {
        Access::Refresh(*selectable);
    }
}

void EventSystem::Install() {
    Input::SetFrameHook(&EventSystem::ProcessFrame);
}

// The order matters: when the mouse and a further touch press the same widget in one frame, the
// primary pointer gets it, and the keys see any dialog the pointers opened.
void EventSystem::ProcessFrame() {
    ProcessPointer();
    ProcessTouches();
    ProcessKeys();
}

const PointerEventData& EventSystem::Pointer() {
    return gPointer;
}

// Drops presses, drags and hover without sending up, end-drag or hover-off calls. The frame hook
// stays installed.
void EventSystem::Reset() {
    Tests().clear();
    gPointer = PointerEventData();
    gTouches.clear();
    gSelected = nullptr;
    gHovered = nullptr;
    for (auto& pressed : gKeyPressed) {
        pressed.clear();
    }
}
