#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Ref.h"

class MaterialPropertyBlock;
class MeshRenderer;
class SceneObject;

// Override maps of the render property components: shader property id to value.
using ColorOverrides = std::map<int, Color>;
using TextureOverrides = std::map<int, std::string>;
using FloatOverrides = std::map<int, float>;

// Every renderer under root, inactive ones included, in hierarchy order.
std::vector<Ref<MeshRenderer>> FindRenderers(const SceneObject& root);

// Writes the maps into each renderer's property block through block (read, overridden, written
// back); values already in a block and not named in the maps stay. With startColors, a colour
// property seen for the first time first records the colour it has in that renderer's material.
void ApplyOverrides(const std::vector<Ref<MeshRenderer>>& renderers, MaterialPropertyBlock& block,
                    const ColorOverrides& colors, const TextureOverrides& textures,
                    const FloatOverrides& floats, ColorOverrides* startColors);
