#include "platform/backend/sdl/FrameFences.h"

#include "platform/backend/sdl/Gl.h"

#include <algorithm>
#include <cstdint>

FrameFences::FrameFences(int maxInFlight) : _maxInFlight(std::max(1, maxInFlight)) {}

FrameFences::~FrameFences() {
    // The context may be gone by now; FinishAll is the orderly way out.
    _fences.clear();
}

void FrameFences::WaitOldest() {
    auto fence = static_cast<GLsync>(_fences.front());
    _fences.pop_front();
    // The flush bit makes sure the fence itself reaches the GPU; a second is long enough for any
    // frame, and a lost context must not hang the loop.
    constexpr std::uint64_t timeout = 1'000'000'000;
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, timeout);
    glDeleteSync(fence);
}

void FrameFences::Presented() {
    if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) {
        _fences.push_back(fence);
        // Start the GPU on this frame now rather than when the next one fills the queue.
        glFlush();
    }
    while (static_cast<int>(_fences.size()) > _maxInFlight - 1) {
        WaitOldest();
    }
}

void FrameFences::FinishAll() {
    while (!_fences.empty()) {
        WaitOldest();
    }
}
