#include "platform/backend/sdl/TextAtlas.h"

#include <stb/stb_truetype.h>

#include "platform/core/Log.h"
#include "platform/storage/AssetFile.h"
#include "platform/storage/Text.h"
#include "platform/ui/SafeFont.h"

bool TextAtlas::Load(const std::string& fontPath, float pixelHeight) {
    const ReadResult read = AssetFile::Read(fontPath, AssetFile::FontLimit);
    if (read.Status != ReadResult::Status::Ok || read.Text.empty()) {
        Log::Warning("The font " + (read.Error.empty() ? EscapedForLog(fontPath) + " is empty" : read.Error) +
                     ": world text is not drawn");
        return false;
    }
    std::vector<char32_t> codes;
    for (int i = 0; i < Count; ++i) {
        codes.push_back(static_cast<char32_t>(First + i));
    }
    const SafeFont safe = RebuildFont(read.Text, codes);
    if (safe.Bytes.empty()) {
        Log::Warning("The font " + EscapedForLog(fontPath) + " cannot be used (" + EscapedForLog(safe.Error) +
                     "): world text is not drawn");
        return false;
    }
    const std::vector<unsigned char> font(safe.Bytes.begin(), safe.Bytes.end());
    std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(_size * _size));
    std::vector<stbtt_bakedchar> baked(Count);
    const int rows = stbtt_BakeFontBitmap(font.data(), 0, pixelHeight, bitmap.data(), _size, _size, First,
                                          Count, baked.data());
    if (rows <= 0) {
        Log::Warning("The font " + fontPath + " does not fit its atlas: world text is not drawn");
        return false;
    }
    _glyphs.clear();
    for (const stbtt_bakedchar& c : baked) {
        _glyphs.push_back({c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xadvance});
    }
    // The height of 'H' is the unit, so a label's Height is what a reader sees as its size.
    const Baked& h = _glyphs[static_cast<std::size_t>('H' - First)];
    _capHeight = std::max(1.0f, -h.yoff);
    _bitmap = std::move(bitmap);
    return true;
}

bool TextAtlas::Load(const std::vector<std::string>& candidates, float pixelHeight) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i + 1 < candidates.size() && !AssetFile::Exists(candidates[i])) {
            continue;
        }
        if (Load(candidates[i], pixelHeight)) {
            return true;
        }
    }
    return false;
}

std::vector<TextAtlas::Quad> TextAtlas::Layout(std::string_view text, float& width) const {
    std::vector<Quad> quads;
    width = 0;
    if (!Loaded()) {
        return quads;
    }
    const float inv = 1.0f / _capHeight;
    const float texel = 1.0f / static_cast<float>(_size);
    float x = 0;
    for (const char raw : text) {
        int code = static_cast<unsigned char>(raw);
        if (code < First || code >= First + Count) {
            code = '?';
        }
        const Baked& g = _glyphs[static_cast<std::size_t>(code - First)];
        Quad q;
        q.X0 = (x + g.xoff) * inv;
        q.X1 = (x + g.xoff + static_cast<float>(g.x1 - g.x0)) * inv;
        // The atlas has y down; ours is up.
        q.Y0 = -(g.yoff + static_cast<float>(g.y1 - g.y0)) * inv;
        q.Y1 = -g.yoff * inv;
        q.S0 = g.x0 * texel;
        q.S1 = g.x1 * texel;
        q.T0 = g.y1 * texel;
        q.T1 = g.y0 * texel;
        if (code != ' ') {
            quads.push_back(q);
        }
        x += g.xadvance;
    }
    width = x * inv;
    return quads;
}
