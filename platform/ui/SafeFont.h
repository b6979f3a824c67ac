#pragma once

#include <string>
#include <string_view>
#include <vector>

// stb_truetype trusts every offset and count in a font, so a damaged or hostile file crashes it.
// A font file is therefore read here with every table, offset and glyph checked, and what the
// game needs is written out again as a small, well-formed TrueType font that stb_truetype reads.
struct SafeFont {
    // The rebuilt font; empty when the file was refused.
    std::string Bytes;
    // Why the file was refused: one line, no file name.
    std::string Error;
    // Code points asked for that the font maps to a damaged glyph (left out, drawn as missing).
    int DroppedGlyphs = 0;
};

// Reads a TrueType font (glyf outlines; collections and CFF outlines are refused) and rebuilds it
// with the glyphs of codePoints, the glyphs they are composed of and glyph 0. Checked: sizes of
// the file and every table, table offsets, the head, hhea, maxp, hmtx, loca and cmap fields stb
// reads, and each glyph's points, flags, coordinates and components (composites at most 4 deep).
SafeFont RebuildFont(std::string_view file, const std::vector<char32_t>& codePoints);
