/*
 * Measures labels and turns their visible characters into textured quads. Measuring and drawing
 * split the text with the same helper at a given scale, so measured widths match drawn ones.
 * Drawing first picks the line height for its box, then places lines from the top down in canvas
 * units with y up, and converts to screen coordinates last. Without a font nothing is drawn.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <vector>

#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIMesh.h"

namespace {

struct Line {
    std::u32string Chars;
    float Width = 0;
};

// Starts with one empty line, so lines.back() is valid and an empty text still counts as one line;
// a trailing '\n' adds another. A character with no glyph, not even '?', is dropped.
std::vector<Line> Lines(const std::string& text, float scale) {
    const UIAtlas& atlas = UIAtlas::Get();
    std::vector<Line> lines(1);
    for (char32_t c : UIAtlas::DecodeUtf8(text)) {
        if (c == U'\n') {
            lines.emplace_back();
            continue;
        }
        if (const UIAtlas::Glyph* g = atlas.FindGlyph(c)) {
            lines.back().Chars.push_back(c);
            lines.back().Width += g->Advance * scale;
        }
    }
    return lines;
}

}  // namespace

Vector2 Text::PreferredSize() const {
    const UIAtlas& atlas = UIAtlas::Get();
    if (!atlas.HasFont()) {
        return {};
    }
    const std::vector<Line> lines = Lines(Content, FontSize / atlas.BakedLineHeight());
    float width = 0;
    for (const Line& l : lines) {
        width = std::max(width, l.Width);
    }
    return {width, FontSize * static_cast<float>(lines.size())};
}

float Text::DrawnFontSize(const Rect& box) const {
    const Vector2 natural = PreferredSize();
    // A line wider than its box (a longer translation) is drawn smaller rather than spill over.
    const float fitted = natural.x > box.width && box.width > 0 ? FontSize * box.width / natural.x : FontSize;
    if (SizeScale <= 1) {
        return fitted;
    }
    // With FontSize 60, SizeScale 1.5, a natural size of 200 by 60 and a box of 300 by 80, the
    // wish is 90; the width allows 90, the height 80, so 80 is drawn.
    float size = FontSize * SizeScale;
    if (natural.x > 0) {
        size = std::min(size, FontSize * box.width / natural.x);
    }
    if (natural.y > 0) {
        size = std::min(size, FontSize * box.height / natural.y);
    }
    // A box too low for the text would pull size under the plain fit; the larger text setting must
    // not shrink a label.
    return std::max(size, fitted);
}

void Text::Populate(UIMesh& mesh, const RectTransform::Frame& frame) const {
    const UIAtlas& atlas = UIAtlas::Get();
    if (!atlas.HasFont() || Content.empty()) {
        return;
    }
    const float lineHeight = DrawnFontSize(frame.Local);
    const float scale = lineHeight / atlas.BakedLineHeight();
    const std::vector<Line> lines = Lines(Content, scale);
    const int anchor = static_cast<int>(Alignment);
    // Works only while Anchor lists its values row by row: MiddleRight is 5, so column 2, row 1.
    const int column = anchor % 3;
    const int row = anchor / 3;
    const Rect& r = frame.Local;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    float top = r.y + r.height;
    if (row == 1) {
        top = r.y + (r.height + blockHeight) * 0.5f;
    } else if (row == 2) {
        top = r.y + blockHeight;
    }
    // The baseline sits so that a line's ascent and descent are centred in its line height.
    const float ascent = atlas.Ascent() * scale;
    const float baselineDrop = ascent + (lineHeight - ascent * 1.22f) * 0.5f;
    const Color color = DrawColor();
    const Texture* texture = atlas.AtlasTexture().get();
    auto draw = [&](const Vector2& offset, const Color& c) {
        float y = top - baselineDrop;
        for (const Line& line : lines) {
            float x = r.x;
            if (column == 1) {
                x = r.x + (r.width - line.Width) * 0.5f;
            } else if (column == 2) {
                x = r.x + r.width - line.Width;
            }
            for (char32_t ch : line.Chars) {
                const UIAtlas::Glyph* g = atlas.FindGlyph(ch);
                // g is not null here, because Lines kept only characters that FindGlyph resolves.
                // A space gets no quad but still moves the pen.
                if (g->X1 > g->X0) {
                    const Vector2 a = frame.ToScreen(Vector2(x + g->X0 * scale, y + g->Y0 * scale) + offset);
                    const Vector2 b = frame.ToScreen(Vector2(x + g->X1 * scale, y + g->Y1 * scale) + offset);
                    mesh.AddQuad(texture, Rect(a.x, a.y, b.x - a.x, b.y - a.y), g->UV, c);
                }
                x += g->Advance * scale;
            }
            y -= lineHeight;
        }
    };
    // Drawn first so that the letters cover it.
    if (Shadow) {
        draw(Vector2(lineHeight * 0.04f, -lineHeight * 0.06f), Color(0, 0, 0, color.a * 0.45f));
    }
    draw(Vector2(), color);
}
