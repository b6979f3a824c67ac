/*
 * Turns the UI mesh into GL draws and keeps the GL objects that takes. Init builds the program and
 * a vertex array that remembers the vertex layout and both buffers, so it has to succeed before
 * Draw or Warm does anything. Each Draw rebuilds the mesh, uploads it whole, then walks its
 * batches in order, setting the scissor and texture for each. Textures reach GL through a cache
 * that Draw fills as batches ask for them. Every call needs the GL context current, except
 * destruction after Abandon.
 */
#include "platform/backend/sdl/GlesUIPass.h"

#include <cstddef>
#include <cstdint>

#include "platform/backend/sdl/GlProgram.h"
#include "platform/backend/sdl/GlVertexLayout.h"
#include "platform/render/Texture.h"
#include "platform/ui/UIRenderer.h"

namespace {

// Maps pixels to clip space with the origin at the bottom left: on a 1920 wide screen x = 0 gives
// -1, 960 gives 0 and 1920 gives 1. Y is not flipped, so it grows upwards.
const char* kUIVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUIFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    oColor = texture(uTexture, vUV) * vColor;
}
)";

}  // namespace

// On failure _program stays 0, which Draw and Warm test before they touch GL.
bool GlesUIPass::Init() {
    _program = BuildProgram("ui", kUIVertex, kUIFragment);
    if (!_program) {
        return false;
    }
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vertices);
    glGenBuffers(1, &_indices);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    // Colours travel as four bytes and are normalised on the way in, so 255 reaches the shader as
    // 1.0.
    SetVertexLayout(sizeof(UIVertex), {{0, 2, GL_FLOAT, false, offsetof(UIVertex, X)},
                                       {1, 2, GL_FLOAT, false, offsetof(UIVertex, U)},
                                       {2, 4, GL_UNSIGNED_BYTE, true, offsetof(UIVertex, R)}});
    // The vertex array records the index buffer binding, so this must come before the vertex array
    // is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    glBindVertexArray(0);
    return true;
}

GlesUIPass::~GlesUIPass() {
    if (_abandoned) {
        return;
    }
    // GL ignores the name 0 in its delete calls, so a pass whose Init failed can be destroyed as
    // well.
    for (auto& [texture, uploaded] : _textures) {
        glDeleteTextures(1, &uploaded.Id);
    }
    glDeleteBuffers(1, &_vertices);
    glDeleteBuffers(1, &_indices);
    glDeleteVertexArrays(1, &_vao);
    glDeleteProgram(_program);
}

void GlesUIPass::Warm() {
    if (!_program) {
        return;
    }
    const std::uint8_t white[4] = {255, 255, 255, 255};
    const GLuint texture = MakeTexture(1, 1, white, GL_RGBA, true);
    // Three corners on one point: a triangle of no area.
    const UIVertex vertices[3] = {};
    const std::uint32_t indices[3] = {0, 1, 2};
    // Keep this state in step with Draw: a driver may compile for the blend state and vertex
    // layout, and a different set here would leave that work to the first real frame.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_program);
    glUniform2f(glGetUniformLocation(_program, "uScreen"), 1.0f, 1.0f);
    glUniform1i(glGetUniformLocation(_program, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // This texture never enters _textures, so it is deleted here.
    glDeleteTextures(1, &texture);
}

// Finds the GL texture for a Texture, uploading it the first time. A hit needs the same address,
// name, width and height; pixels changed in place under the same four are not uploaded again. Null
// gives 0, GL's name for no texture.
GLuint GlesUIPass::TextureFor(const Texture* texture) {
    if (!texture) {
        return 0;
    }
    auto found = _textures.find(texture);
    // The same address with another name or size is a new texture in a freed one's place.
    if (found != _textures.end() && found->second.Name == texture->Name() &&
        found->second.Width == texture->Width() && found->second.Height == texture->Height()) {
        return found->second.Id;
    }
    // The entry is about to be overwritten, and its id is the only handle on the old GL texture.
    if (found != _textures.end()) {
        glDeleteTextures(1, &found->second.Id);
    }
    const GLuint id =
        MakeTexture(texture->Width(), texture->Height(), texture->Pixels().data(), GL_RGBA, true);
    _textures[texture] = Uploaded{id, texture->Name(), texture->Width(), texture->Height()};
    return id;
}

void GlesUIPass::Draw(int width, int height, RenderStats& stats) {
    BuildUIMesh(_mesh);
    if (_mesh.Batches.empty() || !_program) {
        return;
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that drawing over an opaque frame keeps it opaque: source 0.5
    // over 1.0 gives 0.5 + 1.0 * 0.5 = 1.0, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_program);
    glUniform2f(glGetUniformLocation(_program, "uScreen"), static_cast<float>(width),
                static_cast<float>(height));
    glUniform1i(glGetUniformLocation(_program, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    // Each frame replaces the whole buffer, so the mesh may grow or shrink freely.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_mesh.Vertices.size() * sizeof(UIVertex)),
                 _mesh.Vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(_mesh.Indices.size() * sizeof(std::uint32_t)), _mesh.Indices.data(),
                 GL_STREAM_DRAW);
    for (const UIBatch& batch : _mesh.Batches) {
        if (batch.Clipped) {
            glEnable(GL_SCISSOR_TEST);
            // GL's scissor also counts from the bottom left, so the clip needs no flip. The corner
            // is cut to whole pixels and the size rounded: x 10.7 becomes 10, width 99.6 becomes
            // 100.
            glScissor(static_cast<GLint>(batch.Clip.x), static_cast<GLint>(batch.Clip.y),
                      static_cast<GLsizei>(batch.Clip.width + 0.5f),
                      static_cast<GLsizei>(batch.Clip.height + 0.5f));
        } else {
            // Scissor state carries over between batches, so an unclipped one has to turn it off.
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, TextureFor(batch.BatchTexture));
        // The last argument is an offset in bytes into the bound index buffer: FirstIndex 6 starts
        // at byte 24.
        glDrawElements(
            GL_TRIANGLES, batch.IndexCount, GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::size_t>(batch.FirstIndex) * sizeof(std::uint32_t)));
        ++stats.DrawCalls;
        stats.Triangles += batch.IndexCount / 3;
    }
    // A scissor left on would also limit the next frame's clear.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}
