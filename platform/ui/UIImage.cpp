/*
 * Turns image elements into textured quads for the frame's mesh. Both Populate methods pick a
 * texture and a uv region, using the atlas's white region when no picture is set, and pass local
 * rectangles to Quad, which maps them through the frame to screen pixels. A sprite is drawn whole,
 * cut to its fill fraction or split into nine slices. Populate changes nothing in the element, so
 * its size and fill amount have to be set before the mesh is built.
 */
#include "platform/ui/UIImage.h"

#include <algorithm>

#include "platform/render/Texture.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIMesh.h"

namespace {

// One quad of the element's local rectangle r with the texture region uv, through the frame.
void Quad(UIMesh& mesh, const Texture* texture, const RectTransform::Frame& f, const Rect& r, const Rect& uv,
          const Color& color) {
    // Only two opposite corners are mapped, so the quad stays axis-aligned here; BuildUIMesh turns
    // the vertices afterwards.
    const Vector2 a = f.ToScreen(r.Min());
    const Vector2 b = f.ToScreen(r.Max());
    mesh.AddQuad(texture, Rect(a.x, a.y, b.x - a.x, b.y - a.y), uv, color);
}

}  // namespace

void UIImage::SetFillAmount(float amount) {
    _fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void UIImage::SetNativeSize() {
    RectTransform* rect = GetRect();
    if (!ImageSprite || !rect) {
        return;
    }
    // The anchors' span is kept; the size it adds becomes the sprite's.
    const Rect current = rect->LocalRect();
    // With a size delta of 20, a current width of 120 and a sprite 64 wide, the new delta is 20 +
    // (64 - 120) = -36: the anchors' span of 100 less 36 gives 64.
    rect->SizeDelta = rect->SizeDelta + (ImageSprite->NativeSize() - current.Size());
}

void UIImage::Populate(UIMesh& mesh, const RectTransform::Frame& frame) const {
    std::shared_ptr<const Sprite> sprite = ImageSprite ? ImageSprite : UIAtlas::Get().FindSprite("UI/White");
    if (!sprite) {
        return;
    }
    const Texture* texture = sprite->SpriteTexture.get();
    const Color color = DrawColor();
    const Rect r = frame.Local;
    const Rect uv = ImageSprite ? sprite->UV() : UIAtlas::Get().WhiteUV();
    if (ImageType == Type::Filled) {
        Rect part = r;
        Rect partUv = uv;
        if (Fill == FillMethod::Horizontal) {
            part.width *= _fillAmount;
            partUv.width *= _fillAmount;
        } else {
            // Rectangle and uv shrink by the same fraction, so the picture is cut rather than
            // squashed.
            part.height *= _fillAmount;
            // v grows downwards: the bottom of the sprite is kept.
            partUv.y += partUv.height * (1 - _fillAmount);
            // The height shrinks last because the shift above needs the full one: at 0.25, y 0.2
            // and height 0.4 become 0.5 and 0.1, still ending at 0.6.
            partUv.height *= _fillAmount;
        }
        if (_fillAmount > 0) {
            Quad(mesh, texture, frame, part, partUv, color);
        }
        return;
    }
    // Slicing needs the sprite's borders and divides by the texture's size, so without either the
    // element is one quad.
    if (ImageType == Type::Simple || !ImageSprite || !sprite->SpriteTexture) {
        Quad(mesh, texture, frame, r, uv, color);
        return;
    }
    // Nine slices: borders in canvas units, shrunk when the element is smaller than both borders.
    const float tw = static_cast<float>(sprite->SpriteTexture->Width());
    const float th = static_cast<float>(sprite->SpriteTexture->Height());
    float l = sprite->BorderLeft * PixelsPerUnitMultiplier,
          rt = sprite->BorderRight * PixelsPerUnitMultiplier;
    float b = sprite->BorderBottom * PixelsPerUnitMultiplier, t = sprite->BorderTop * PixelsPerUnitMultiplier;
    // For borders of 40 + 40 in a width of 60, k is 0.75: each becomes 30 and the middle column
    // has no width left.
    if (l + rt > r.width && l + rt > 0) {
        const float k = r.width / (l + rt);
        l *= k;
        rt *= k;
    }
    if (b + t > r.height && b + t > 0) {
        const float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    const Rect& tr = sprite->TextureRect;
    // The uv edges use the unscaled borders, since they are measured in texture pixels.
    const float us[4] = {tr.x / tw, (tr.x + sprite->BorderLeft) / tw,
                         (tr.x + tr.width - sprite->BorderRight) / tw, (tr.x + tr.width) / tw};
    // Texture rows run from the top: the element's bottom is the region's last row.
    const float vs[4] = {(tr.y + tr.height) / th, (tr.y + tr.height - sprite->BorderBottom) / th,
                         (tr.y + sprite->BorderTop) / th, tr.y / th};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) {
                continue;
            }
            // vs falls as j grows, so vs[j + 1] is the slice's top row, which AddQuad expects as
            // uv.y.
            Quad(mesh, texture, frame, Rect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]),
                 Rect(us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]), color);
        }
    }
}

void RawImage::Populate(UIMesh& mesh, const RectTransform::Frame& frame) const {
    const Texture* texture = RawTexture ? RawTexture.get() : UIAtlas::Get().AtlasTexture().get();
    const Rect uv = RawTexture ? UVRect : UIAtlas::Get().WhiteUV();
    Quad(mesh, texture, frame, frame.Local, uv, DrawColor());
}
