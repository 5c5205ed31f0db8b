#include "flaTextGeometry.h"

#include "DB_Exception.h"
#include "flaDump.h"
#include "flaFont.h"
#include "flaMovie.h"
#include "flaRead.h"
#include "flaUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr double kTextHeightFactor = flaTextGeometry::kTextHeightFactor;
static_assert(flaTextGeometry::kMaxFontSize * kTextHeightFactor * flaTwipsPerPixel <= 65535.0 &&
              (flaTextGeometry::kMaxFontSize + 1) * kTextHeightFactor * flaTwipsPerPixel > 65535.0);

int TruncTwips(double v)
{
    return static_cast<int>(std::clamp(v, -1073741823.0, 1073741823.0));
}

short ClampShort(long long v)
{
    return static_cast<short>(std::clamp<long long>(v, -32768, 32767));
}

struct GlyphEntry
{
    unsigned int index;
    int advance;
};
} // namespace

flaTextGeometry::flaTextGeometry(int id) : flaCharacterBase(id) {}

flaTextGeometry::flaTextGeometry(int id, flaRead& reader) : flaCharacterBase(id)
{
    unsigned int const n = reader.BytesLeftInTag();
    m_reader = std::make_unique<flaRead>(reader.GetData() + reader.GetPosition(), n, reader.translationScale);
    reader.SetPosition(reader.GetPosition() + n);
}

flaTextGeometry::~flaTextGeometry() = default;

void flaTextGeometry::setFontSize(unsigned int size)
{
    if (size != 0)
        m_fontSize = size;
}

void flaTextGeometry::setColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    m_colour = flaRGBA{r, g, b, a};
}

void flaTextGeometry::setKerning(unsigned int index, int value)
{
    if (m_kerning.size() <= index)
        m_kerning.resize(index + 1, 0);
    m_kerning[index] = value;
}

int flaTextGeometry::getLargestKerning() const
{
    int largest = 0;
    for (int k : m_kerning)
        largest = std::max({largest, k, -k});
    return largest;
}

void flaTextGeometry::SetTransformation(flaMatrix const& matrix)
{
    m_transformation = matrix;
    m_transformed = true;
}

void flaTextGeometry::DumpCharacterInFile(flaDump& dump) const
{
    flaMovie const* movie = flaMovie::pCurrentMovie;
    flaFont const* font = movie ? movie->getFont(m_fontId) : nullptr;
    int width = dump.GetPixelWidth();
    int height = 0;
    if (movie)
        movie->GetFrameSize(width, height);
    double const w = static_cast<double>(flaTwipsPerPixel) * dump.GetPixelWidth();

    unsigned int const start = dump.GetCurrentPosition();
    dump.DataU16(0x02FF);
    dump.DataU32(0);
    dump.DataU16(static_cast<unsigned short>(m_id));
    bool const empty = m_box.xMin > m_box.xMax;
    int const xMin = empty ? 0 : TruncTwips(w * m_box.xMin);
    int const xMax = empty ? 0 : TruncTwips(w * m_box.xMax);
    int const yMax = empty ? 0 : TruncTwips(w * (m_box.yMax - m_box.yMin));
    int const n = std::max({flaDump::GetBitNumber(std::abs(xMin)), flaDump::GetBitNumber(std::abs(xMax)),
                            flaDump::GetBitNumber(0), flaDump::GetBitNumber(std::abs(yMax))}) +
                  1;
    dump.UBits(static_cast<unsigned>(n), 5);
    dump.SBits(xMin, n);
    dump.SBits(xMax, n);
    dump.SBits(0, n);
    dump.SBits(yMax, n);
    dump.PadLastByte();
    flaMatrix().DumpInFile(dump);
    int const glyphBits = flaDump::GetBitNumber(font ? static_cast<int>(font->getGlyphCount()) : 0);
    double const largest = font ? font->getLargestAdvance(static_cast<float>(m_fontSize)) : 0.0;
    double const a = std::max(0.0, largest + getLargestKerning());
    unsigned long long const scaled = static_cast<unsigned long long>(std::min(a, 2147483647.0)) *
                                      static_cast<unsigned long long>(std::max(width, 0)) / 500ull;
    int const advanceBits = flaDump::GetBitNumber(static_cast<int>(std::min(scaled, 1073741823ull))) + 1;
    dump.DataU8(static_cast<unsigned char>(glyphBits));
    dump.DataU8(static_cast<unsigned char>(advanceBits));
    DumpTextRecordInFile(dump, static_cast<unsigned>(glyphBits), static_cast<unsigned>(advanceBits), false);
    dump.DataU8(0);
    dump.FixU32(start + 2, dump.GetCurrentPosition() - start - 6);
}

void flaTextGeometry::DumpTextRecordInFile(flaDump& dump, unsigned int glyphBits, unsigned int advanceBits,
                                           bool withAlpha) const
{
    flaMovie const* movie = flaMovie::pCurrentMovie;
    flaFont const* font = movie ? movie->getFont(m_fontId) : nullptr;
    int width = dump.GetPixelWidth();
    int height = 0;
    if (movie)
        movie->GetFrameSize(width, height);
    double const w = static_cast<double>(flaTwipsPerPixel) * dump.GetPixelWidth();

    // Only characters the font has a glyph for become entries; the counts written are the entries written.
    std::vector<GlyphEntry> entries;
    for (std::size_t i = 0; font && i < m_text.size(); ++i)
    {
        int const index = font->getIndex(m_text[i]);
        if (index < 0)
            continue;
        float advance = 0.0f;
        font->getAdvance(m_text[i], advance, static_cast<float>(m_fontSize));
        int const kerning = i + 1 < m_kerning.size() ? m_kerning[i + 1] : 0;
        double const v = (kerning + static_cast<double>(advance)) * width / 500.0;
        entries.push_back(GlyphEntry{static_cast<unsigned int>(index), std::max(0, TruncTwips(v))});
    }
    int const x = TruncTwips(w * m_offset.x);
    double const boxTop = m_box.yMin <= m_box.yMax ? m_box.yMax : 0.0;
    int const y = TruncTwips(w * (m_offset.y + boxTop));
    long long runX = x;
    std::size_t done = 0;
    do
    {
        std::size_t const count = std::min(entries.size() - done, kMaxGlyphsPerRecord);
        bool const first = done == 0;
        // A record after the first continues where the previous one ended.
        short const recordX = ClampShort(runX);
        unsigned int flags = 0x80 | (y != 0 ? 0x02 : 0) | (recordX != 0 ? 0x01 : 0);
        if (first)
            flags |= 0x08 | 0x04;
        dump.DataU8(static_cast<unsigned char>(flags));
        if (first)
        {
            dump.DataU16(static_cast<unsigned short>(m_fontId));
            dump.DataU8(m_colour.r);
            dump.DataU8(m_colour.g);
            dump.DataU8(m_colour.b);
            if (withAlpha)
                dump.DataU8(m_colour.a);
        }
        if (recordX != 0)
            dump.DataU16(static_cast<unsigned short>(recordX));
        if (y != 0)
            dump.DataU16(static_cast<unsigned short>(ClampShort(y)));
        // A size past the 16 bits would wrap to a tiny text: it is held at the largest height instead.
        if (first)
            dump.DataU16(static_cast<unsigned short>(
                std::min(65535.0, m_fontSize * kTextHeightFactor * static_cast<double>(flaTwipsPerPixel))));
        dump.DataU8(static_cast<unsigned char>(count));
        for (std::size_t i = done; i < done + count; ++i)
        {
            dump.UBits(entries[i].index, static_cast<int>(glyphBits));
            dump.SBits(entries[i].advance, static_cast<int>(advanceBits));
            runX += entries[i].advance;
        }
        dump.PadLastByte();
        done += count;
    } while (done < entries.size());
}

bool flaTextGeometry::readTextRecords(TextRecord_& record, unsigned char glyphBits, unsigned char advanceBits)
{
    flaRead& reader = *m_reader;
    unsigned char const flags = reader.GetByte();
    if ((flags & 0x80) == 0)
        return false;
    record = TextRecord_();
    record.flags = ((flags & 0x08) ? 1u : 0u) | ((flags & 0x04) ? 2u : 0u) | ((flags & 0x01) ? 4u : 0u) |
                   ((flags & 0x02) ? 8u : 0u);
    if (flags & 0x08)
        record.fontId = reader.GetWord();
    if (flags & 0x04)
    {
        unsigned int const c = reader.GetColor(false);
        record.colour = flaRGBA{static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                static_cast<unsigned char>(c >> 16), 255};
    }
    if (flags & 0x01)
        record.x = reader.GetSWord();
    if (flags & 0x02)
        record.y = reader.GetSWord();
    if (flags & 0x08)
        record.height = reader.GetWord();
    unsigned int const count = reader.GetByte();
    record.entries.resize(count);
    for (TextRecord_::Entry& entry : record.entries)
    {
        entry.index = reader.GetBits(glyphBits);
        entry.advance = reader.GetSBits(advanceBits);
    }
    return true;
}

void flaTextGeometry::BuildBloated(flaMovie const& movie)
{
    if (m_built || !m_reader)
        return;
    auto drawing = std::make_unique<flaGlyphGeometry>();
    flaRead& reader = *m_reader;
    reader.SetPosition(0);
    SRECT bounds;
    reader.GetRect(&bounds);
    flaMatrix textMatrix;
    textMatrix.ReadFromFile(reader);
    unsigned char const glyphBits = reader.GetByte();
    unsigned char const advanceBits = reader.GetByte();
    std::vector<TextRecord_> records;
    for (TextRecord_ record; readTextRecords(record, glyphBits, advanceBits);)
        records.push_back(std::move(record));

    float const s = reader.translationScale;
    int fontId = -1;
    int height = -1;
    flaRGBA colour{0, 0, 0, 255};
    std::size_t built = 0;
    for (TextRecord_ const& record : records)
    {
        if (record.flags & 1)
        {
            fontId = record.fontId;
            height = record.height;
        }
        if (record.flags & 2)
            colour = record.colour;
        // Font units: an em is 1024 of them.
        float const scale = static_cast<float>(height) / 1024.0f;
        flaMatrix glyphMatrix(scale, 0, 0, scale, static_cast<float>((record.flags & 4) ? record.x : 0) * s,
                              static_cast<float>((record.flags & 8) ? record.y : 0) * s);
        flaFont const* font = movie.getBloatedFont(fontId);
        if (!font)
            continue;
        for (TextRecord_::Entry const& entry : record.entries)
        {
            // An entry naming a glyph the font does not have is skipped.
            if (flaGlyphGeometry const* glyph = font->getGlyphAt(entry.index))
            {
                for (auto const& part : glyph->GetSubGeometries())
                    built += 1 + part->GetStrokes().size() + part->CountPoints();
                if (built > kMaxBuiltSize)
                    throw DB_Exception("SWF text too large");
                flaMatrix placed;
                placed.Multiply(glyphMatrix, textMatrix);
                drawing->copyStrokeData(*glyph, &placed, &colour);
            }
            glyphMatrix.tx += static_cast<float>(entry.advance) * s;
        }
    }
    if (m_transformed)
        drawing->Transform(m_transformation);
    m_drawing = std::move(drawing);
    m_built = true;
}
