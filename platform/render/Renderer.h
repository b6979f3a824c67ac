#pragma once

#include <cstdint>
#include <vector>

class Scene;

// What one recorded frame cost the GPU side, counted by the renderer as it records.
struct RenderStats {
    int DrawCalls = 0;
    int Triangles = 0;
    // Instances drawn, after culling.
    int Instances = 0;
    // Meshes whose GPU copy the renderer holds after the frame.
    int MeshesHeld = 0;
};

// RGBA8 pixels, rows from the top of the image down.
struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

// Draws a scene through its main camera into the current drawable. A backend owns it; game code
// never reaches it. Main thread only, with the backend's graphics context current.
class Renderer {
public:
    virtual ~Renderer() = default;
    // The drawable's size in pixels, which may differ from the window's size on high-DPI screens.
    virtual void Resize(int width, int height) = 0;
    virtual void RenderFrame(Scene& scene) = 0;
    virtual RenderStats LastStats() const = 0;
    // The frame just rendered (before it is presented).
    virtual Image ReadFrame() const = 0;
    // The graphics context that holds the GPU copies is lost, or is about to be deleted with them:
    // they are forgotten without a call into it, and the renderer must not be used again.
    virtual void AbandonGpuObjects() {}
    // Memory is short: GPU copies the last frame did not draw (and those of meshes that are gone)
    // are freed; a later frame uploads again what it needs.
    virtual void ReleaseCaches() {}
};
