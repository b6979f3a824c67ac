/*
 * Builds one 1024 by 1024 RGBA texture holding the UI sprites in its upper rows and the baked
 * glyphs below, and answers lookups into it. The first Get() runs the constructor: sprites are
 * packed into a pixel buffer, BakeFont writes the glyphs into the same buffer, and only then does
 * the texture take the buffer over. The font path and the font switch are read during that build,
 * so a change made later shows only after Reset(). Glyph lookup is a binary search and relies on
 * the sort at the end of the bake.
 */
#include "platform/ui/UIAtlas.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/storage/AssetFile.h"
#include "platform/storage/Text.h"
#include "platform/ui/SafeFont.h"
#include "platform/ui/UISprites.h"

namespace {

constexpr int AtlasSize = 1024;
// Rows 0 .. SpriteRows - 1 hold the sprites; the glyphs fill the rest.
constexpr int SpriteRows = 352;
constexpr const char* SystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Allocated once and never freed, so the string can still be read while other statics are being
// destroyed; the atlas pointer below is kept the same way.
std::string& FontPath() {
    static std::string* path = new std::string();
    return *path;
}

std::unique_ptr<UIAtlas>& Instance() {
    static std::unique_ptr<UIAtlas>* instance = new std::unique_ptr<UIAtlas>();
    return *instance;
}

// First is included, so {32, 95} covers 32 to 126. The table drives the code points handed to
// RebuildFont, the packing and the reading back of glyphs; the last two must walk it in the same
// order, as they share offsets into one array.
struct Range {
    int First;
    int Count;
};
// ASCII, Latin-1, Latin Extended-A, Cyrillic: the names players type on most phones.
constexpr Range Ranges[] = {{32, 95}, {160, 96}, {256, 128}, {0x400, 96}, {0xFFFD, 1}};

}  // namespace

// Without a texture the whole 0..1 square is returned, as there is no size to divide by. A region
// 64 pixels wide at x 128 of a 1024 wide texture gives x 0.125 and width 0.0625.
Rect Sprite::UV() const {
    if (!SpriteTexture) {
        return {0, 0, 1, 1};
    }
    const float w = static_cast<float>(SpriteTexture->Width());
    const float h = static_cast<float>(SpriteTexture->Height());
    return {TextureRect.x / w, TextureRect.y / h, TextureRect.width / w, TextureRect.height / h};
}

void UIAtlas::SetFontPath(std::string path) {
    FontPath() = std::move(path);
}

// Never returns an empty list, which BakeFont needs to reach either a font or its final error. A
// path equal to the system's is not listed twice, so a bad file is tried once.
std::vector<std::string> UIAtlas::FontCandidates() {
    std::vector<std::string> candidates;
    if (!FontPath().empty() && FontPath() != SystemFont) {
        candidates.push_back(FontPath());
    }
    candidates.emplace_back(SystemFont);
    return candidates;
}

bool& UIAtlas::FontEnabled() {
    static bool enabled = true;
    return enabled;
}

void UIAtlas::SetFontEnabled(bool enabled) {
    FontEnabled() = enabled;
}

UIAtlas& UIAtlas::Get() {
    if (!Instance()) {
        Instance().reset(new UIAtlas());
    }
    return *Instance();
}

// References and glyph pointers taken from the old atlas dangle after this. Sprites held by shared
// pointer stay usable, since each keeps the old texture alive.
void UIAtlas::Reset() {
    Instance().reset();
}

UIAtlas::UIAtlas() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(AtlasSize * AtlasSize * 4), 0);
    // Shelf packing of the sprites, with a pixel of padding so filtering never bleeds.
    struct Placed {
        UISpriteArt Art;
        int X, Y;
    };
    std::vector<Placed> placed;
    int x = 1, y = 1, shelf = 0;
    for (UISpriteArt& art : DrawUISprites()) {
        // Each sprite needs its width plus one pixel on the right: 100 wide at x 924 would need
        // 1025 columns, so it starts a new shelf.
        if (x + art.Width + 1 > AtlasSize) {
            x = 1;
            y += shelf + 2;
            shelf = 0;
        }
        if (y + art.Height + 1 > SpriteRows) {
            Log::Error("UIAtlas: sprite " + art.Name + " does not fit; it is left out");
            continue;
        }
        for (int row = 0; row < art.Height; ++row) {
            std::copy_n(&art.Pixels[static_cast<std::size_t>(row * art.Width * 4)], art.Width * 4,
                        &pixels[static_cast<std::size_t>(((y + row) * AtlasSize + x) * 4)]);
        }
        // art is moved from here, so its size is read back through placed.back().
        placed.push_back(Placed{std::move(art), x, y});
        x += placed.back().Art.Width + 2;
        shelf = std::max(shelf, placed.back().Art.Height);
    }
    BakeFont(pixels, AtlasSize, AtlasSize, SpriteRows);
    _texture = Texture::Create("UIAtlas", AtlasSize, AtlasSize, std::move(pixels));
    for (const Placed& p : placed) {
        auto sprite = std::make_shared<Sprite>();
        sprite->Name = p.Art.Name;
        sprite->SpriteTexture = _texture;
        sprite->TextureRect = Rect(static_cast<float>(p.X), static_cast<float>(p.Y),
                                   static_cast<float>(p.Art.Width), static_cast<float>(p.Art.Height));
        const auto b = static_cast<float>(p.Art.Border);
        sprite->BorderLeft = sprite->BorderBottom = sprite->BorderRight = sprite->BorderTop = b;
        _sprites.push_back(sprite);
    }
}

std::vector<char32_t> UIAtlas::CodePoints() {
    std::vector<char32_t> codes;
    for (const Range& r : Ranges) {
        for (int i = 0; i < r.Count; ++i) {
            codes.push_back(static_cast<char32_t>(r.First + i));
        }
    }
    return codes;
}

// Tries the candidates until one can be rebuilt, packs its glyphs into a separate buffer of one
// byte per pixel, then copies that below the sprites and records the metrics. Returning early
// keeps _glyphs empty, which is what HasFont() tests.
void UIAtlas::BakeFont(std::vector<std::uint8_t>& pixels, int width, int height, int top) {
    if (!FontEnabled()) {
        return;
    }
    // The font as stb_truetype will see it: rebuilt from a file that passed every check.
    std::vector<unsigned char> font;
    std::string path;
    std::string why;
    const std::vector<std::string> candidates = FontCandidates();
    for (std::size_t i = 0; i < candidates.size() && path.empty(); ++i) {
        const ReadResult read = AssetFile::Read(candidates[i], AssetFile::FontLimit);
        const bool last = i + 1 == candidates.size();
        if (read.Status == ReadResult::Status::Missing) {
            // A build or install without its own copy uses the system's without a word.
            why = "there is no such file";
        } else if (read.Status != ReadResult::Status::Ok) {
            why = read.Error;
        } else if (const SafeFont safe = RebuildFont(read.Text, CodePoints()); safe.Bytes.empty()) {
            why = safe.Error;
        } else {
            font.assign(safe.Bytes.begin(), safe.Bytes.end());
            path = candidates[i];
            break;
        }
        // The last candidate has nothing to fall back on, so the bake ends here; past this test
        // candidates[i + 1] exists.
        if (last) {
            Log::Error(std::string("UIAtlas: no UI font (") + EscapedForLog(candidates[i]) + ": " +
                       EscapedForLog(why) + "; install fonts-dejavu-core): texts are not drawn");
            return;
        }
        if (read.Status != ReadResult::Status::Missing) {
            Log::Warning("UIAtlas: font " + EscapedForLog(candidates[i]) + " cannot be used (" +
                         EscapedForLog(why) + "); using " + candidates[i + 1]);
        }
    }
    const int areaHeight = height - top;
    std::vector<unsigned char> alpha(static_cast<std::size_t>(width * areaHeight), 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, alpha.data(), width, areaHeight, 0, 1, nullptr)) {
        Log::Error("UIAtlas: the glyph packer cannot start");
        return;
    }
    stbtt_PackSetOversampling(&pack, 1, 1);
    std::vector<stbtt_packedchar> chars;
    std::size_t total = 0;
    for (const Range& r : Ranges) {
        total += static_cast<std::size_t>(r.Count);
    }
    // Sized once before the ranges point into it; growing it later would leave chardata_for_range
    // dangling.
    chars.resize(total);
    std::vector<stbtt_pack_range> ranges;
    std::size_t offset = 0;
    for (const Range& r : Ranges) {
        stbtt_pack_range pr{};
        pr.font_size = _bakedHeight;
        pr.first_unicode_codepoint_in_range = r.First;
        pr.num_chars = r.Count;
        pr.chardata_for_range = &chars[offset];
        ranges.push_back(pr);
        offset += static_cast<std::size_t>(r.Count);
    }
    const int ok =
        stbtt_PackFontRanges(&pack, font.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pack);
    if (!ok) {
        Log::Warning("UIAtlas: some glyphs of " + path + " did not fit or are missing");
    }
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        // Uses the scale for the height the glyphs were packed at, so the ascent is in baked
        // pixels like the glyph quads.
        _ascent = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, _bakedHeight);
    }
    for (int row = 0; row < areaHeight; ++row) {
        for (int col = 0; col < width; ++col) {
            std::uint8_t* p = &pixels[static_cast<std::size_t>(((top + row) * width + col) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = alpha[static_cast<std::size_t>(row * width + col)];
        }
    }
    offset = 0;
    for (const Range& r : Ranges) {
        for (int i = 0; i < r.Count; ++i) {
            const stbtt_packedchar& c = chars[offset + static_cast<std::size_t>(i)];
            // An entry with neither width nor advance is left out, so FindGlyph falls back to '?'
            // for it. A space has no width but does have an advance, and must stay or words would
            // run together.
            if (c.x1 <= c.x0 && c.xadvance <= 0) {
                continue;
            }
            Glyph g;
            g.X0 = c.xoff;
            g.X1 = c.xoff2;
            // stb gives y down from the baseline; the UI is y up.
            g.Y0 = -c.yoff2;
            // The change of sign also swaps top and bottom: yoff -34 and yoff2 2 give Y0 -2 and Y1
            // 34.
            g.Y1 = -c.yoff;
            // The packer counts rows from the start of the glyph area, so top is added to get rows
            // of the whole texture.
            g.UV = Rect(static_cast<float>(c.x0) / static_cast<float>(width),
                        static_cast<float>(c.y0 + top) / static_cast<float>(height),
                        static_cast<float>(c.x1 - c.x0) / static_cast<float>(width),
                        static_cast<float>(c.y1 - c.y0) / static_cast<float>(height));
            g.Advance = c.xadvance;
            _glyphs.emplace_back(static_cast<char32_t>(r.First + i), g);
        }
        offset += static_cast<std::size_t>(r.Count);
    }
    std::sort(_glyphs.begin(), _glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!_glyphs.empty()) {
        _fontFile = path;
    }
}

std::shared_ptr<const Sprite> UIAtlas::FindSprite(std::string_view name) const {
    for (const auto& s : _sprites) {
        if (s->Name == name) {
            return s;
        }
    }
    return nullptr;
}

Rect UIAtlas::WhiteUV() const {
    const std::shared_ptr<const Sprite> white = FindSprite("UI/White");
    if (!white) {
        return {0, 0, 0, 0};
    }
    Rect uv = white->UV();
    // Keeps the middle quarter each way: in a sprite 8 pixels wide it starts 3 pixels in and spans
    // 2.
    uv.x += uv.width * 0.375f;
    uv.y += uv.height * 0.375f;
    uv.width *= 0.25f;
    uv.height *= 0.25f;
    return uv;
}

// Gives nullptr only when neither the code point nor '?' was baked. The pointer lives no longer
// than the atlas.
const UIAtlas::Glyph* UIAtlas::FindGlyph(char32_t codePoint) const {
    auto find = [this](char32_t cp) -> const Glyph* {
        auto it = std::lower_bound(_glyphs.begin(), _glyphs.end(), cp,
                                   [](const auto& entry, char32_t value) { return entry.first < value; });
        return it != _glyphs.end() && it->first == cp ? &it->second : nullptr;
    };
    if (const Glyph* g = find(codePoint)) {
        return g;
    }
    return find(U'?');
}

// The lead byte tells how many continuation bytes follow, each adding six bits: C3 A9 starts with
// 3, then 3 * 64 + 0x29 gives 0xE9.
std::u32string UIAtlas::DecodeUtf8(std::string_view text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Checked before any continuation byte is read, so the loop below stays inside the text.
        // One U+FFFD stands for the unfinished sequence and decoding ends.
        if (i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!valid) {
            out.push_back(0xFFFD);
            // Only the lead byte is passed over, so a character right after it survives: C3 41
            // becomes U+FFFD and 'A'.
            ++i;
            continue;
        }
        // Overlong forms and surrogates are not characters.
        static constexpr char32_t MinForLength[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it becomes one U+FFFD
        // and both bytes are consumed.
        if (cp < MinForLength[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            cp = 0xFFFD;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}
