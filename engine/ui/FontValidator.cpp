#include "ui/FontValidator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace engine {

namespace {

// A table as the rasteriser finds it: the first directory entry with its tag. An offset of 0
// reads as no table there, as it does to the rasteriser.
struct FontValidatorTable {
    uint64_t offset = 0, length = 0;
    bool present() const { return offset != 0; }
    uint64_t end() const { return offset + length; }
};

// A compound glyph's component, as the rasteriser transforms it.
struct FontValidatorComponent {
    uint32_t glyph = 0;
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// What a glyph expands to: vertices the rasteriser allocates, the largest coordinates, depth.
struct FontValidatorShape {
    enum State : uint8_t { Unvisited, Visiting, Done } state = Unvisited;
    uint64_t points = 0;
    double maxX = 0, maxY = 0;
    int height = 0;
    uint32_t firstComponent = 0, componentCount = 0;
};

class FontValidatorRun {
public:
    FontValidatorRun(const uint8_t* data, size_t size) : _d(data), _size(size) {}

    std::string Run(uint32_t firstCode, uint32_t lastCode) {
        if (_size > FontValidator::MaxFileSize)
            return "the file is larger than " + std::to_string(FontValidator::MaxFileSize >> 20) + " MiB";
        if (_size < 12) return "not a TrueType font";
        uint64_t start = 0;
        if (Tag(0, "ttcf")) {
            if (_size < 16 || (U32(4) != 0x00010000 && U32(4) != 0x00020000) ||
                static_cast<int32_t>(U32(8)) < 1)
                return "not a TrueType font";
            start = U32(12);
            if (start + 12 > _size) return "the collection's first font lies past the end of the file";
        }
        if (!IsFontTag(start)) return "not a TrueType font";
        _start = start;

        std::string e;
        if (!(e = Directory()).empty()) return e;
        if (!(e = Metrics()).empty()) return e;
        if (!(e = Loca()).empty()) return e;
        if (!(e = Glyphs()).empty()) return e;
        if (!(e = Cmap()).empty()) return e;
        if (_gpos.present()) {
            if (!(e = Gpos()).empty()) return e;
        } else if (_kern.present()) {
            if (!(e = Kern()).empty()) return e;
        }
        for (uint32_t cp = firstCode; cp <= lastCode; ++cp) {
            int64_t g = Lookup(cp);
            if (g < 0 || g >= _numGlyphs)
                return "table cmap: " + CodeName(cp) + " maps to glyph " + std::to_string(g) +
                       ", past the font's " + std::to_string(_numGlyphs) + " glyphs";
        }
        return {};
    }

private:
    uint32_t U8(uint64_t at) const { return _d[at]; }
    uint32_t U16(uint64_t at) const { return static_cast<uint32_t>(_d[at] << 8 | _d[at + 1]); }
    int32_t S16(uint64_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(uint64_t at) const {
        return static_cast<uint32_t>(_d[at]) << 24 | static_cast<uint32_t>(_d[at + 1]) << 16 |
               static_cast<uint32_t>(_d[at + 2]) << 8 | static_cast<uint32_t>(_d[at + 3]);
    }
    bool Tag(uint64_t at, const char* t) const {
        return _d[at] == t[0] && _d[at + 1] == t[1] && _d[at + 2] == t[2] && _d[at + 3] == t[3];
    }
    bool IsFontTag(uint64_t at) const {
        static const uint8_t one[4] = {'1', 0, 0, 0}, v1[4] = {0, 1, 0, 0};
        return std::equal(one, one + 4, _d + at) || std::equal(v1, v1 + 4, _d + at) || Tag(at, "typ1") ||
               Tag(at, "OTTO") || Tag(at, "true");
    }
    static std::string CodeName(uint32_t cp) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", cp);
        return buf;
    }
    static std::string Glyph(uint64_t g) { return "glyph " + std::to_string(g); }

    std::string Directory() {
        uint64_t count = U16(_start + 4);
        if (_start + 12 + 16 * count > _size) return "the table directory lies past the end of the file";
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t at = _start + 12 + 16 * i;
            FontValidatorTable t;
            t.offset = U32(at + 8);
            t.length = U32(at + 12);
            std::string tag(reinterpret_cast<const char*>(_d + at), 4);
            if (t.end() > _size) return "table " + tag + " lies past the end of the file";
            FontValidatorTable* slot = tag == "cmap"   ? &_cmap
                                       : tag == "loca" ? &_loca
                                       : tag == "head" ? &_head
                                       : tag == "glyf" ? &_glyf
                                       : tag == "hhea" ? &_hhea
                                       : tag == "hmtx" ? &_hmtx
                                       : tag == "maxp" ? &_maxp
                                       : tag == "kern" ? &_kern
                                       : tag == "GPOS" ? &_gpos
                                                       : nullptr;
            if (slot && !seen(slot)) {
                *slot = t;
                _seen.push_back(slot);
            }
        }
        const char* names[] = {"cmap", "head", "hhea", "hmtx", "maxp"};
        const FontValidatorTable* required[] = {&_cmap, &_head, &_hhea, &_hmtx, &_maxp};
        for (size_t i = 0; i < 5; ++i)
            if (!required[i]->present()) return std::string("table ") + names[i] + " is missing";
        if (!_glyf.present()) return "table glyf is missing (only TrueType outlines are supported, not CFF)";
        if (!_loca.present()) return "table loca is missing";
        return {};
    }
    bool seen(const FontValidatorTable* t) const {
        return std::find(_seen.begin(), _seen.end(), t) != _seen.end();
    }

    std::string Metrics() {
        if (_head.length < 54) return "table head is shorter than its 54 bytes";
        _locaFormat = U16(_head.offset + 50);
        if (_locaFormat > 1) return "table head: unknown glyph offset format " + std::to_string(_locaFormat);
        if (_maxp.length < 6) return "table maxp is shorter than its 6 bytes";
        _numGlyphs = U16(_maxp.offset + 4);
        if (_numGlyphs == 0) return "table maxp: the font has no glyphs";
        if (_hhea.length < 36) return "table hhea is shorter than its 36 bytes";
        uint64_t longMetrics = U16(_hhea.offset + 34);
        if (longMetrics == 0) return "table hhea: no horizontal metrics";
        // The rasteriser's scale is the pixel height over ascent minus descent.
        if (S16(_hhea.offset + 4) <= S16(_hhea.offset + 6))
            return "table hhea: the ascent is not above the descent";
        const uint64_t glyphs = static_cast<uint64_t>(_numGlyphs);
        uint64_t need = 4 * longMetrics + (glyphs > longMetrics ? 2 * (glyphs - longMetrics) : 0);
        if (need > _hmtx.length)
            return "table hmtx: the metrics of " + std::to_string(_numGlyphs) + " glyphs (" +
                   std::to_string(longMetrics) + " with advances) lie past the end of the table";
        return {};
    }

    uint64_t LocaEntry(uint64_t g) const {
        return _locaFormat == 0 ? 2 * static_cast<uint64_t>(U16(_loca.offset + 2 * g))
                                : U32(_loca.offset + 4 * g);
    }

    std::string Loca() {
        uint64_t entry = _locaFormat == 0 ? 2 : 4;
        if ((static_cast<uint64_t>(_numGlyphs) + 1) * entry > _loca.length)
            return "table loca: the offsets of " + std::to_string(_numGlyphs) +
                   " glyphs lie past the end of the table";
        uint64_t previous = 0;
        for (uint64_t g = 0; g <= static_cast<uint64_t>(_numGlyphs); ++g) {
            uint64_t at = LocaEntry(g);
            if (at < previous) return "table loca: " + Glyph(g) + " starts before the glyph before it";
            if (at > _glyf.length)
                return "table glyf: " + Glyph(g == 0 ? 0 : g - 1) + " lies past the end of the table";
            previous = at;
        }
        return {};
    }

    std::string Glyphs() {
        _shapes.assign(static_cast<size_t>(_numGlyphs), FontValidatorShape());
        std::vector<uint8_t> flags;
        for (uint64_t g = 0; g < static_cast<uint64_t>(_numGlyphs); ++g) {
            uint64_t from = LocaEntry(g), to = LocaEntry(g + 1);
            if (from == to) continue; // no outline
            std::string e = ReadGlyph(g, _glyf.offset + from, to - from, flags);
            if (!e.empty()) return "table glyf: " + Glyph(g) + e;
        }
        for (uint64_t g = 0; g < static_cast<uint64_t>(_numGlyphs); ++g) {
            std::string e = Expand(static_cast<uint32_t>(g), 0);
            if (!e.empty()) return "table glyf: " + e;
        }
        return {};
    }

    std::string ReadGlyph(uint64_t g, uint64_t at, uint64_t length, std::vector<uint8_t>& flags) {
        if (length < 10) return " is shorter than its header";
        if (S16(at + 2) > S16(at + 6) || S16(at + 4) > S16(at + 8)) return " has an inverted bounding box";
        FontValidatorShape& shape = _shapes[static_cast<size_t>(g)];
        int32_t contours = S16(at);
        if (contours > 0) {
            uint64_t p = 10 + 2 * static_cast<uint64_t>(contours) + 2;
            if (p > length) return ": its contour ends lie past the end of the glyph";
            uint32_t previousEnd = 0;
            for (int32_t c = 0; c < contours; ++c) {
                uint32_t end = U16(at + 10 + 2 * static_cast<uint64_t>(c));
                if (c > 0 && end <= previousEnd) return ": its contour ends are out of order";
                previousEnd = end;
            }
            p += U16(at + p - 2); // instructions
            if (p > length) return ": its instructions lie past the end of the glyph";
            const uint64_t n = static_cast<uint64_t>(previousEnd) + 1;
            flags.assign(static_cast<size_t>(n), 0);
            uint32_t flag = 0, repeat = 0;
            for (uint64_t i = 0; i < n; ++i) {
                if (repeat == 0) {
                    if (p >= length) return ": its point flags lie past the end of the glyph";
                    flag = U8(at + p++);
                    if (flag & 8) {
                        if (p >= length) return ": its point flags lie past the end of the glyph";
                        repeat = U8(at + p++);
                    }
                } else {
                    --repeat;
                }
                flags[static_cast<size_t>(i)] = static_cast<uint8_t>(flag);
            }
            // The last contour must not be a single off-curve point: the rasteriser reads the point
            // after a contour's off-curve start.
            uint64_t lastStart =
                contours > 1
                    ? static_cast<uint64_t>(U16(at + 10 + 2 * static_cast<uint64_t>(contours - 2))) + 1
                    : 0;
            if (lastStart == n - 1 && !(flags[static_cast<size_t>(n - 1)] & 1))
                return ": its last contour is a single off-curve point";
            double maxAbs[2] = {0, 0};
            for (int axis = 0; axis < 2; ++axis) {
                const uint32_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
                int32_t v = 0;
                for (uint64_t i = 0; i < n; ++i) {
                    uint32_t fl = flags[static_cast<size_t>(i)];
                    if (fl & shortBit) {
                        if (p + 1 > length) return ": its points lie past the end of the glyph";
                        int32_t delta = static_cast<int32_t>(U8(at + p++));
                        v += (fl & sameBit) ? delta : -delta;
                    } else if (!(fl & sameBit)) {
                        if (p + 2 > length) return ": its points lie past the end of the glyph";
                        v += S16(at + p);
                        p += 2;
                    }
                    v = static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); // as the rasteriser keeps it
                    maxAbs[axis] = std::max(maxAbs[axis], std::fabs(static_cast<double>(v)));
                }
            }
            shape.points = n + 2 * static_cast<uint64_t>(contours);
            shape.maxX = maxAbs[0];
            shape.maxY = maxAbs[1];
            shape.height = 0;
            shape.state = FontValidatorShape::Done;
        } else if (contours < 0) {
            shape.firstComponent = static_cast<uint32_t>(_components.size());
            uint64_t p = 10;
            for (bool more = true; more;) {
                if (p + 4 > length) return ": its components lie past the end of the glyph";
                uint32_t fl = U16(at + p);
                FontValidatorComponent c;
                c.glyph = U16(at + p + 2);
                p += 4;
                if (c.glyph >= static_cast<uint32_t>(_numGlyphs))
                    return ": its component " + Glyph(c.glyph) + " does not exist";
                if (!(fl & 2)) return ": components placed by matching points are not supported";
                uint64_t need = (fl & 1) ? 4 : 2;
                if (fl & 8)
                    need += 2;
                else if (fl & 64)
                    need += 4;
                else if (fl & 128)
                    need += 8;
                if (p + need > length) return ": its components lie past the end of the glyph";
                if (fl & 1) {
                    c.e = S16(at + p);
                    c.f = S16(at + p + 2);
                    p += 4;
                } else {
                    c.e = static_cast<int8_t>(U8(at + p));
                    c.f = static_cast<int8_t>(U8(at + p + 1));
                    p += 2;
                }
                auto f2dot14 = [&](uint64_t q) { return S16(at + q) / 16384.0; };
                if (fl & 8) {
                    c.a = c.d = f2dot14(p);
                    p += 2;
                } else if (fl & 64) {
                    c.a = f2dot14(p);
                    c.d = f2dot14(p + 2);
                    p += 4;
                } else if (fl & 128) {
                    c.a = f2dot14(p);
                    c.b = f2dot14(p + 2);
                    c.c = f2dot14(p + 4);
                    c.d = f2dot14(p + 6);
                    p += 8;
                }
                _components.push_back(c);
                more = (fl & 32) != 0;
            }
            shape.componentCount = static_cast<uint32_t>(_components.size()) - shape.firstComponent;
        } else {
            shape.state = FontValidatorShape::Done;
        }
        return {};
    }

    // Expands a compound glyph as the rasteriser will: depth, vertex count and coordinate range.
    std::string Expand(uint32_t g, int depth) {
        FontValidatorShape& shape = _shapes[g];
        if (shape.state == FontValidatorShape::Visiting) return Glyph(g) + " contains itself";
        if (shape.state == FontValidatorShape::Unvisited) {
            shape.state = FontValidatorShape::Visiting;
            for (uint32_t i = 0; i < shape.componentCount; ++i) {
                FontValidatorComponent c = _components[shape.firstComponent + i];
                if (depth + 1 > FontValidator::MaxCompoundDepth)
                    return Glyph(g) + ": compound glyphs nest deeper than " +
                           std::to_string(FontValidator::MaxCompoundDepth);
                std::string e = Expand(c.glyph, depth + 1);
                if (!e.empty()) return e;
                const FontValidatorShape& part = _shapes[c.glyph];
                double mx = std::sqrt(c.a * c.a + c.b * c.b), my = std::sqrt(c.c * c.c + c.d * c.d);
                double x = mx * (std::fabs(c.a) * part.maxX + std::fabs(c.c) * part.maxY + std::fabs(c.e));
                double y = my * (std::fabs(c.b) * part.maxX + std::fabs(c.d) * part.maxY + std::fabs(c.f));
                _shapes[g].maxX = std::max(_shapes[g].maxX, x);
                _shapes[g].maxY = std::max(_shapes[g].maxY, y);
                _shapes[g].points += part.points;
                _shapes[g].height = std::max(_shapes[g].height, part.height + 1);
                if (_shapes[g].maxX >= 32767 || _shapes[g].maxY >= 32767)
                    return Glyph(g) + ": its transformed components leave the coordinate range";
                if (_shapes[g].points > FontValidator::MaxGlyphPoints)
                    return Glyph(g) + " has more than " + std::to_string(FontValidator::MaxGlyphPoints) +
                           " points";
            }
            _shapes[g].state = FontValidatorShape::Done;
        }
        if (depth + _shapes[g].height > FontValidator::MaxCompoundDepth)
            return Glyph(g) + ": compound glyphs nest deeper than " +
                   std::to_string(FontValidator::MaxCompoundDepth);
        return {};
    }

    std::string Cmap() {
        const uint64_t end = _cmap.end();
        if (_cmap.length < 4) return "table cmap is shorter than its header";
        uint64_t count = U16(_cmap.offset + 2);
        if (4 + 8 * count > _cmap.length)
            return "table cmap: the encoding records lie past the end of the table";
        bool found = false;
        for (uint64_t i = 0; i < count; ++i) { // the last Unicode record wins, as in the rasteriser
            uint64_t rec = _cmap.offset + 4 + 8 * i;
            uint32_t platform = U16(rec), encoding = U16(rec + 2);
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
                _map = _cmap.offset + U32(rec + 4);
                found = true;
            }
        }
        if (!found) return "table cmap: no Unicode subtable";
        if (_map + 2 > end) return "table cmap: the Unicode subtable lies past the end of the table";
        _format = U16(_map);
        const std::string where = "table cmap: format " + std::to_string(_format) + " subtable";
        switch (_format) {
        case 0: {
            if (_map + 6 > end) return where + " lies past the end of the table";
            if (_map + std::max<uint64_t>(U16(_map + 2), 6) > end)
                return where + " lies past the end of the table";
            return {};
        }
        case 6: {
            if (_map + 10 > end || _map + 10 + 2 * static_cast<uint64_t>(U16(_map + 8)) > end)
                return where + " lies past the end of the table";
            return {};
        }
        case 4: {
            if (_map + 14 > end) return where + " lies past the end of the table";
            const uint64_t segments = U16(_map + 6) >> 1;
            if (segments == 0) return where + " has no segments";
            if (_map + 16 + 8 * segments > end)
                return where + ": its " + std::to_string(segments) +
                       " segments lie past the end of the table";
            const uint64_t range = U16(_map + 8) >> 1, shift = U16(_map + 12) >> 1;
            if (range > 0 ? range + shift > segments : shift >= segments)
                return where + ": its search fields do not fit its " + std::to_string(segments) + " segments";
            for (uint64_t i = 0; i < segments; ++i) {
                uint64_t last = U16(_map + 14 + 2 * i), first = U16(_map + 16 + 2 * segments + 2 * i);
                uint64_t rangeAt = _map + 16 + 6 * segments + 2 * i, rangeOffset = U16(rangeAt);
                if (rangeOffset != 0 && first <= last && rangeAt + rangeOffset + 2 * (last - first) + 2 > end)
                    return where + ": the glyphs of segment " + std::to_string(i) +
                           " lie past the end of the table";
            }
            return {};
        }
        case 12:
        case 13: {
            if (_map + 16 > end || _map + 16 + 12 * static_cast<uint64_t>(U32(_map + 12)) > end)
                return where + " lies past the end of the table";
            return {};
        }
        default:
            return where + " is not supported";
        }
    }

    // The glyph of a code point, read as the rasteriser reads it (the structure checked before).
    int64_t Lookup(uint32_t cp) const {
        switch (_format) {
        case 0:
            return cp + 6 < U16(_map + 2) ? static_cast<int64_t>(U8(_map + 6 + cp)) : 0;
        case 6: {
            uint32_t first = U16(_map + 6), count = U16(_map + 8);
            return cp >= first && cp < first + count ? static_cast<int64_t>(U16(_map + 10 + 2 * (cp - first)))
                                                     : 0;
        }
        case 4: {
            if (cp > 0xFFFF) return 0;
            const uint64_t segments = U16(_map + 6) >> 1, endCount = _map + 14;
            uint64_t range = U16(_map + 8) >> 1, selector = U16(_map + 10), shift = U16(_map + 12) >> 1;
            uint64_t search = endCount;
            if (cp >= U16(search + shift * 2)) search += shift * 2;
            search -= 2;
            while (selector) {
                range >>= 1;
                if (cp > U16(search + range * 2)) search += range * 2;
                --selector;
            }
            search += 2;
            uint64_t item = ((search - endCount) >> 1) & 0xFFFF;
            uint32_t first = U16(_map + 16 + 2 * segments + 2 * item), last = U16(endCount + 2 * item);
            if (cp < first || cp > last) return 0;
            uint64_t rangeAt = _map + 16 + 6 * segments + 2 * item;
            uint32_t offset = U16(rangeAt);
            if (offset == 0)
                return static_cast<uint16_t>(cp +
                                             static_cast<uint32_t>(S16(_map + 16 + 4 * segments + 2 * item)));
            return U16(rangeAt + offset + 2 * (cp - first));
        }
        default: { // 12, 13
            int64_t low = 0, high = U32(_map + 12);
            while (low < high) {
                int64_t mid = low + ((high - low) >> 1);
                uint64_t group = _map + 16 + 12 * static_cast<uint64_t>(mid);
                uint32_t first = U32(group), last = U32(group + 4);
                if (cp < first)
                    high = mid;
                else if (cp > last)
                    low = mid + 1;
                else {
                    uint32_t glyph = U32(group + 8);
                    // The rasteriser returns an int: wrapped values come out negative.
                    return static_cast<int32_t>(_format == 12 ? glyph + cp - first : glyph);
                }
            }
            return 0;
        }
        }
    }

    std::string Kern() const {
        const uint64_t k = _kern.offset;
        if (_kern.length < 4) return "table kern is shorter than its header";
        if (U16(k + 2) < 1) return {};
        if (_kern.length < 10) return "table kern: its first subtable lies past the end of the table";
        if (U16(k + 8) != 1) return {};
        if (_kern.length < 12 || 18 + 6 * static_cast<uint64_t>(U16(k + 10)) > _kern.length)
            return "table kern: its pairs lie past the end of the table";
        return {};
    }

    // A coverage table's largest index, or -1 for a format the rasteriser skips; -2 when it
    // does not fit.
    int64_t CoverageMax(uint64_t at, uint64_t end) const {
        if (at + 4 > end) return -2;
        uint32_t format = U16(at), count = U16(at + 2);
        if (format == 1)
            return at + 4 + 2 * static_cast<uint64_t>(count) > end ? -2 : static_cast<int64_t>(count) - 1;
        if (format != 2) return -1;
        if (at + 4 + 6 * static_cast<uint64_t>(count) > end) return -2;
        int64_t most = -1;
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t r = at + 4 + 6 * i;
            int64_t first = U16(r), last = U16(r + 2);
            if (first <= last) most = std::max<int64_t>(most, U16(r + 4) + last - first);
        }
        return most;
    }

    bool ClassDefFits(uint64_t at, uint64_t end) const {
        if (at + 2 > end) return false;
        uint32_t format = U16(at);
        if (format == 1) return at + 6 <= end && at + 6 + 2 * static_cast<uint64_t>(U16(at + 4)) <= end;
        if (format == 2) return at + 4 <= end && at + 4 + 6 * static_cast<uint64_t>(U16(at + 2)) <= end;
        return true; // unknown formats are skipped
    }

    std::string Gpos() const {
        const uint64_t g = _gpos.offset, end = _gpos.end();
        if (_gpos.length < 4) return "table GPOS is shorter than its header";
        if (U16(g) != 1 || U16(g + 2) != 0) return {}; // other versions are not read
        if (_gpos.length < 10) return "table GPOS is shorter than its header";
        const uint64_t list = g + U16(g + 8);
        if (list + 2 > end || list + 2 + 2 * static_cast<uint64_t>(U16(list)) > end)
            return "table GPOS: the lookup list lies past the end of the table";
        for (uint64_t i = 0, n = U16(list); i < n; ++i) {
            const uint64_t lookup = list + U16(list + 2 + 2 * i);
            const std::string where = "table GPOS: lookup " + std::to_string(i);
            if (lookup + 6 > end) return where + " lies past the end of the table";
            if (U16(lookup) != 2) continue;
            const uint64_t subtables = U16(lookup + 4);
            if (lookup + 6 + 2 * subtables > end)
                return where + ": its subtables lie past the end of the table";
            for (uint64_t s = 0; s < subtables; ++s) {
                const uint64_t t = lookup + U16(lookup + 6 + 2 * s);
                const std::string sub = where + ", subtable " + std::to_string(s);
                if (t + 4 > end) return sub + " lies past the end of the table";
                int64_t coverage = CoverageMax(t + U16(t + 2), end);
                if (coverage == -2) return sub + ": its coverage lies past the end of the table";
                if (coverage < 0) continue;
                uint32_t format = U16(t);
                if (format != 1 && format != 2) continue;
                if (t + 8 > end) return sub + " lies past the end of the table";
                if (U16(t + 4) != 4 || U16(t + 6) != 0) continue;
                if (format == 1) {
                    if (t + 10 > end) return sub + " lies past the end of the table";
                    const uint64_t pairSets = U16(t + 8);
                    if (t + 10 + 2 * static_cast<uint64_t>(coverage) + 2 > end)
                        return sub + ": its pair sets lie past the end of the table";
                    for (uint64_t c = 0; c <= static_cast<uint64_t>(coverage); ++c) {
                        const uint64_t set = t + U16(t + 10 + 2 * c);
                        if (set + 2 > end)
                            return sub + ": pair set " + std::to_string(c) +
                                   " lies past the end of the table";
                        if (c < pairSets && set + 2 + 4 * static_cast<uint64_t>(U16(set)) > end)
                            return sub + ": pair set " + std::to_string(c) +
                                   " lies past the end of the table";
                    }
                } else {
                    if (t + 16 > end) return sub + " lies past the end of the table";
                    if (!ClassDefFits(t + U16(t + 8), end) || !ClassDefFits(t + U16(t + 10), end))
                        return sub + ": its class definitions lie past the end of the table";
                    if (t + 16 + 2 * static_cast<uint64_t>(U16(t + 12)) * U16(t + 14) > end)
                        return sub + ": its class pairs lie past the end of the table";
                }
            }
        }
        return {};
    }

    const uint8_t* _d;
    uint64_t _size;
    uint64_t _start = 0;
    FontValidatorTable _cmap, _loca, _head, _glyf, _hhea, _hmtx, _maxp, _kern, _gpos;
    std::vector<const FontValidatorTable*> _seen;
    uint32_t _locaFormat = 0;
    int64_t _numGlyphs = 0;
    uint64_t _map = 0;
    uint32_t _format = 0;
    std::vector<FontValidatorShape> _shapes;
    std::vector<FontValidatorComponent> _components;
};

} // namespace

std::string FontValidator::Check(const uint8_t* data, size_t size, uint32_t firstCode, uint32_t lastCode) {
    return FontValidatorRun(data, size).Run(firstCode, lastCode);
}

} // namespace engine
