#pragma once

#include <memory>

#include "platform/render/Renderer.h"

// The OpenGL ES 3.0 renderer: a sky gradient, then every mesh batch drawn instanced with one sun,
// a sky/ground ambient and distance fog, then sprites and particles, then world text from one
// glyph atlas. Needs a current ES 3 context; nullptr (logged) when the shaders cannot be built.
// World text uses the UI's font (the first of UIAtlas::FontCandidates that loads); labels are
// skipped (logged once) without one.
std::unique_ptr<Renderer> CreateGlesRenderer();
