#include "platform/ui/EventSystem.h"

#include <utility>
#include <vector>

#include "platform/core/Input.h"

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

}  // namespace

int EventSystem::AddHitTest(HitTest test) {
    const int handle = gNextHandle++;
    Tests().push_back(Registration{handle, std::move(test)});
    return handle;
}

void EventSystem::RemoveHitTest(int handle) {
    auto& tests = Tests();
    std::erase_if(tests, [handle](const Registration& r) { return r.Handle == handle; });
}

bool EventSystem::IsPointerOverUI(const Vector2& screenPosition) {
    // A copy: a hit test may add or remove tests.
    const std::vector<Registration> tests = Tests();
    for (const Registration& r : tests) {
        if (r.Test && r.Test(screenPosition)) {
            return true;
        }
    }
    return false;
}

bool EventSystem::IsPointerOverUI() { return Input::TouchCount() > 0 && IsPointerOverUI(Input::PointerPosition()); }

void EventSystem::Reset() { Tests().clear(); }
