#pragma once

// Registers the six screens ("MainScreen", "PreLoadScreen", "TitleScreen", "GameHud",
// "EndScreen", "FailScreen"), the rating plank "PlankBackground", and the UI sprites by name
// ("UI/Panel", "UI/Coin", ...) in the resource catalogue. Each screen is a canvas of its own over
// the 3D view, laid out for a 1080 x 1920 portrait phone.
void RegisterScreenTemplates();

// Where the HUD controls sit, in canvas units from the bottom corners: the stick on one side and
// the direction buttons on the other (the stick on the left by default).
struct HudLayout {
    static constexpr float StickX = 250;
    static constexpr float StickY = 300;
    static constexpr float StickSize = 380;
    static constexpr float ArrowsX = 250;
    static constexpr float ArrowsY = 300;
    static constexpr float ArrowSize = 150;
    static constexpr float ArrowGap = 140;
    // The height strip down the right edge: its centre from the middle of that edge, and its length.
    static constexpr float StripX = 60;
    static constexpr float StripY = 190;
    static constexpr float StripLength = 1000;
};
