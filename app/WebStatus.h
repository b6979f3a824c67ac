#pragma once

// What the page and its tests read of the game running in a browser: frame count and timing,
// when the first frame and the main menu came, the UI state, the countdown text and the player's
// height. The page calls rungway_status() (exported) for one JSON line.
class WebStatus {
public:
    // After each frame: how long the frame's own code ran, in milliseconds.
    static void FrameDone(double busyMs, bool menuSeen);
};

extern "C" const char* rungway_status();
// Forgets the frame times so far (the tests measure a race apart from the loading).
extern "C" void rungway_reset_timing();
// Builds a new level at this difficulty, as the designers' tools do (the page's timing test).
extern "C" void rungway_restart_at(int difficulty);
