#include "flaGeometry.h"

#include "DB_Exception.h"
#include "flaDump.h"
#include "flaPalette.h"
#include "flaRead.h"
#include "flaUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <tuple>

namespace
{
// A straight or curved edge holds its deltas in at most 17 bits (a 4-bit NumBits + 2).
constexpr long long kMaxEdgeDelta = 65535;

// A point in integer twips.
struct IntPoint
{
    int x = 0;
    int y = 0;

    void Init(flaPoint const& p, flaDump const& dump)
    {
        double const s = static_cast<double>(flaTwipsPerPixel) * dump.GetPixelWidth();
        x = Round(p.x, s);
        y = Round(p.y, s);
        dump.TransformCoordFromPegSide(x, y);
    }
    static int Round(float v, double s)
    {
        double const t = v < 0 ? static_cast<double>(v) * s - 0.5 : static_cast<double>(v) * s + 0.5;
        // Kept where a 5-bit width field can still describe it.
        constexpr double kLimit = 1073741823.0;
        if (!(t >= -kLimit && t <= kLimit))
            return static_cast<int>(flaStableTrunc(std::clamp(t, -kLimit, kLimit)));
        // flaStableTrunc within the limits, where a cut to int is exact: this runs for every point written.
        int whole = static_cast<int>(t);
        double const fraction = t - static_cast<double>(whole);
        if (fraction > 1.0 - 1e-3)
            ++whole;
        else if (fraction < -(1.0 - 1e-3))
            --whole;
        return whole;
    }
    bool operator==(IntPoint const& o) const { return x == o.x && y == o.y; }
};

int BitLength(long long magnitude)
{
    return flaDump::GetBitNumber(
        static_cast<int>(std::min<long long>(magnitude, std::numeric_limits<int>::max())));
}

// Fields of a shape record side by side, the first in the highest bits, for one write (widths 1 to 32, at
// most 56 bits in all).
class EdgeFields
{
public:
    void Add(std::uint32_t value, int width)
    {
        std::uint64_t const mask = (std::uint64_t{1} << width) - 1u;
        m_value = (m_value << width) | (value & mask);
        m_bits += width;
    }
    std::uint64_t Value() const { return m_value; }
    int Bits() const { return m_bits; }

private:
    std::uint64_t m_value = 0;
    int m_bits = 0;
};

// Deltas reach at most 17 bits with the sign (kMaxEdgeDelta): an edge record's fields then fit one write.
// Inline: it runs for every edge of every shape.
[[gnu::always_inline]] inline void WriteStraightEdge(flaDump& dump, int dx, int dy)
{
    int const n = BitLength(std::max(std::llabs(dx), std::llabs(dy))) + 1;
    EdgeFields fields;
    fields.Add(0b11, 2);
    fields.Add(static_cast<unsigned>(n - 2), 4);
    if (n > 18)
    {
        // Not met through WriteLine; written field by field all the same.
        dump.Bit(true);
        dump.Bit(true);
        dump.UBits(static_cast<unsigned>(n - 2), 4);
        dump.Bit(dx != 0 && dy != 0);
        if (dx != 0 && dy != 0)
        {
            dump.SBits(dx, n);
            dump.SBits(dy, n);
            return;
        }
        dump.Bit(dx == 0);
        dump.SBits(dx == 0 ? dy : dx, n);
        return;
    }
    if (dx != 0 && dy != 0)
    {
        fields.Add(1, 1);
        fields.Add(static_cast<std::uint32_t>(dx), n);
        fields.Add(static_cast<std::uint32_t>(dy), n);
        dump.UFields(fields.Value(), fields.Bits(), {1, 1, 4, 1, n, n});
    }
    else
    {
        // A vertical line (0, 1) or a horizontal one (0, 0).
        fields.Add(0, 1);
        fields.Add(dx == 0 ? 1 : 0, 1);
        fields.Add(static_cast<std::uint32_t>(dx == 0 ? dy : dx), n);
        dump.UFields(fields.Value(), fields.Bits(), {1, 1, 4, 1, 1, n});
    }
}

void WriteLongLine(flaDump& dump, IntPoint& pen, IntPoint const& to, long long dx, long long dy, long long m);

// An edge whose delta would not fit its 17-bit field is written as equal pieces that do.
[[gnu::always_inline]] inline void WriteLine(flaDump& dump, IntPoint& pen, IntPoint const& to)
{
    long long const dx = static_cast<long long>(to.x) - pen.x;
    long long const dy = static_cast<long long>(to.y) - pen.y;
    long long const m = std::max(std::llabs(dx), std::llabs(dy));
    if (m <= kMaxEdgeDelta)
    {
        WriteStraightEdge(dump, static_cast<int>(dx), static_cast<int>(dy));
        pen = to;
        return;
    }
    WriteLongLine(dump, pen, to, dx, dy, m);
}

void WriteLongLine(flaDump& dump, IntPoint& pen, IntPoint const& to, long long dx, long long dy, long long m)
{
    long long const pieces = (m + kMaxEdgeDelta - 1) / kMaxEdgeDelta;
    long long doneX = 0;
    long long doneY = 0;
    for (long long i = 1; i <= pieces; ++i)
    {
        long long const x = dx * i / pieces;
        long long const y = dy * i / pieces;
        WriteStraightEdge(dump, static_cast<int>(x - doneX), static_cast<int>(y - doneY));
        doneX = x;
        doneY = y;
    }
    pen = to;
}

void WriteCurve(flaDump& dump, IntPoint& pen, IntPoint const& control, IntPoint const& anchor, int depth = 0)
{
    long long const d[4] = {
        static_cast<long long>(control.x) - pen.x, static_cast<long long>(control.y) - pen.y,
        static_cast<long long>(anchor.x) - control.x, static_cast<long long>(anchor.y) - control.y};
    long long m = 0;
    for (long long v : d)
        m = std::max(m, std::llabs(v));
    if (m > kMaxEdgeDelta && depth < 40)
    {
        // Halved at its middle (de Casteljau) until every delta fits.
        auto mid = [](IntPoint const& a, IntPoint const& b)
        {
            return IntPoint{static_cast<int>((static_cast<long long>(a.x) + b.x) / 2),
                            static_cast<int>((static_cast<long long>(a.y) + b.y) / 2)};
        };
        IntPoint const q0 = mid(pen, control);
        IntPoint const q1 = mid(control, anchor);
        IntPoint const middle = mid(q0, q1);
        WriteCurve(dump, pen, q0, middle, depth + 1);
        WriteCurve(dump, pen, q1, anchor, depth + 1);
        return;
    }
    int const n = BitLength(m) + 1;
    if (n <= 18)
    {
        // The flags, the width and the control's delta in one write, the anchor's in another.
        EdgeFields toControl;
        toControl.Add(0b10, 2);
        toControl.Add(static_cast<unsigned>(n - 2), 4);
        toControl.Add(static_cast<std::uint32_t>(d[0]), n);
        toControl.Add(static_cast<std::uint32_t>(d[1]), n);
        dump.UFields(toControl.Value(), toControl.Bits(), {1, 1, 4, n, n});
        EdgeFields toAnchor;
        toAnchor.Add(static_cast<std::uint32_t>(d[2]), n);
        toAnchor.Add(static_cast<std::uint32_t>(d[3]), n);
        dump.UFields(toAnchor.Value(), toAnchor.Bits(), {n, n});
    }
    else
    {
        dump.Bit(true);
        dump.Bit(false);
        dump.UBits(static_cast<unsigned>(n - 2), 4);
        for (long long v : d)
            dump.SBits(static_cast<int>(v), n);
    }
    pen = anchor;
}

int DumpColorList(flaDump& dump, flaColorList const& list)
{
    std::size_t const count = list.size();
    if (count < 255)
        dump.DataU8(static_cast<unsigned char>(count));
    else
    {
        dump.DataU8(0xFF);
        dump.DataU16(static_cast<unsigned short>(count));
    }
    for (auto const& colour : list)
        colour->DumpColorInFile(dump);
    return flaDump::GetBitNumber(static_cast<int>(count));
}

flaRGBA ReadColour(flaRead& reader, bool hasAlpha)
{
    unsigned int const c = reader.GetColor(hasAlpha);
    flaRGBA rgba;
    rgba.r = static_cast<unsigned char>(c);
    rgba.g = static_cast<unsigned char>(c >> 8);
    rgba.b = static_cast<unsigned char>(c >> 16);
    rgba.a = static_cast<unsigned char>(c >> 24);
    return rgba;
}

unsigned int ReadStyleCount(flaRead& reader)
{
    unsigned int count = reader.GetByte();
    if (count == 0xFF)
        count = reader.GetWord();
    return count;
}

int AddClamped(int pen, int delta)
{
    long long const v = static_cast<long long>(pen) + delta;
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

bool flaGradientSteps::operator==(flaGradientSteps const& other) const
{
    if (count != other.count)
        return false;
    for (unsigned int i = 0; i < count && i < kMaxSteps; ++i)
        if (ratios[i] != other.ratios[i] || colours[i] != other.colours[i])
            return false;
    return true;
}

bool flaColor::IsCompatible(flaColor const& other) const
{
    if (type != other.type || colourId != other.colourId)
        return false;
    switch (type)
    {
    case kSolid:
    case kLine:
        return colour == other.colour;
    case kLinearGradient:
    case kRadialGradient:
        return gradient == other.gradient;
    case kBitmap:
        return bitmapId == other.bitmapId;
    }
    return false;
}

bool flaColor::LessIgnoreMatrix::operator()(flaColor const& a, flaColor const& b) const
{
    // Colour ids compare by a signed high word, then an unsigned low word.
    auto idKey = [](long long id)
    { return std::make_pair(static_cast<std::int32_t>(id >> 32), static_cast<std::uint32_t>(id)); };
    if (a.colourId != b.colourId)
        return idKey(a.colourId) < idKey(b.colourId);
    if (a.colourId != 0)
        return false;
    auto kind = [](ColorType t) { return t == kLine ? kSolid : t; };
    if (kind(a.type) != kind(b.type))
        return kind(a.type) < kind(b.type);
    switch (kind(a.type))
    {
    case kSolid:
    case kLine:
        return std::tie(a.colour.r, a.colour.g, a.colour.b, a.colour.a) <
               std::tie(b.colour.r, b.colour.g, b.colour.b, b.colour.a);
    case kLinearGradient:
    case kRadialGradient:
        if (a.gradient.count != b.gradient.count)
            return a.gradient.count < b.gradient.count;
        for (unsigned int i = 0; i < a.gradient.count && i < flaGradientSteps::kMaxSteps; ++i)
        {
            flaRGBA const& x = a.gradient.colours[i];
            flaRGBA const& y = b.gradient.colours[i];
            auto const left = std::tie(a.gradient.ratios[i], x.r, x.g, x.b, x.a);
            auto const right = std::tie(b.gradient.ratios[i], y.r, y.g, y.b, y.a);
            if (left != right)
                return left < right;
        }
        return false;
    case kBitmap:
        return a.bitmapId < b.bitmapId;
    }
    return false;
}

void flaColor::Transform(flaMatrix const& m)
{
    if (type == kLinearGradient || type == kRadialGradient || type == kBitmap)
    {
        flaMatrix product;
        product.Multiply(matrix, m);
        matrix = product;
    }
    else if (type == kLine)
        width = width * std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

void flaColor::DumpColorInFile(flaDump& dump) const
{
    switch (type)
    {
    case kSolid:
        dump.DataU8(0x00);
        break;
    case kLine:
    {
        unsigned int const twips =
            IsHairLine() ? 1u
                         : static_cast<unsigned int>(static_cast<long long>(flaStableTrunc(
                               width * static_cast<double>(flaTwipsPerPixel) * dump.GetPixelWidth())));
        dump.DataU16(static_cast<unsigned short>(twips & 0xFFFF));
        break;
    }
    case kLinearGradient:
    case kRadialGradient:
    {
        dump.DataU8(type == kLinearGradient ? 0x10 : 0x12);
        matrix.DumpInFile(dump);
        unsigned int const steps = std::min(gradient.count, flaGradientSteps::kMaxSteps);
        dump.DataU8(static_cast<unsigned char>(steps));
        for (unsigned int i = 0; i < steps; ++i)
        {
            dump.DataU8(gradient.ratios[i]);
            dump.DataU8(gradient.colours[i].r);
            dump.DataU8(gradient.colours[i].g);
            dump.DataU8(gradient.colours[i].b);
            dump.DataU8(gradient.colours[i].a);
        }
        return;
    }
    case kBitmap:
        dump.DataU8(repeat ? 0x40 : 0x41);
        dump.DataU16(static_cast<unsigned short>(bitmapId));
        matrix.DumpInFile(dump);
        return;
    }
    dump.DataU8(colour.r);
    dump.DataU8(colour.g);
    dump.DataU8(colour.b);
    dump.DataU8(colour.a);
}

flaSubGeometry::StrokeStyle::StrokeStyle(StrokeStyle const& other)
    : stroke(other.stroke ? std::make_unique<flaStroke>(*other.stroke) : nullptr),
      style(other.style ? std::make_unique<flaStyle>(*other.style) : nullptr),
      firstFillIndex(other.firstFillIndex), secondFillIndex(other.secondFillIndex), lineIndex(other.lineIndex)
{
}

flaSubGeometry::StrokeStyle& flaSubGeometry::StrokeStyle::operator=(StrokeStyle const& other)
{
    if (this != &other)
        *this = StrokeStyle(other);
    return *this;
}

flaSubGeometry::flaSubGeometry(flaGeometry& owner, flaSubGeometry const* previous) : m_owner(owner)
{
    if (previous)
    {
        m_fillOffset = previous->m_fillOffset + static_cast<int>(previous->m_fills.size());
        m_lineOffset = previous->m_lineOffset + static_cast<int>(previous->m_lines.size());
    }
}

flaColor* flaSubGeometry::Append(flaColorList& list, std::unique_ptr<flaColor> colour)
{
    list.push_back(std::move(colour));
    return list.back().get();
}

flaColor* flaSubGeometry::AppendColour(std::unique_ptr<flaColor> colour)
{
    flaColorList& list = colour->type == flaColor::kLine ? m_lines : m_fills;
    return Append(list, std::move(colour));
}

flaColor* flaSubGeometry::CreateSolidColour(flaRGBA const& rgba, long long colourId)
{
    for (auto const& c : m_fills)
        if (c->type == flaColor::kSolid && c->colour == rgba && c->colourId == colourId)
            return c.get();
    auto colour = std::make_unique<flaColor>(
        flaColor::kSolid,
        flaPalette::CreateFlashKey(m_owner.GetId(), m_fillOffset + static_cast<int>(m_fills.size()), false));
    colour->colour = rgba;
    colour->colourId = colourId;
    return Append(m_fills, std::move(colour));
}

flaColor* flaSubGeometry::CreateLineColour(float width, flaRGBA const& rgba, long long colourId)
{
    for (auto const& c : m_lines)
        if (c->colour == rgba && c->width == width && c->colourId == colourId)
            return c.get();
    auto colour = std::make_unique<flaColor>(
        flaColor::kLine,
        flaPalette::CreateFlashKey(m_owner.GetId(), m_lineOffset + static_cast<int>(m_lines.size()), true));
    colour->colour = rgba;
    colour->width = width;
    colour->colourId = colourId;
    return Append(m_lines, std::move(colour));
}

flaColor* flaSubGeometry::CreateGradientColour(flaColor::ColorType type, flaMatrix const& matrix,
                                               flaGradientSteps const& steps, long long colourId)
{
    for (auto const& c : m_fills)
        if (c->type == type && c->colourId == colourId && c->gradient == steps && c->matrix == matrix)
            return c.get();
    auto colour = std::make_unique<flaColor>(
        type,
        flaPalette::CreateFlashKey(m_owner.GetId(), m_fillOffset + static_cast<int>(m_fills.size()), false));
    colour->matrix = matrix;
    colour->gradient = steps;
    colour->colourId = colourId;
    return Append(m_fills, std::move(colour));
}

flaColor* flaSubGeometry::CreateBitmapColour(bool repeat, int bitmapId, flaMatrix const& matrix,
                                             long long colourId)
{
    for (auto const& c : m_fills)
        if (c->type == flaColor::kBitmap && c->colourId == colourId && c->bitmapId == bitmapId &&
            c->matrix == matrix)
            return c.get();
    auto colour = std::make_unique<flaColor>(
        flaColor::kBitmap,
        flaPalette::CreateFlashKey(m_owner.GetId(), m_fillOffset + static_cast<int>(m_fills.size()), false));
    colour->repeat = repeat;
    colour->bitmapId = bitmapId;
    colour->matrix = matrix;
    colour->colourId = colourId;
    return Append(m_fills, std::move(colour));
}

int flaSubGeometry::GetColourIndex(flaColorList const& list, flaColor const* colour)
{
    if (!colour)
        return 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == colour)
            return static_cast<int>(i) + 1;
    return 0;
}

flaColor* flaSubGeometry::FillAt(int index) const
{
    return index >= 1 && static_cast<std::size_t>(index) <= m_fills.size() ? m_fills[index - 1].get()
                                                                           : nullptr;
}

flaColor* flaSubGeometry::LineAt(int index) const
{
    return index >= 1 && static_cast<std::size_t>(index) <= m_lines.size() ? m_lines[index - 1].get()
                                                                           : nullptr;
}

std::size_t flaSubGeometry::CountPoints() const
{
    std::size_t n = 0;
    for (StrokeStyle const& s : m_strokes)
        n += s.stroke->points.size();
    return n;
}

void flaSubGeometry::AddStroke(flaStroke* stroke, flaStyle* style)
{
    StrokeStyle entry;
    entry.stroke.reset(stroke);
    entry.style.reset(style);
    entry.firstFillIndex = GetColourIndex(m_fills, style->firstFill);
    entry.secondFillIndex = GetColourIndex(m_fills, style->secondFill);
    entry.lineIndex = GetColourIndex(m_lines, style->line);
    for (flaPoint const& p : stroke->points)
        m_owner.UpdateBBox(p.x, p.y);
    m_strokes.push_back(std::move(entry));
}

void flaSubGeometry::copyStrokeData(flaSubGeometry const& other)
{
    m_strokes = other.m_strokes;
}

void flaSubGeometry::resetColor(flaRGBA const* rgba)
{
    m_fills.clear();
    m_lines.clear();
    flaColor* fill = CreateSolidColour(rgba ? *rgba : flaRGBA{0, 0, 0, 255}, 0);
    for (StrokeStyle& s : m_strokes)
    {
        int const kind = s.style ? s.style->kind : 1;
        s.style = std::make_unique<flaStyle>();
        s.style->kind = kind;
        s.style->secondFill = fill;
        s.firstFillIndex = 0;
        s.secondFillIndex = 1;
        s.lineIndex = 0;
    }
}

void flaSubGeometry::Transform(flaMatrix const& m)
{
    for (StrokeStyle& s : m_strokes)
        for (flaPoint& p : s.stroke->points)
        {
            float const x = m.a * p.x + m.c * p.y + m.tx;
            float const y = m.b * p.x + m.d * p.y + m.ty;
            p.x = x;
            p.y = y;
            m_owner.UpdateBBox(x, y);
        }
    for (auto& c : m_fills)
        c->Transform(m);
    for (auto& c : m_lines)
        c->Transform(m);
}

int flaSubGeometry::DumpFillStyleArray(flaDump& dump, int& fillBits, int& lineBits) const
{
    fillBits = DumpColorList(dump, m_fills);
    lineBits = DumpColorList(dump, m_lines);
    dump.UBits(static_cast<unsigned>(fillBits), 4);
    dump.UBits(static_cast<unsigned>(lineBits), 4);
    return fillBits;
}

void flaSubGeometry::DumpStyleBits(flaDump& dump, int& fillBits, int& lineBits, bool) const
{
    fillBits = flaDump::GetBitNumber(static_cast<int>(m_fills.size()));
    lineBits = flaDump::GetBitNumber(static_cast<int>(m_lines.size()));
    dump.UBits(static_cast<unsigned>(fillBits), 4);
    dump.UBits(static_cast<unsigned>(lineBits), 4);
}

void flaSubGeometry::Dump(flaDump& dump, int& fillBits, int& lineBits) const
{
    // A new-styles record: every state flag set, a move to (0, 0), all styles cleared.
    dump.Bit(false);
    for (int i = 0; i < 5; ++i)
        dump.Bit(true);
    dump.UBits(2, 5);
    dump.UBits(0, 2);
    dump.UBits(0, 2);
    dump.UBits(0, fillBits);
    dump.UBits(0, fillBits);
    dump.UBits(0, lineBits);
    DumpFillStyleArray(dump, fillBits, lineBits);
}

void flaSubGeometry::DumpStrokeList(flaDump& dump, int fillBits, int lineBits) const
{
    IntPoint pen;
    flaColor const* currentFirst = nullptr;
    flaColor const* currentSecond = nullptr;
    flaColor const* currentLine = nullptr;
    for (StrokeStyle const& s : m_strokes)
    {
        flaStyle const& style = *s.style;
        std::vector<flaPoint> const& points = s.stroke->points;
        if ((style.firstFill == style.secondFill && !style.line) || points.empty())
            continue;
        IntPoint start;
        start.Init(points.front(), dump);
        bool const move = !(start == pen);
        bool const fill0 = style.firstFill != currentFirst;
        bool const fill1 = style.secondFill != currentSecond;
        bool const line = style.line != currentLine;
        if (move || fill0 || fill1 || line)
        {
            // The record's flags, with the move's width when it moves, in one write.
            EdgeFields flags;
            flags.Add(0, 1);
            flags.Add(0, 1);
            flags.Add(line ? 1 : 0, 1);
            flags.Add(fill1 ? 1 : 0, 1);
            flags.Add(fill0 ? 1 : 0, 1);
            flags.Add(move ? 1 : 0, 1);
            if (move)
            {
                int const n = BitLength(std::max(std::llabs(start.x), std::llabs(start.y))) + 1;
                flags.Add(static_cast<unsigned>(n), 5);
                dump.UFields(flags.Value(), flags.Bits(), {1, 1, 1, 1, 1, 1, 5});
                if (2 * n <= 56)
                {
                    EdgeFields to;
                    to.Add(static_cast<std::uint32_t>(start.x), n);
                    to.Add(static_cast<std::uint32_t>(start.y), n);
                    dump.UFields(to.Value(), to.Bits(), {n, n});
                }
                else
                {
                    dump.SBits(start.x, n);
                    dump.SBits(start.y, n);
                }
            }
            else
                dump.UFields(flags.Value(), flags.Bits(), {1, 1, 1, 1, 1, 1});
            if (fill0)
                dump.UBits(static_cast<unsigned>(s.firstFillIndex), fillBits);
            if (fill1)
                dump.UBits(static_cast<unsigned>(s.secondFillIndex), fillBits);
            if (line)
                dump.UBits(static_cast<unsigned>(s.lineIndex), lineBits);
        }
        currentFirst = style.firstFill;
        currentSecond = style.secondFill;
        currentLine = style.line;
        pen = start;
        if (style.kind == 1)
        {
            for (std::size_t i = 1; i < points.size(); ++i)
            {
                IntPoint to;
                to.Init(points[i], dump);
                if (!(to == pen))
                    WriteLine(dump, pen, to);
            }
            continue;
        }
        for (std::size_t i = 0; i + 2 < points.size(); i += 3)
        {
            IntPoint control;
            IntPoint anchor;
            control.Init(points[i + 1], dump);
            anchor.Init(points[i + 2], dump);
            if (points[i + 1].x == points[i].x && points[i + 1].y == points[i].y)
            {
                if (!(anchor == pen))
                    WriteLine(dump, pen, anchor);
            }
            else
                WriteCurve(dump, pen, control, anchor);
        }
    }
}

flaGeometry::flaGeometry(int characterId) : flaCharacterBase(characterId) {}

flaGeometry::flaGeometry(int characterId, flaRead& reader, bool hasAlpha)
    : flaCharacterBase(characterId), m_hasAlpha(hasAlpha)
{
    unsigned int const n = reader.BytesLeftInTag();
    m_reader = std::make_unique<flaRead>(reader.GetData() + reader.GetPosition(), n, reader.translationScale);
    reader.SetPosition(reader.GetPosition() + n);
}

flaGeometry::flaGeometry(int characterId, flaGeometry const& source, std::map<int, int> const& bitmaps)
    : flaCharacterBase(characterId), m_source(source.m_source ? source.m_source : &source),
      m_bitmapIds(bitmaps), m_hasAlpha(source.m_hasAlpha)
{
}

flaGeometry::~flaGeometry() = default;

flaSubGeometry* flaGeometry::AddChildGeometry()
{
    flaSubGeometry const* previous = m_subs.empty() ? nullptr : m_subs.back().get();
    m_subs.push_back(std::make_unique<flaSubGeometry>(*this, previous));
    return m_subs.back().get();
}

void flaGeometry::Transform(flaMatrix const& matrix)
{
    for (auto& sub : m_subs)
        sub->Transform(matrix);
}

float flaGeometry::GetMaxLineWidth() const
{
    float widest = 0.0f;
    for (auto const& sub : m_subs)
        for (auto const& line : sub->GetLines())
            widest = std::max(widest, line->width);
    return widest;
}

void flaGeometry::UpdateBBox(float x, float y)
{
    m_box.Update(x, y);
}

void flaGeometry::SetTransformation(flaMatrix const& matrix)
{
    m_transformation = matrix;
    m_transformed = true;
}

void flaGeometry::DumpShapeBody(flaDump& dump) const
{
    double const k = static_cast<double>(flaTwipsPerPixel) * dump.GetPixelWidth();
    double const w = GetMaxLineWidth();
    bool const empty = m_box.xMin > m_box.xMax;
    auto bound = [&](double v, double grow)
    {
        if (empty)
            return 0;
        double const t = v * k + grow * w * 0.5 * k;
        double const r = v < 0 ? t - 0.5 : t + 0.5;
        return static_cast<int>(flaStableTrunc(std::clamp(r, -1073741823.0, 1073741823.0)));
    };
    int const xMin = bound(m_box.xMin, -1);
    int const xMax = bound(m_box.xMax, 1);
    int const yMin = bound(m_box.yMin, -1);
    int const yMax = bound(m_box.yMax, 1);
    int const n = std::max({BitLength(std::llabs(xMin)), BitLength(std::llabs(xMax)),
                            BitLength(std::llabs(yMin)), BitLength(std::llabs(yMax))}) +
                  1;
    if (5 + 2 * n <= 56)
    {
        // The box's width and coordinates in two writes.
        EdgeFields x;
        x.Add(static_cast<unsigned>(n), 5);
        x.Add(static_cast<std::uint32_t>(xMin), n);
        x.Add(static_cast<std::uint32_t>(xMax), n);
        dump.UFields(x.Value(), x.Bits(), {5, n, n});
        EdgeFields y;
        y.Add(static_cast<std::uint32_t>(yMin), n);
        y.Add(static_cast<std::uint32_t>(yMax), n);
        dump.UFields(y.Value(), y.Bits(), {n, n});
    }
    else
    {
        dump.UBits(static_cast<unsigned>(n), 5);
        dump.SBits(xMin, n);
        dump.SBits(xMax, n);
        dump.SBits(yMin, n);
        dump.SBits(yMax, n);
    }
    int fillBits = 0;
    int lineBits = 0;
    m_subs.front()->DumpFillStyleArray(dump, fillBits, lineBits);
    m_subs.front()->DumpStrokeList(dump, fillBits, lineBits);
    for (std::size_t i = 1; i < m_subs.size(); ++i)
    {
        m_subs[i]->Dump(dump, fillBits, lineBits);
        m_subs[i]->DumpStrokeList(dump, fillBits, lineBits);
    }
    dump.UBits(0, 6);
    dump.PadLastByte();
}

void flaGeometry::DumpCharacterInFile(flaDump& dump) const
{
    if (m_subs.empty())
        return;
    unsigned int const start = dump.GetCurrentPosition();
    dump.DataU16(0x083F);
    dump.DataU32(0);
    dump.DataU16(static_cast<unsigned short>(m_id));
    DumpShapeBody(dump);
    dump.FixU32(start + 2, dump.GetCurrentPosition() - start - 6);
}

void flaGeometry::BuildBloated()
{
    flaRead* const bytes = m_source ? m_source->m_reader.get() : m_reader.get();
    if (m_built || !bytes)
        return;
    try
    {
        flaRead& reader = *bytes;
        reader.SetPosition(0);
        SRECT bounds;
        reader.GetRect(&bounds);
        flaSubGeometry* first = AddChildGeometry();
        ParseShapeStyle(m_hasAlpha, reader, *first);
        unsigned char const bits = reader.GetByte();
        flaGeometryCurrentParserVariable state(*this, reader.translationScale, first);
        state.fillBits = bits >> 4;
        state.lineBits = bits & 0xF;
        int penX = 0;
        int penY = 0;
        state.StartStroke(penX, penY);
        while (!ParseShapeRecord(penX, penY, m_hasAlpha, reader, state))
        {
        }
    }
    catch (...)
    {
        DestroyBloated();
        throw;
    }
    if (m_transformed)
        Transform(m_transformation);
    m_built = true;
}

void flaGeometry::DestroyBloated()
{
    m_subs.clear();
    m_built = false;
}

void flaGeometry::ParseShapeStyle(bool hasAlpha, flaRead& reader, flaSubGeometry& sub)
{
    unsigned int const colourBytes = hasAlpha ? 4 : 3;
    unsigned int const fills = ReadStyleCount(reader);
    // Every style takes at least a type byte and a colour.
    reader.Require(static_cast<std::uint64_t>(fills) * (1 + colourBytes));
    for (unsigned int i = 0; i < fills; ++i)
    {
        std::uint32_t const key = flaPalette::CreateFlashKey(
            m_id, sub.GetFillOffset() + static_cast<int>(sub.GetFills().size()), false);
        unsigned char const type = reader.GetByte();
        std::unique_ptr<flaColor> colour;
        if (type == 0x10 || type == 0x12)
        {
            colour = std::make_unique<flaColor>(
                type == 0x10 ? flaColor::kLinearGradient : flaColor::kRadialGradient, key);
            colour->matrix.ReadFromFile(reader);
            unsigned int const steps = reader.GetByte();
            reader.Require(static_cast<std::uint64_t>(steps) * (1 + colourBytes));
            for (unsigned int s = 0; s < steps; ++s)
            {
                unsigned char const ratio = reader.GetByte();
                flaRGBA const rgba = ReadColour(reader, hasAlpha);
                if (s < flaGradientSteps::kMaxSteps)
                {
                    colour->gradient.ratios[s] = ratio;
                    colour->gradient.colours[s] = rgba;
                }
            }
            colour->gradient.count = std::min(steps, flaGradientSteps::kMaxSteps);
        }
        else if (type & 0x41)
        {
            colour = std::make_unique<flaColor>(flaColor::kBitmap, key);
            colour->bitmapId = reader.GetWord();
            if (auto const bound = m_bitmapIds.find(colour->bitmapId); bound != m_bitmapIds.end())
                colour->bitmapId = bound->second;
            colour->matrix.ReadFromFile(reader);
            colour->repeat = (type & 0x01) == 0;
        }
        else
        {
            colour = std::make_unique<flaColor>(flaColor::kSolid, key);
            colour->colour = ReadColour(reader, hasAlpha);
        }
        sub.AppendColour(std::move(colour));
    }
    unsigned int const lines = ReadStyleCount(reader);
    reader.Require(static_cast<std::uint64_t>(lines) * (2 + colourBytes));
    for (unsigned int i = 0; i < lines; ++i)
    {
        auto colour = std::make_unique<flaColor>(
            flaColor::kLine, flaPalette::CreateFlashKey(
                                 m_id, sub.GetLineOffset() + static_cast<int>(sub.GetLines().size()), true));
        unsigned short const width = reader.GetWord();
        colour->width = width <= 1 ? 0.0f : static_cast<float>(width) * reader.translationScale;
        colour->colour = ReadColour(reader, hasAlpha);
        sub.AppendColour(std::move(colour));
    }
}

void flaGeometry::AddStrokeToGeometry(flaGeometryCurrentParserVariable& state)
{
    if (!state.stroke)
        return;
    if (state.stroke->points.size() < 2)
    {
        state.stroke->points.clear();
        return;
    }
    auto* style = new flaStyle;
    style->kind = state.kind;
    // An index outside the current arrays reads as no style.
    style->firstFill = state.current->FillAt(state.firstFill);
    style->secondFill = state.current->FillAt(state.secondFill);
    style->line = state.current->LineAt(state.line);
    state.current->AddStroke(state.stroke.release(), style);
}

bool flaGeometry::ParseShapeRecord(int& penX, int& penY, bool hasAlpha, flaRead& reader,
                                   flaGeometryCurrentParserVariable& state)
{
    if (reader.GetBits(1) == 0)
    {
        AddStrokeToGeometry(state);
        unsigned int const flags = reader.GetBits(5);
        if (flags == 0)
            return true;
        if (flags & 0x01)
        {
            int const n = static_cast<int>(reader.GetBits(5));
            penX = reader.GetSBits(n);
            penY = reader.GetSBits(n);
        }
        state.StartStroke(penX, penY);
        if (flags & 0x02)
            state.firstFill = static_cast<int>(reader.GetBits(state.fillBits));
        if (flags & 0x04)
            state.secondFill = static_cast<int>(reader.GetBits(state.fillBits));
        if (flags & 0x08)
            state.line = static_cast<int>(reader.GetBits(state.lineBits));
        if (flags & 0x10)
        {
            state.current = AddChildGeometry();
            ParseShapeStyle(hasAlpha, reader, *state.current);
            state.fillBits = static_cast<int>(reader.GetBits(4));
            state.lineBits = static_cast<int>(reader.GetBits(4));
        }
        return false;
    }
    bool const straight = reader.GetBits(1) != 0;
    int const n = static_cast<int>(reader.GetBits(4)) + 2;
    float const s = state.scale;
    if (!straight)
    {
        if (state.kind == 1 || !state.stroke)
        {
            AddStrokeToGeometry(state);
            state.StartStroke(penX, penY);
            state.kind = 0;
        }
        int const cdx = reader.GetSBits(n);
        int const cdy = reader.GetSBits(n);
        int const adx = reader.GetSBits(n);
        int const ady = reader.GetSBits(n);
        int const cx = AddClamped(penX, cdx);
        int const cy = AddClamped(penY, cdy);
        if (state.stroke->points.size() != 1)
            state.stroke->AddPoint(static_cast<float>(penX) * s, static_cast<float>(penY) * s);
        penX = AddClamped(cx, adx);
        penY = AddClamped(cy, ady);
        state.stroke->AddPoint(static_cast<float>(cx) * s, static_cast<float>(cy) * s);
        state.stroke->AddPoint(static_cast<float>(penX) * s, static_cast<float>(penY) * s);
        return false;
    }
    if (state.kind == 0 || !state.stroke)
    {
        AddStrokeToGeometry(state);
        state.StartStroke(penX, penY);
        state.kind = 1;
    }
    if (reader.GetBits(1))
    {
        penX = AddClamped(penX, reader.GetSBits(n));
        penY = AddClamped(penY, reader.GetSBits(n));
    }
    else if (reader.GetBits(1))
        penY = AddClamped(penY, reader.GetSBits(n));
    else
        penX = AddClamped(penX, reader.GetSBits(n));
    state.stroke->AddPoint(static_cast<float>(penX) * s, static_cast<float>(penY) * s);
    return false;
}

flaGeometryBackground::flaGeometryBackground(int characterId) : flaGeometry(characterId)
{
    flaSubGeometry* sub = AddChildGeometry();
    flaColor* fill = sub->CreateSolidColour(flaRGBA{0, 0, 0, 0}, 0);
    auto* stroke = new flaStroke;
    stroke->AddPoint(-1, 1);
    stroke->AddPoint(-1, -1);
    stroke->AddPoint(1, -1);
    stroke->AddPoint(1, 1);
    auto* style = new flaStyle;
    style->kind = 1;
    style->firstFill = fill;
    sub->AddStroke(stroke, style);
}

flaGeometryCurrentParserVariable::flaGeometryCurrentParserVariable(flaGeometry const& shape_, float scale_,
                                                                   flaSubGeometry* current_)
    : shape(shape_), current(current_), stroke(std::make_unique<flaStroke>()), scale(scale_)
{
}

void flaGeometryCurrentParserVariable::StartStroke(int penX, int penY)
{
    if (!stroke)
        stroke = std::make_unique<flaStroke>();
    stroke->points.clear();
    stroke->AddPoint(static_cast<float>(penX) * scale, static_cast<float>(penY) * scale);
}
