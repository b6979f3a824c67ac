/*
 * Feeds arbitrary bytes to the WAV, font and PNG readers and reports in a LoaderOutcome whether
 * each answer is one the game could use. A refusal goes through CauseFault, which judges the cause
 * text alone. An accepted file has its result measured or is handed on to the next consumer: the
 * device conversion for a clip, both stb_truetype bakes for a font. The checks share no state, so
 * they can run in any order.
 */
#include "tests/fuzz/AssetChecks.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/render/ImageFile.h"
#include "platform/ui/SafeFont.h"

namespace {

// Returns an empty string when the cause is acceptable, so the result can go straight into
// Violation. A cause of 1000 bytes passes and one of 1001 does not.
std::string CauseFault(const std::string& error) {
    if (error.empty()) {
        return "refused without a cause";
    }
    for (const char c : error) {
        // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is signed and
        // would count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return "the cause holds control character " + std::to_string(byte);
        }
    }
    return error.size() > 1000 ? "the cause is " + std::to_string(error.size()) + " bytes long" : "";
}

// The ranges the UI atlas bakes: ASCII, Latin-1, Latin Extended-A, Cyrillic, the replacement mark.
std::vector<char32_t> BakedCodePoints() {
    std::vector<char32_t> codes;
    // Only the first entry spells out std::pair; the type of the list is deduced from it. The
    // counts add up to 416 codes, and 127 to 159 are left out.
    for (const auto& [first, count] : {std::pair{32, 95}, {160, 96}, {256, 128}, {0x400, 96}, {0xFFFD, 1}}) {
        for (int i = 0; i < count; ++i) {
            codes.push_back(static_cast<char32_t>(first + i));
        }
    }
    return codes;
}

}  // namespace

LoaderOutcome CheckWav(std::string_view bytes) {
    LoaderOutcome outcome;
    const auto clip = AudioClip::ParseWav("fuzz", bytes, outcome.Error);
    outcome.Accepted = clip != nullptr;
    if (!clip) {
        outcome.Violation = CauseFault(outcome.Error);
        return outcome;
    }
    // Data holds the samples of all channels together: 100 samples in 2 channels need exactly 200
    // values. The cast makes the product a size_t.
    if (clip->Samples() < 1 || clip->Channels() < 1 || clip->Channels() > AudioClip::MaxChannels ||
        clip->Frequency() < AudioClip::MinFrequency || clip->Frequency() > AudioClip::MaxFrequency ||
        clip->Data().size() != static_cast<std::size_t>(clip->Samples()) * clip->Channels()) {
        outcome.Violation = "an accepted clip has a size, rate or channel count out of range";
        return outcome;
    }
    for (const float sample : clip->Data()) {
        if (!std::isfinite(sample)) {
            outcome.Violation = "an accepted clip holds a sample that is not finite";
            return outcome;
        }
    }
    const std::vector<std::int16_t> played = ConvertForDevice(*clip, 48000, 2);
    const double seconds = static_cast<double>(clip->Samples()) / clip->Frequency();
    // The limit allows two extra frames: one second of sound may give at most 2 * (48000 + 2) =
    // 96004 values.
    if (played.empty() || static_cast<double>(played.size()) > 2 * (seconds * 48000 + 2)) {
        outcome.Violation = "the device conversion is empty or longer than the clip";
    }
    return outcome;
}

LoaderOutcome CheckFont(std::string_view bytes) {
    LoaderOutcome outcome;
    const std::vector<char32_t> codes = BakedCodePoints();
    const SafeFont safe = RebuildFont(bytes, codes);
    outcome.Accepted = !safe.Bytes.empty();
    outcome.Error = safe.Error;
    if (!outcome.Accepted) {
        outcome.Violation = CauseFault(safe.Error);
        return outcome;
    }
    // This points into safe.Bytes, so safe must stay alive and unchanged until the last bake.
    // stb_truetype does not check a font's offsets against its length, so it gets the rebuilt
    // bytes and not the input.
    const auto* font = reinterpret_cast<const unsigned char*>(safe.Bytes.data());
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font, 0)) {
        outcome.Violation = "stb_truetype cannot open a rebuilt font";
        return outcome;
    }
    // The world-text bake (one bitmap) and the UI bake (packed ranges), at the sizes the game uses.
    constexpr int Size = 256;
    std::vector<unsigned char> bitmap(Size * Size);
    std::vector<stbtt_bakedchar> baked(95);
    // Bakes codes 32 to 126. The result is ignored, so glyphs that do not fit the bitmap are no
    // violation.
    stbtt_BakeFontBitmap(font, 0, 32.0f, bitmap.data(), Size, Size, 32, 95, baked.data());
    stbtt_pack_context pack;
    // PackBegin clears the bitmap, so reusing it is fine. PackEnd may run only after a PackBegin
    // that succeeded.
    if (stbtt_PackBegin(&pack, bitmap.data(), Size, Size, 0, 1, nullptr)) {
        std::vector<stbtt_packedchar> chars(codes.size());
        std::vector<int> points(codes.begin(), codes.end());
        stbtt_pack_range range{};
        range.font_size = 48.0f;
        range.array_of_unicode_codepoints = points.data();
        range.num_chars = static_cast<int>(codes.size());
        range.chardata_for_range = chars.data();
        stbtt_PackFontRanges(&pack, font, 0, &range, 1);
        stbtt_PackEnd(&pack);
    }
    return outcome;
}

LoaderOutcome CheckPng(std::string_view bytes) {
    LoaderOutcome outcome;
    Image image;
    outcome.Accepted = DecodePng(bytes, image, &outcome.Error);
    if (!outcome.Accepted) {
        outcome.Violation = CauseFault(outcome.Error);
        return outcome;
    }
    // Four values per pixel: a 2 by 3 image must hold exactly 24.
    if (image.Width < 1 || image.Height < 1 || image.Width > static_cast<int>(MaxImageSide) ||
        image.Height > static_cast<int>(MaxImageSide) ||
        image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height * 4) {
        outcome.Violation = "an accepted image has a size out of range or pixels that do not match it";
    }
    return outcome;
}
