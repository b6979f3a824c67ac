#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Rect.h"
#include "platform/ui/Sprite.h"

class Texture;

// The one texture the whole UI draws from, so a screen costs a handful of draw calls: the UI
// sprites (drawn by code, UISprites) and the glyphs of the UI font baked with stb_truetype (ASCII,
// Latin-1, Latin Extended-A, Cyrillic). Built on first use; without a readable font the sprites
// are there and texts draw nothing (logged once). Fonts are checked and rebuilt (SafeFont) before
// stb_truetype reads them; a font that fails falls back to the system font. Main thread only.
class UIAtlas {
public:
    struct Glyph {
        // Quad relative to the pen on the baseline, in baked pixels (y up), and its UV (v from top).
        float X0, Y0, X1, Y1;
        Rect UV;
        float Advance;
    };

    // The font file: set before first use (the content sets the copy shipped with the assets); the
    // system's DejaVu Sans is the fallback, also when nothing is at the path set.
    static void SetFontPath(std::string path);
    // The files to try in order: the one set, then the system's.
    static std::vector<std::string> FontCandidates();
    // Off: no font is read and texts draw nothing (programs that draw no text: headless, sim).
    // On by default; set before first use.
    static void SetFontEnabled(bool enabled);
    // The code points baked into the atlas.
    static std::vector<char32_t> CodePoints();
    static UIAtlas& Get();
    static void Reset();

    const std::shared_ptr<const Texture>& AtlasTexture() const { return _texture; }
    // A sprite by name ("UI/White", "UI/Panel", ...); nullptr when there is none.
    std::shared_ptr<const Sprite> FindSprite(std::string_view name) const;
    const std::vector<std::shared_ptr<const Sprite>>& Sprites() const { return _sprites; }

    // Texture coordinates inside the plain white sprite, away from its edges, so a stretched
    // rectangle of it is flat to the border (filtering never reaches the transparent padding).
    Rect WhiteUV() const;

    bool HasFont() const { return !_glyphs.empty(); }
    // The file the glyphs came from; empty without a font.
    const std::string& FontFile() const { return _fontFile; }
    // Pixel height the glyphs were baked at (one line).
    float BakedLineHeight() const { return _bakedHeight; }
    float Ascent() const { return _ascent; }
    // The glyph of a code point, or of '?' when the font lacks it; nullptr without a font.
    const Glyph* FindGlyph(char32_t codePoint) const;

    // Decodes UTF-8; invalid bytes become U+FFFD.
    static std::u32string DecodeUtf8(std::string_view text);

private:
    UIAtlas();
    static bool& FontEnabled();
    void BakeFont(std::vector<std::uint8_t>& pixels, int width, int height, int top);

    std::shared_ptr<const Texture> _texture;
    std::vector<std::shared_ptr<const Sprite>> _sprites;
    std::vector<std::pair<char32_t, Glyph>> _glyphs;
    float _bakedHeight = 48;
    float _ascent = 0;
    std::string _fontFile;
};
