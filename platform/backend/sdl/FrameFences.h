#pragma once

#include <deque>

// Bounds the frames the GPU may still be working on. A driver without a display to wait for (the
// offscreen video driver, llvmpipe) returns from the swap at once and lets recorded frames pile
// up without limit; a fence after each swap, waited for once a later frame is presented, keeps
// memory flat and makes the loop's frame time include the drawing. Needs the context current.
class FrameFences {
public:
    // maxInFlight 1 finishes every frame before Presented returns; 2 lets the GPU draw a frame
    // while the next one is recorded.
    explicit FrameFences(int maxInFlight = 2);
    ~FrameFences();
    FrameFences(const FrameFences&) = delete;
    FrameFences& operator=(const FrameFences&) = delete;

    // After a swap: fences the frame and waits until no more than maxInFlight - 1 are unfinished.
    void Presented();
    // Waits for every fenced frame and frees the fences; before the context goes away.
    void FinishAll();
    int Unfinished() const { return static_cast<int>(_fences.size()); }

private:
    void WaitOldest();

    int _maxInFlight;
    // GLsync handles, oldest first.
    std::deque<void*> _fences;
};
