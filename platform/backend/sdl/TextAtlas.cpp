/*
 * Packs a font's glyphs into one square coverage bitmap and lays out UTF-8 text as textured quads
 * from it. Load has to succeed before Layout gives anything: it rebuilds the font, packs the code
 * points UIAtlas lists, and keeps the glyph metrics sorted by code point. Find searches that
 * sorted list, and Layout uses it to turn each character into a quad, in units where a capital H
 * is about 1 high.
 */
#include "platform/backend/sdl/TextAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/storage/AssetFile.h"
#include "platform/storage/Text.h"
#include "platform/ui/SafeFont.h"
#include "platform/ui/UIAtlas.h"

// Members stay untouched until packing is over, so a font that fails to read, rebuild or start
// packing leaves earlier glyphs in place.
bool TextAtlas::Load(const std::string& fontPath, float pixelHeight) {
    const ReadResult read = AssetFile::Read(fontPath, AssetFile::FontLimit);
    if (read.Status != ReadResult::Status::Ok || read.Text.empty()) {
        Log::Warning("The font " + (read.Error.empty() ? EscapedForLog(fontPath) + " is empty" : read.Error) +
                     ": world text is not drawn");
        return false;
    }
    const std::vector<char32_t> codes = UIAtlas::CodePoints();
    // stb_truetype relies on the offsets inside a font file, so it is given the rebuilt bytes, not
    // the ones read from disk.
    const SafeFont safe = RebuildFont(read.Text, codes);
    if (safe.Bytes.empty()) {
        Log::Warning("The font " + EscapedForLog(fontPath) + " cannot be used (" + EscapedForLog(safe.Error) +
                     "): world text is not drawn");
        return false;
    }
    const std::vector<unsigned char> font(safe.Bytes.begin(), safe.Bytes.end());
    std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(_size * _size));
    // Runs of consecutive code points, packed in one go.
    std::vector<int> cps(codes.begin(), codes.end());
    // Sized once and not resized, because the ranges below hold pointers into it. Entries start
    // zeroed, which the filter after packing relies on.
    std::vector<stbtt_packedchar> packed(codes.size());
    std::vector<stbtt_pack_range> ranges;
    // Codes 65, 66, 67, 97 give two ranges: 65 with 3 glyphs written from packed[0], and 97 with 1
    // glyph at packed[3]. So packed[i] belongs to codes[i].
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t j = i + 1;
        while (j < codes.size() && codes[j] == codes[j - 1] + 1) {
            ++j;
        }
        stbtt_pack_range r{};
        r.font_size = pixelHeight;
        r.first_unicode_codepoint_in_range = static_cast<int>(codes[i]);
        r.num_chars = static_cast<int>(j - i);
        r.chardata_for_range = &packed[i];
        ranges.push_back(r);
        i = j;
    }
    stbtt_pack_context pack;
    // Stride 0 means tightly packed rows; the padding of 1 keeps a texel between neighbouring
    // glyphs.
    if (!stbtt_PackBegin(&pack, bitmap.data(), _size, _size, 0, 1, nullptr)) {
        Log::Warning("The world text's glyph packer cannot start: world text is not drawn");
        return false;
    }
    const int ok =
        stbtt_PackFontRanges(&pack, font.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pack);
    // Not fatal by itself: the glyphs that did get packed remain usable, and only 'H' and '?' are
    // required below.
    if (!ok) {
        Log::Warning("Some glyphs of the font " + EscapedForLog(fontPath) + " did not fit or are missing");
    }
    _glyphs.clear();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const stbtt_packedchar& c = packed[i];
        // Drops entries with neither a box nor an advance. A space has an empty box but a positive
        // advance, so it stays and still moves the pen.
        if (c.x1 <= c.x0 && c.xadvance <= 0) {
            continue;
        }
        _glyphs.emplace_back(codes[i], Baked{c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xadvance});
    }
    // Find does a binary search, so this must come before the first call to it.
    std::sort(_glyphs.begin(), _glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const Baked* h = Find(U'H');
    // Layout dereferences the '?' entry without a check whenever a character is absent, so a font
    // lacking it is refused here.
    if (!h || !Find(U'?')) {
        Log::Warning("The font " + EscapedForLog(fontPath) + " has no 'H' or '?': world text is not drawn");
        _glyphs.clear();
        return false;
    }
    // The height of 'H' is the unit, so a label's Height is what a reader sees as its size.
    _capHeight = std::max(1.0f, -h->yoff);
    _bitmap = std::move(bitmap);
    return true;
}

bool TextAtlas::Load(const std::vector<std::string>& candidates, float pixelHeight) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Missing candidates are passed over silently, except the last, which is tried anyway so
        // that its failure gets logged.
        if (i + 1 < candidates.size() && !AssetFile::Exists(candidates[i])) {
            continue;
        }
        if (Load(candidates[i], pixelHeight)) {
            return true;
        }
    }
    return false;
}

const TextAtlas::Baked* TextAtlas::Find(char32_t code) const {
    const auto it = std::lower_bound(_glyphs.begin(), _glyphs.end(), code,
                                     [](const auto& entry, char32_t value) { return entry.first < value; });
    // lower_bound stops at the first entry not below the code, which may be a different, higher
    // one.
    return it != _glyphs.end() && it->first == code ? &it->second : nullptr;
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
    for (const char32_t code : UIAtlas::DecodeUtf8(text)) {
        const Baked* found = Find(code);
        const Baked& g = found ? *found : *Find(U'?');
        // With a cap height of 20 and the pen at 30, a glyph 10 wide with xoff 2 spans 32/20 = 1.6
        // to 42/20 = 2.1.
        Quad q;
        // stb's packed quads are offset from the pen like the baked ones were.
        q.X0 = (x + g.xoff) * inv;
        q.X1 = (x + g.xoff + static_cast<float>(g.x1 - g.x0)) * inv;
        // The atlas has y down; ours is up.
        q.Y0 = -(g.yoff + static_cast<float>(g.y1 - g.y0)) * inv;
        q.Y1 = -g.yoff * inv;
        q.S0 = g.x0 * texel;
        q.S1 = g.x1 * texel;
        // T0 goes with the bottom edge Y0, hence the larger bitmap row y1; swapping the two would
        // flip the glyph.
        q.T0 = g.y1 * texel;
        q.T1 = g.y0 * texel;
        if (code != U' ') {
            quads.push_back(q);
        }
        x += g.xadvance;
    }
    // The pen's final position, so trailing spaces count towards the width although they add no
    // quad.
    width = x * inv;
    return quads;
}
