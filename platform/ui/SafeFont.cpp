/*
 * Font bytes pass through three stages here. Source checks the table directory and the tables it
 * needs, and picks a character map, throwing Fault at the first problem. Builder then copies the
 * wanted glyphs one by one, checks their outlines, gives them new consecutive numbers and finally
 * lays out a fresh seven-table font. RebuildFont drives both and turns any exception into the
 * result's Error. Glyph 0 has to be added before the others, and Write has to come last, because a
 * glyph's new number is simply its position in the order of adding.
 */
#include "platform/ui/SafeFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <utility>

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

// Bounds the recursion of Add. It also ends cycles: a composite is recorded only after its
// components, so one that contains itself recurses until the depth passes this limit and is
// rejected.
constexpr int MaxCompositeDepth = 4;
constexpr int MaxContours = 4096;
constexpr int MaxComponents = 64;

// Bounded reads from one table (or the whole file).
class View {
public:
    View() = default;
    View(std::string_view bytes) : _bytes(bytes) {}
    std::size_t Size() const { return _bytes.size(); }
    bool Has(std::size_t at, std::size_t count) const {
        // Subtracts rather than adding at and count, because a sum of two large values could wrap
        // and pass. With 100 bytes, at 96 and count 8 fails, since only 4 bytes remain.
        return at <= _bytes.size() && count <= _bytes.size() - at;
    }
    u8 U8(std::size_t at) const { return static_cast<u8>(_bytes[at]); }
    // Font numbers are big-endian: the bytes 0x01 0x02 read as 0x0102.
    u16 U16(std::size_t at) const { return static_cast<u16>(U8(at) << 8 | U8(at + 1)); }
    std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    // The high half is widened to u32 before the shift; as a promoted int, a value from 0x8000 up
    // would be shifted into the sign bit.
    u32 U32(std::size_t at) const { return static_cast<u32>(U16(at)) << 16 | U16(at + 2); }
    View Sub(std::size_t at, std::size_t count) const { return View(_bytes.substr(at, count)); }
    std::string_view Bytes() const { return _bytes; }

private:
    std::string_view _bytes;
};

// Not derived from std::exception, which is why RebuildFont catches it separately and shows its
// message without a prefix.
struct Fault {
    std::string Message;
};

[[noreturn]] void Refuse(std::string message) {
    throw Fault{std::move(message)};
}

void Put16(std::string& out, u32 value) {
    out += static_cast<char>((value >> 8) & 0xff);
    out += static_cast<char>(value & 0xff);
}

void Put32(std::string& out, u32 value) {
    Put16(out, value >> 16);
    Put16(out, value & 0xffff);
}

// Overwrites two bytes in place, so both must already exist in out.
void Set16(std::string& out, std::size_t at, u32 value) {
    out[at] = static_cast<char>((value >> 8) & 0xff);
    out[at + 1] = static_cast<char>(value & 0xff);
}

// Once the constructor returns, the table sizes match the glyph and metric counts, and the other
// methods index into the tables on the strength of that.
class Source {
public:
    explicit Source(std::string_view file) : _file(file) {
        if (_file.Size() < 12) {
            Refuse("it is " + std::to_string(_file.Size()) + " bytes long, too short for a font");
        }
        const u32 version = _file.U32(0);
        if (version == 0x74746366) {  // 'ttcf'
            Refuse("it is a font collection; only single TrueType fonts are read");
        }
        if (version == 0x4F54544F) {  // 'OTTO'
            Refuse("it has CFF outlines; only TrueType outlines are read");
        }
        if (version != 0x00010000 && version != 0x74727565) {  // 'true'
            Refuse("it is not a TrueType font");
        }
        const u16 tables = _file.U16(4);
        // The directory is a 12-byte header followed by 16 bytes per table.
        if (!_file.Has(12, std::size_t{tables} * 16)) {
            Refuse("its table directory of " + std::to_string(tables) +
                   " tables runs past the end of the file");
        }
        for (u16 i = 0; i < tables; ++i) {
            const std::size_t record = 12 + std::size_t{i} * 16;
            const std::string tag(_file.Bytes().substr(record, 4));
            // When a tag is listed twice the first entry counts, and the later one is not even
            // range-checked.
            if (_tables.count(tag)) {
                continue;
            }
            const u32 offset = _file.U32(record + 8);
            const u32 length = _file.U32(record + 12);
            // Applies to tables that are not used below as well: one bad range anywhere refuses
            // the font.
            if (!_file.Has(offset, length)) {
                Refuse("its table " + Printable(tag) + " runs past the end of the file");
            }
            _tables[tag] = _file.Sub(offset, length);
        }
        // The minimum sizes cover the fixed fields read from each table, here and in Write. Those
        // given 0 depend on the glyph count or on offsets, and are checked once these are known.
        _head = Table("head", 54);
        _hhea = Table("hhea", 36);
        _maxp = Table("maxp", 6);
        _hmtx = Table("hmtx", 0);
        _loca = Table("loca", 0);
        _glyf = Table("glyf", 0);
        _cmap = Table("cmap", 4);

        _unitsPerEm = _head.U16(18);
        if (_unitsPerEm < 16 || _unitsPerEm > 16384) {
            Refuse("its units per em, " + std::to_string(_unitsPerEm) + ", are outside 16 to 16384");
        }
        _longLoca = _head.I16(50) == 1;
        if (_head.I16(50) != 0 && !_longLoca) {
            Refuse("its glyph index format is neither short nor long");
        }
        _glyphs = _maxp.U16(4);
        if (_glyphs == 0) {
            Refuse("it has no glyphs");
        }
        // The subtraction is done in int, so extreme 16-bit values cannot wrap. An ascent of 800
        // and a descent of -200 give 1000, well above the minimum of 16.
        if (_hhea.I16(4) - _hhea.I16(6) < 16) {
            Refuse("its ascent is not above its descent");
        }
        _metrics = _hhea.U16(34);
        // At least one entry is needed because Metrics falls back on the last one, and more
        // entries than glyphs would make the subtraction below wrap.
        if (_metrics == 0 || _metrics > _glyphs) {
            Refuse("its count of horizontal metrics is out of range");
        }
        // Full entries take 4 bytes and the remaining glyphs 2 each: 10 glyphs with 4 metrics need
        // 4 * 4 + 6 * 2 = 28 bytes.
        if (!_hmtx.Has(0, std::size_t{_metrics} * 4 + (std::size_t{_glyphs} - _metrics) * 2)) {
            Refuse("its table hmtx is too short for its glyphs");
        }
        // One entry more than there are glyphs, since a glyph ends where the next one starts. 10
        // glyphs need 22 bytes in the short format.
        if (!_loca.Has(0, (std::size_t{_glyphs} + 1) * (_longLoca ? 4 : 2))) {
            Refuse("its table loca is too short for its glyphs");
        }
        PickCharacterMap();
    }

    u16 Glyphs() const { return _glyphs; }
    View Head() const { return _head; }
    View Hhea() const { return _hhea; }

    // The glyph of a code point; 0 when the font has none.
    u16 GlyphOf(char32_t code) const {
        if (_mapFormat == 12) {
            const u32 groups = _map.U32(12);
            for (u32 i = 0; i < groups; ++i) {
                const std::size_t at = 16 + std::size_t{i} * 12;
                const u32 first = _map.U32(at);
                const u32 last = _map.U32(at + 4);
                if (code >= first && code <= last) {
                    // Summed in 64 bits so that a huge start glyph cannot wrap round to a small
                    // number that looks valid.
                    const std::uint64_t glyph = std::uint64_t{_map.U32(at + 8)} + (code - first);
                    return glyph < _glyphs ? static_cast<u16>(glyph) : 0;
                }
            }
            return 0;
        }
        if (code > 0xFFFF) {
            return 0;
        }
        // The field stores twice the segment count. Four parallel arrays follow, with 2 spare
        // bytes after the first: for 3 segments ends is at 14, starts at 22, deltas at 28 and
        // ranges at 34.
        const std::size_t segments = _map.U16(6) / 2;
        const std::size_t ends = 14;
        const std::size_t starts = ends + segments * 2 + 2;
        const std::size_t deltas = starts + segments * 2;
        const std::size_t ranges = deltas + segments * 2;
        for (std::size_t i = 0; i < segments; ++i) {
            // Segments are ordered by their end, so the first one that ends at or after the code
            // is the only candidate. If it starts after the code, the code lies in a gap.
            if (code > _map.U16(ends + i * 2)) {
                continue;
            }
            if (code < _map.U16(starts + i * 2)) {
                return 0;
            }
            const u16 delta = _map.U16(deltas + i * 2);
            const u16 rangeOffset = _map.U16(ranges + i * 2);
            u32 glyph = code;
            if (rangeOffset != 0) {
                // The range offset counts from its own slot in the ranges array. With ranges at
                // 34, segment 1, an offset of 4 and a code 2 past the segment's start, the glyph
                // is read at 34 + 2 + 4 + 4 = 44. The offset comes from the file, so the place is
                // checked before reading.
                const std::size_t at = ranges + i * 2 + rangeOffset + (code - _map.U16(starts + i * 2)) * 2;
                if (!_map.Has(at, 2)) {
                    return 0;
                }
                glyph = _map.U16(at);
                // A stored 0 means no glyph and must not have the delta added to it.
                if (glyph == 0) {
                    return 0;
                }
            }
            // The delta works modulo 65536, which lets it act as a negative number: code 0x41 with
            // delta 0xFFE0 gives 0x21.
            glyph = (glyph + delta) & 0xFFFF;
            return glyph < _glyphs ? static_cast<u16>(glyph) : 0;
        }
        return 0;
    }

    // The bytes of a glyph (empty for a glyph without outline); nullopt when its place in glyf is
    // out of range.
    std::optional<View> GlyphData(u16 glyph) const {
        const std::size_t at = glyph;
        // The short format stores half the byte offset, so an entry of 150 means byte 300. The
        // glyph must be below Glyphs(), which the callers see to.
        const std::size_t start = _longLoca ? _loca.U32(at * 4) : std::size_t{_loca.U16(at * 2)} * 2;
        const std::size_t end = _longLoca ? _loca.U32(at * 4 + 4) : std::size_t{_loca.U16(at * 2 + 2)} * 2;
        if (start > end || !_glyf.Has(start, end - start)) {
            return std::nullopt;
        }
        return _glyf.Sub(start, end - start);
    }

    std::pair<u16, std::int16_t> Metrics(u16 glyph) const {
        if (glyph < _metrics) {
            return {_hmtx.U16(std::size_t{glyph} * 4), _hmtx.I16(std::size_t{glyph} * 4 + 2)};
        }
        // Glyphs past the full entries share the last advance and have only a side bearing of
        // their own. With 4 metrics, glyph 6 takes its advance from byte 12 and its bearing from
        // byte 16 + 4 = 20.
        const u16 advance = _hmtx.U16((std::size_t{_metrics} - 1) * 4);
        return {advance, _hmtx.I16(std::size_t{_metrics} * 4 + (std::size_t{glyph} - _metrics) * 2)};
    }

private:
    static std::string Printable(const std::string& tag) {
        std::string out;
        for (const char c : tag) {
            // A tag can hold any four bytes; replacing the unprintable ones keeps the error
            // message on one line.
            out += c >= 0x20 && c < 0x7F ? c : '?';
        }
        return "'" + out + "'";
    }

    View Table(const std::string& tag, std::size_t least) const {
        const auto it = _tables.find(tag);
        if (it == _tables.end()) {
            Refuse("it has no " + Printable(tag) + " table");
        }
        if (it->second.Size() < least) {
            Refuse("its table " + Printable(tag) + " is too short");
        }
        return it->second;
    }

    // Format 12 (full Unicode) is preferred to format 4 (the basic plane); both are checked whole.
    void PickCharacterMap() {
        const u16 count = _cmap.U16(2);
        if (!_cmap.Has(4, std::size_t{count} * 8)) {
            Refuse("its table cmap lists more encodings than it holds");
        }
        std::optional<View> format4;
        for (u16 i = 0; i < count; ++i) {
            const std::size_t record = 4 + std::size_t{i} * 8;
            const u16 platform = _cmap.U16(record);
            const u16 encoding = _cmap.U16(record + 2);
            const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            const u32 offset = _cmap.U32(record + 4);
            // Eight bytes cover the format, the length and the format 4 segment count read below.
            // An unusable entry is skipped, not refused, as a later one may do.
            if (!unicode || !_cmap.Has(offset, 8)) {
                continue;
            }
            const u16 format = _cmap.U16(offset);
            if (format == 12 && _cmap.Has(offset, 16)) {
                const u32 groups = _cmap.U32(offset + 12);
                // The cap bounds the linear search in GlyphOf, which relies on every group lying
                // inside the view cut out here.
                if (groups <= 0x10000 && _cmap.Has(offset + 16, std::size_t{groups} * 12)) {
                    _map = _cmap.Sub(offset, 16 + std::size_t{groups} * 12);
                    _mapFormat = 12;
                    return;
                }
            }
            // Only the first usable format 4 map is remembered, and the loop goes on in case a
            // format 12 map follows.
            if (format == 4 && !format4) {
                const u16 length = _cmap.U16(offset + 2);
                const std::size_t segments = _cmap.U16(offset + 6) / 2;
                // 16 + 8 bytes per segment is exactly the fixed part that GlyphOf reads without
                // checking: 40 bytes for 3 segments.
                if (_cmap.Has(offset, length) && length >= 16 + segments * 8) {
                    format4 = _cmap.Sub(offset, length);
                }
            }
        }
        if (!format4) {
            Refuse("its table cmap has no Unicode map that can be read");
        }
        _map = *format4;
        _mapFormat = 4;
    }

    View _file;
    std::map<std::string, View> _tables;
    View _head, _hhea, _maxp, _hmtx, _loca, _glyf, _cmap, _map;
    int _mapFormat = 0;
    u16 _unitsPerEm = 0;
    bool _longLoca = false;
    u16 _glyphs = 0;
    u16 _metrics = 0;
};

// Largest coordinate magnitude the rasterizer's 16-bit vertices take without wrapping, with room
// for the rounding of a composite's float transform.
constexpr double MaxCoordinate = 32000;

// The largest |x| or |y| of a simple glyph's points when its contours, instructions, flags and
// coordinates all lie inside it and no coordinate leaves the 16-bit range; nullopt otherwise.
std::optional<double> SimpleGlyphExtent(View g, int contours) {
    // The extra 2 bytes are the instruction length that follows the contour ends.
    if (contours > MaxContours || !g.Has(10, std::size_t(contours) * 2 + 2)) {
        return std::nullopt;
    }
    int points = 0;
    for (int i = 0; i < contours; ++i) {
        // The file stores the index of each contour's last point, so ends of 3 and 7 mean 4 and
        // then 8 points in total.
        const int end = g.U16(10 + std::size_t(i) * 2) + 1;
        // A contour of one point has no outline, and the rasterizer reads past a final one.
        if (end < points + 2) {
            return std::nullopt;
        }
        points = end;
    }
    std::size_t at = 10 + std::size_t(contours) * 2;
    // Skips the instructions. This may land beyond the data, so each read from here on tests Has
    // first.
    at += 2 + g.U16(at);
    std::vector<u8> flags;
    flags.reserve(static_cast<std::size_t>(points));
    while (static_cast<int>(flags.size()) < points) {
        if (!g.Has(at, 1)) {
            return std::nullopt;
        }
        const u8 flag = g.U8(at++);
        int repeat = 1;
        // Bit 8 says that the next byte counts further points with the same flag: a 3 makes a run
        // of 4.
        if (flag & 8) {
            if (!g.Has(at, 1)) {
                return std::nullopt;
            }
            repeat += g.U8(at++);
        }
        // Without this a run could give more flags than there are points, and the coordinate loops
        // would read too much.
        if (static_cast<int>(flags.size()) + repeat > points) {
            return std::nullopt;
        }
        flags.insert(flags.end(), static_cast<std::size_t>(repeat), flag);
    }
    double extent = 0;
    // x then y: a short delta (bit 2 or 4, sign in bit 16 or 32), a repeat of the last value, or
    // a 16-bit delta.
    for (const u8 shortBit : {u8{2}, u8{4}}) {
        const u8 sameBit = static_cast<u8>(shortBit << 3);
        // Each axis starts again from 0 while at runs on, because all x deltas are stored before
        // the first y delta.
        long value = 0;
        for (const u8 flag : flags) {
            if (flag & shortBit) {
                if (!g.Has(at, 1)) {
                    return std::nullopt;
                }
                const int delta = g.U8(at++);
                value += (flag & sameBit) ? delta : -delta;
            } else if (!(flag & sameBit)) {
                if (!g.Has(at, 2)) {
                    return std::nullopt;
                }
                value += g.I16(at);
                at += 2;
            }
            // Tested after each delta, since the coordinates are running sums that may leave the
            // range midway and come back.
            if (value > 32767 || value < -32768) {
                return std::nullopt;
            }
            extent = std::max(extent, static_cast<double>(value < 0 ? -value : value));
        }
    }
    return extent;
}

// Turns source glyph numbers into new ones, keeping only what is asked for. It refers to the
// Source without owning it, so the Source must outlive it.
class Builder {
public:
    explicit Builder(const Source& source) : _source(source) {}

    // The new index of a glyph and of everything it is made of; nullopt when any part is damaged.
    std::optional<u16> Add(u16 glyph, int depth = 0) {
        // Each glyph is copied once, so letters that share an accent or a base shape also share
        // its new number.
        if (const auto it = _added.find(glyph); it != _added.end()) {
            return it->second;
        }
        if (depth > MaxCompositeDepth) {
            return std::nullopt;
        }
        const std::optional<View> data = _source.GlyphData(glyph);
        if (!data) {
            return std::nullopt;
        }
        // A private copy, because RemapComponents rewrites component numbers in it and may shorten
        // it while still reading the untouched original through data.
        std::string bytes(data->Bytes());
        double extent = 0;
        // An empty glyph, such as a space, is valid: it keeps its metrics and has an extent of 0.
        if (!bytes.empty()) {
            if (data->Size() < 10) {
                return std::nullopt;
            }
            // The rasterizer sizes its bitmap from the box: an inverted one makes a negative size.
            if (data->I16(2) > data->I16(6) || data->I16(4) > data->I16(8)) {
                return std::nullopt;
            }
            const int contours = data->I16(0);
            if (contours >= 0) {
                const std::optional<double> simple = SimpleGlyphExtent(*data, contours);
                if (!simple) {
                    return std::nullopt;
                }
                extent = *simple;
            } else {
                const std::optional<double> composed = RemapComponents(*data, bytes, depth);
                if (!composed) {
                    return std::nullopt;
                }
                extent = *composed;
            }
        }
        // Taken only now because RemapComponents has added the components in the meantime, so they
        // get lower numbers than the composite. If the composite fails halfway, components already
        // added stay in _glyphs.
        const u16 index = static_cast<u16>(_glyphs.size());
        _glyphs.push_back({std::move(bytes), _source.Metrics(glyph)});
        _added[glyph] = index;
        _extents[index] = extent;
        return index;
    }

    std::string Write(const std::map<char32_t, u16>& map) const {
        std::string glyf, loca;
        for (const Glyph& g : _glyphs) {
            Put32(loca, static_cast<u32>(glyf.size()));
            glyf += g.Bytes;
            // Padding to 4 bytes keeps the next glyph aligned: 13 bytes become 16. The loca entry
            // above is written before the glyph is appended, so it marks the start.
            glyf.resize((glyf.size() + 3) & ~std::size_t{3}, '\0');
        }
        // The closing entry, which gives the last glyph its end.
        Put32(loca, static_cast<u32>(glyf.size()));
        std::string hmtx;
        for (const Glyph& g : _glyphs) {
            Put16(hmtx, g.Metrics.first);
            Put16(hmtx, static_cast<u16>(g.Metrics.second));
        }
        std::string head(_source.Head().Bytes().substr(0, 54));
        // The loca table above is written with 32-bit offsets whatever the source used, so the
        // format field copied from its head has to say long.
        Set16(head, 50, 1);
        std::string hhea(_source.Hhea().Bytes().substr(0, 36));
        // Every glyph gets a full 4-byte entry in hmtx, so the metric count equals the glyph
        // count.
        Set16(hhea, 34, static_cast<u32>(_glyphs.size()));
        std::string maxp;
        Put32(maxp, 0x00005000);
        Put16(maxp, static_cast<u32>(_glyphs.size()));
        std::string cmap;
        // A 4-byte header and one 8-byte encoding record (platform 3, encoding 10) put the format
        // 12 map at offset 12. Its length is 16 bytes plus 12 per group, so two characters make
        // 40.
        Put16(cmap, 0);
        Put16(cmap, 1);
        Put16(cmap, 3);
        Put16(cmap, 10);
        Put32(cmap, 12);
        Put16(cmap, 12);
        Put16(cmap, 0);
        Put32(cmap, static_cast<u32>(16 + map.size() * 12));
        Put32(cmap, 0);
        Put32(cmap, static_cast<u32>(map.size()));
        // One group per character, with first and last equal. The std::map yields the codes in
        // ascending order, as format 12 requires.
        for (const auto& [code, glyph] : map) {
            Put32(cmap, code);
            Put32(cmap, code);
            Put32(cmap, glyph);
        }
        // The directory has to be sorted by tag, so keep this list in alphabetical order.
        const std::pair<const char*, const std::string*> tables[] = {
            {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
            {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}};
        constexpr u32 count = 7;
        std::string out;
        Put32(out, 0x00010000);
        Put16(out, count);
        // Search hints derived from the count of 7: the largest power of two within it is 4,
        // giving 4 * 16 = 64, its logarithm 2, and the rest 112 - 64 = 48. They must change along
        // with count.
        Put16(out, 64);
        Put16(out, 2);
        Put16(out, count * 16 - 64);
        std::size_t offset = 12 + count * 16;
        for (const auto& [tag, body] : tables) {
            out += tag;
            Put32(out, 0);
            Put32(out, static_cast<u32>(offset));
            Put32(out, static_cast<u32>(body->size()));
            // Must round exactly as the padding loop below does, or the recorded offsets miss
            // their tables. The first body starts at 12 + 112 = 124, already a multiple of 4.
            offset += (body->size() + 3) & ~std::size_t{3};
        }
        for (const auto& table : tables) {
            out += *table.second;
            out.resize((out.size() + 3) & ~std::size_t{3}, '\0');
        }
        return out;
    }

private:
    struct Glyph {
        std::string Bytes;
        std::pair<u16, std::int16_t> Metrics;
    };

    // Checks each component record and points it at the component's new index; returns the
    // composite's largest coordinate magnitude. Only offsets (not point matching) and one kind of
    // scale per component are accepted, as the rasterizer reads no other, and every transformed
    // point must stay in the 16-bit range the rasterizer stores it in.
    std::optional<double> RemapComponents(View g, std::string& bytes, int depth) {
        std::size_t at = 10;
        double extent = 0;
        for (int count = 0;; ++count) {
            if (count >= MaxComponents || !g.Has(at, 4)) {
                return std::nullopt;
            }
            const u16 flags = g.U16(at);
            const u16 component = g.U16(at + 2);
            const int scales = ((flags & 0x8) ? 1 : 0) + ((flags & 0x40) ? 1 : 0) + ((flags & 0x80) ? 1 : 0);
            // The bound on component matters because GlyphData indexes loca without checking it.
            if (!(flags & 0x2) || scales > 1 || component >= _source.Glyphs()) {
                return std::nullopt;
            }
            const std::optional<u16> index = Add(component, depth + 1);
            if (!index) {
                return std::nullopt;
            }
            // The copy still has the same layout as g, so the position carries over. It is a local
            // of Add, not an element of _glyphs, so the recursion growing that vector leaves it
            // intact.
            Set16(bytes, at + 2, *index);
            at += 4;
            const std::size_t offsetBytes = (flags & 0x1) ? 4 : 2;
            const std::size_t scaleBytes = (flags & 0x8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
            if (!g.Has(at, offsetBytes + scaleBytes)) {
                return std::nullopt;
            }
            double e = 0, f = 0;
            if (flags & 0x1) {
                e = g.I16(at);
                f = g.I16(at + 2);
            } else {
                // Byte offsets are signed: 0xFE means -2.
                e = static_cast<std::int8_t>(g.U8(at));
                f = static_cast<std::int8_t>(g.U8(at + 1));
            }
            at += offsetBytes;
            double m[4] = {1, 0, 0, 1};
            if (flags & 0x8) {
                // Scales are fixed-point numbers with 14 fraction bits: 8192 / 16384 is 0.5.
                m[0] = m[3] = g.I16(at) / 16384.0;
            } else if (flags & 0x40) {
                m[0] = g.I16(at) / 16384.0;
                m[3] = g.I16(at + 2) / 16384.0;
            } else if (flags & 0x80) {
                for (int i = 0; i < 4; ++i) {
                    m[i] = g.I16(at + std::size_t(i) * 2) / 16384.0;
                }
            }
            at += scaleBytes;
            const double inner = _extents[*index];
            // An upper bound, not the exact extent: it assumes a point with both |x| and |y| equal
            // to inner, and multiplies the offset by the row's length too. A uniform scale of 0.5
            // with inner 1000 and an x offset of 100 gives 0.5 * (0.5 * 1000 + 100) = 300. As
            // inner is itself such a bound, nested composites accumulate correctly.
            const double xs = std::sqrt(m[0] * m[0] + m[1] * m[1]);
            const double ys = std::sqrt(m[2] * m[2] + m[3] * m[3]);
            const double x = xs * ((std::abs(m[0]) + std::abs(m[2])) * inner + std::abs(e));
            const double y = ys * ((std::abs(m[1]) + std::abs(m[3])) * inner + std::abs(f));
            if (x > MaxCoordinate || y > MaxCoordinate) {
                return std::nullopt;
            }
            extent = std::max({extent, x, y});
            // Bit 0x20 announces another component record.
            if (!(flags & 0x20)) {
                // Instructions after the last component are never read; drop them.
                bytes.resize(at);
                return extent;
            }
        }
    }

    const Source& _source;
    // From source glyph number to new number. Only successes are entered, so a damaged glyph is
    // examined again each time it is met.
    std::map<u16, u16> _added;
    // Largest coordinate magnitude of each new glyph as the rasterizer computes it.
    std::map<u16, double> _extents;
    std::vector<Glyph> _glyphs;
};

}  // namespace

SafeFont RebuildFont(std::string_view file, const std::vector<char32_t>& codePoints) {
    SafeFont result;
    try {
        const Source source(file);
        Builder builder(source);
        // Must be the first Add, so that glyph 0, the one shown for missing characters, keeps the
        // number 0.
        if (!builder.Add(0)) {
            Refuse("its first glyph is damaged");
        }
        std::map<char32_t, u16> map;
        for (const char32_t code : codePoints) {
            const u16 glyph = source.GlyphOf(code);
            if (glyph == 0 || map.count(code)) {
                continue;
            }
            if (const std::optional<u16> index = builder.Add(glyph)) {
                map[code] = *index;
            } else {
                ++result.DroppedGlyphs;
            }
        }
        if (map.empty()) {
            Refuse("it has none of the characters the game draws");
        }
        // Assigned only after everything has succeeded, so a refused file leaves Bytes empty.
        result.Bytes = builder.Write(map);
    } catch (const Fault& fault) {
        result.Error = fault.Message;
    } catch (const std::exception& e) {
        result.Error = std::string("it cannot be read: ") + e.what();
    }
    return result;
}
