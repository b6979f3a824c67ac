/*
 * Describes interleaved vertex buffers to GL and creates plain 2D textures. The layout calls act
 * on whatever vertex array and GL_ARRAY_BUFFER are bound, so both must be bound first.
 */
#include "platform/backend/sdl/GlVertexLayout.h"

void SetVertexLayout(GLsizei stride, std::initializer_list<GlAttribute> attributes, std::size_t base,
                     GLuint divisor) {
    for (const GlAttribute& a : attributes) {
        glEnableVertexAttribArray(a.Location);
        // With a buffer bound, the pointer argument is a byte offset into it, and the vertex array
        // remembers that buffer.
        glVertexAttribPointer(a.Location, a.Components, a.Type, a.Normalized ? GL_TRUE : GL_FALSE, stride,
                              reinterpret_cast<void*>(base + a.Offset));
        glVertexAttribDivisor(a.Location, divisor);
    }
}

void SetQuadVertexLayout() {
    SetVertexLayout(sizeof(QuadVertex), {{0, 3, GL_FLOAT, false, offsetof(QuadVertex, X)},
                                         {1, 2, GL_FLOAT, false, offsetof(QuadVertex, U)},
                                         {2, 4, GL_FLOAT, false, offsetof(QuadVertex, R)}});
}

GLuint MakeTexture(int width, int height, const std::uint8_t* pixels, GLenum format, bool smooth) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are tightly packed: under GL's default alignment of 4, a single-channel row of 6 pixels
    // would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format == GL_RED ? GL_R8 : GL_RGBA8), width, height, 0,
                 format, GL_UNSIGNED_BYTE, pixels);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // There are no mipmaps, and GL's default minifying filter needs them; without this the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}
