#pragma once

#include "platform/backend/sdl/Gl.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// One attribute of an interleaved vertex: its shader location, component count and type, and
// where it starts in the vertex.
struct GlAttribute {
    GLuint Location;
    GLint Components;
    GLenum Type;
    // Integer types read as 0..1 (colours in bytes).
    bool Normalized;
    std::size_t Offset;
};

// Points the bound vertex array's attributes at the buffer bound to GL_ARRAY_BUFFER, base bytes
// in, and enables them. divisor 1 steps the attributes once per instance.
void SetVertexLayout(GLsizei stride, std::initializer_list<GlAttribute> attributes, std::size_t base = 0,
                     GLuint divisor = 0);

// The textured, tinted corner of a screen or world quad.
struct QuadVertex {
    float X, Y, Z;
    float U, V;
    float R, G, B, A;
};

// The quad vertex's layout at locations 0 (position), 1 (uv) and 2 (tint).
void SetQuadVertexLayout();

// An RGBA8 (format GL_RGBA) or single-channel R8 (GL_RED) texture, clamped at the edges, linear
// when smooth and nearest otherwise; left bound to GL_TEXTURE_2D.
GLuint MakeTexture(int width, int height, const std::uint8_t* pixels, GLenum format, bool smooth);
