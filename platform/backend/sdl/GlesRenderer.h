#pragma once

#include <memory>
#include <string>

#include "platform/render/Renderer.h"

// The OpenGL ES 3.0 renderer: a sky gradient, then every mesh batch drawn instanced with one sun,
// a sky/ground ambient and distance fog, then sprites and particles, then world text from one
// glyph atlas. Needs a current ES 3 context; nullptr (logged) when the shaders cannot be built.
// fontPath: a TrueType font for world text; labels are skipped (logged once) without it.
std::unique_ptr<Renderer> CreateGlesRenderer(
    const std::string& fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
