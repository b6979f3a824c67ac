#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The UI atlas's characters (ASCII, Latin-1, Latin Extended-A, Cyrillic) of one TrueType font
// baked into a single-channel bitmap (stb_truetype), so all world text, in any of the shipped
// languages, is one texture and one draw. Text is UTF-8; characters outside the set are drawn as '?'.
class TextAtlas {
public:
    struct Quad {
        // Position in units of the font's capital height, x to the right and y up, from the
        // start of the line's baseline.
        float X0, Y0, X1, Y1;
        // Atlas coordinates, 0..1.
        float S0, T0, S1, T1;
    };

    // False (logged) when the font cannot be read or does not fit.
    bool Load(const std::string& fontPath, float pixelHeight = 48.0f);
    // The first of the files that loads; a missing one before the last is passed over quietly.
    bool Load(const std::vector<std::string>& candidates, float pixelHeight = 48.0f);
    bool Loaded() const { return !_bitmap.empty(); }
    int Size() const { return _size; }
    const std::vector<std::uint8_t>& Bitmap() const { return _bitmap; }

    // The glyph quads of text; width gets the advance of the whole line in the same units.
    std::vector<Quad> Layout(std::string_view text, float& width) const;

private:
    struct Baked {
        unsigned short x0, y0, x1, y1;
        float xoff, yoff, xadvance;
    };
    const Baked* Find(char32_t code) const;

    int _size = 1024;
    float _capHeight = 1;
    std::vector<std::uint8_t> _bitmap;
    // Sorted by code point.
    std::vector<std::pair<char32_t, Baked>> _glyphs;
};
