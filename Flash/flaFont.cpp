#include "flaFont.h"

#include "DB_Exception.h"
#include "flaDump.h"
#include "flaRead.h"

#include <algorithm>

namespace
{
// Glyph shapes name one fill; a glyph gets at most this many, an index beyond them reads as none.
constexpr int kMaxGlyphFillBits = 2;
} // namespace

bool fontInfo::operator<(fontInfo const& other) const
{
    if (name != other.name)
        return name < other.name;
    if (bold != other.bold)
        return !bold;
    if (italic != other.italic)
        return !italic;
    return false;
}

void flaGlyphGeometry::DumpCharacterInFile(flaDump& dump) const
{
    int fillBits = 1;
    int lineBits = 1;
    if (m_subs.empty())
    {
        dump.UBits(1, 4);
        dump.UBits(1, 4);
    }
    else
    {
        m_subs.front()->DumpStyleBits(dump, fillBits, lineBits, false);
        m_subs.front()->DumpStrokeList(dump, fillBits, lineBits);
        for (std::size_t i = 1; i < m_subs.size(); ++i)
        {
            m_subs[i]->Dump(dump, fillBits, lineBits);
            m_subs[i]->DumpStrokeList(dump, fillBits, lineBits);
        }
    }
    dump.UBits(0, 6);
    dump.PadLastByte();
}

void flaGlyphGeometry::buildBloated(flaRead& reader)
{
    m_subs.clear();
    unsigned char const bits = reader.GetByte();
    flaSubGeometry* first = AddChildGeometry();
    int const fillBits = bits >> 4;
    int const fills = 1 << std::min(fillBits, kMaxGlyphFillBits);
    for (int i = 0; i < fills; ++i)
    {
        auto colour = std::make_unique<flaColor>(flaColor::kSolid, 0);
        colour->colour = flaRGBA{0, 0, 0, 255};
        first->AppendColour(std::move(colour));
    }
    flaGeometryCurrentParserVariable state(*this, reader.translationScale, first);
    state.fillBits = fillBits;
    state.lineBits = bits & 0xF;
    int penX = 0;
    int penY = 0;
    state.StartStroke(penX, penY);
    while (!ParseShapeRecord(penX, penY, false, reader, state))
    {
    }
    m_built = true;
}

void flaGlyphGeometry::copyStrokeData(flaGeometry const& source, flaMatrix const* matrix,
                                      flaRGBA const* colour)
{
    for (auto const& part : source.GetSubGeometries())
    {
        flaSubGeometry* copy = AddChildGeometry();
        copy->copyStrokeData(*part);
        copy->resetColor(colour);
        if (matrix)
            copy->Transform(*matrix);
    }
}

void flaFont::addCode(unsigned short code, std::shared_ptr<flaGlyphGeometry> glyph, float advance)
{
    m_codes.push_back(code);
    m_glyphs.push_back(std::move(glyph));
    m_advances.resize(m_glyphs.size() - 1, 0.0f);
    m_advances.push_back(advance);
}

int flaFont::getIndex(unsigned short code) const
{
    for (std::size_t i = 0; i < m_codes.size() && i < m_glyphs.size(); ++i)
        if (m_codes[i] == code)
            return static_cast<int>(i);
    return -1;
}

flaGlyphGeometry* flaFont::getGlyph(unsigned short code) const
{
    int const index = getIndex(code);
    return index < 0 ? nullptr : m_glyphs[static_cast<std::size_t>(index)].get();
}

bool flaFont::getAdvance(unsigned short code, float& out, float size) const
{
    int const index = getIndex(code);
    if (index < 0 || static_cast<std::size_t>(index) >= m_advances.size())
        return false;
    out = size * m_advances[static_cast<std::size_t>(index)];
    return true;
}

float flaFont::getLargestAdvance(float size) const
{
    float largest = 0.0f;
    for (float advance : m_advances)
        largest = std::max(largest, advance);
    return size * largest;
}

void flaFont::DumpCharacterInFile(flaDump& dump) const
{
    // The glyph shapes are measured first: offsets past 16 bits are written in the wide form.
    std::size_t const count = std::min<std::size_t>(m_glyphs.size(), 0xFFFF);
    std::size_t shapes = 0;
    {
        flaDump scratch(dump.GetPixelWidth(), nullptr);
        for (std::size_t i = 0; i < count; ++i)
            m_glyphs[i]->DumpCharacterInFile(scratch);
        shapes = scratch.GetImage().size();
    }
    bool const wide = 2 * (count + 1) + shapes > 0xFFFF;
    unsigned int const entry = wide ? 4 : 2;

    unsigned int const start = dump.GetCurrentPosition();
    dump.DataU16(0x0C3F);
    dump.DataU32(0);
    dump.DataU16(static_cast<unsigned short>(m_id));
    // Has layout, Shift-JIS, small text, ANSI, wide offsets, wide codes, italic, bold.
    dump.DataU8(static_cast<unsigned char>((wide ? 0x08 : 0) | 0x04 | (m_info.italic ? 0x02 : 0) |
                                           (m_info.bold ? 0x01 : 0)));
    dump.DataU8(0);
    std::size_t const nameLength = std::min<std::size_t>(m_info.name.size(), 255);
    dump.DataU8(static_cast<unsigned char>(nameLength));
    for (std::size_t i = 0; i < nameLength; ++i)
        dump.DataU8(static_cast<unsigned char>(m_info.name[i] & 0xFF));
    dump.DataU16(static_cast<unsigned short>(count));
    unsigned int const table = dump.GetCurrentPosition();
    for (std::size_t i = 0; i <= count; ++i)
        wide ? dump.DataU32(0) : dump.DataU16(0);
    auto patch = [&](std::size_t slot)
    {
        unsigned int const at = table + entry * static_cast<unsigned int>(slot);
        unsigned int const offset = dump.GetCurrentPosition() - table;
        if (wide)
            dump.FixU32(at, offset);
        else
            dump.FixU16(at, static_cast<std::uint16_t>(offset));
    };
    for (std::size_t i = 0; i < count; ++i)
    {
        patch(i);
        m_glyphs[i]->DumpCharacterInFile(dump);
    }
    patch(count);
    for (std::size_t i = 0; i < count; ++i)
        dump.DataU16(i < m_codes.size() ? m_codes[i] : 0);
    dump.FixU32(start + 2, dump.GetCurrentPosition() - start - 6);
}

ImportFont::~ImportFont() = default;

bool ImportFont::ReadFromFile(flaRead& reader)
{
    id = reader.GetWord();
    unsigned int const n = reader.BytesLeftInTag();
    m_reader = std::make_shared<flaRead>(reader.GetData() + reader.GetPosition(), n, reader.translationScale);
    reader.SetPosition(reader.GetPosition() + n);
    return true;
}

namespace
{
// Glyph shapes one after the other; a damaged one ends the font with the glyphs read before it.
bool ReadGlyphs(flaRead& reader, flaFont& font, unsigned int count)
{
    try
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            auto glyph = std::make_shared<flaGlyphGeometry>();
            glyph->buildBloated(reader);
            font.addGlyph(std::move(glyph));
        }
        return true;
    }
    catch (DB_Exception const&)
    {
        return false;
    }
}

std::vector<unsigned short> ReadCodes(flaRead& reader, std::size_t count, bool wide)
{
    reader.Require(count * (wide ? 2u : 1u));
    std::vector<unsigned short> codes(count);
    for (unsigned short& code : codes)
        code = wide ? reader.GetWord() : reader.GetByte();
    return codes;
}
} // namespace

flaFont* ImportDefineFont::buildBloated()
{
    auto* font = new flaFont(id, fontInfo());
    font->setReader(m_reader);
    flaRead& reader = *m_reader;
    reader.SetPosition(0);
    if (reader.BytesLeftInTag() < 2)
        return font;
    unsigned int const count = reader.GetWord() / 2u;
    if (count == 0 || 2ull * count > reader.GetLength())
        return font;
    reader.SetPosition(2ull * count);
    ReadGlyphs(reader, *font, count);
    return font;
}

flaFont* ImportDefineFont2::buildBloated()
{
    auto* font = new flaFont(id, fontInfo());
    font->setReader(m_reader);
    flaRead& reader = *m_reader;
    reader.SetPosition(0);
    try
    {
        unsigned char const flags = reader.GetByte();
        reader.GetByte();
        unsigned int const nameLength = reader.GetByte();
        reader.Require(nameLength);
        for (unsigned int i = 0; i < nameLength; ++i)
            font->getInfo().name.push_back(reader.GetByte());
        font->getInfo().bold = (flags & 0x01) != 0;
        font->getInfo().italic = (flags & 0x02) != 0;
        bool const wideOffsets = (flags & 0x08) != 0;
        bool const wideCodes = (flags & 0x04) != 0;
        unsigned int const count = reader.GetWord();
        std::uint64_t const table = (static_cast<std::uint64_t>(count) + 1) * (wideOffsets ? 4u : 2u);
        reader.Require(table);
        reader.SetPosition(reader.GetPosition() + table);
        if (ReadGlyphs(reader, *font, count))
            font->setCodes(ReadCodes(reader, count, wideCodes));
    }
    catch (DB_Exception const&)
    {
        // A damaged tail leaves the font with what was read before it.
    }
    return font;
}

void ImportDefineFontInfo::buildBloated(flaFont& font)
{
    flaRead& reader = *m_reader;
    reader.SetPosition(0);
    try
    {
        unsigned int const nameLength = reader.GetByte();
        reader.Require(nameLength);
        for (unsigned int i = 0; i < nameLength; ++i)
            font.getInfo().name.push_back(reader.GetByte());
        unsigned char const flags = reader.GetByte();
        font.getInfo().italic = (flags & 0x04) != 0;
        font.getInfo().bold = (flags & 0x02) != 0;
        bloatLanguage(reader);
        font.setCodes(ReadCodes(reader, font.getGlyphCount(), (flags & 0x01) != 0));
    }
    catch (DB_Exception const&)
    {
    }
}

void ImportDefineFontInfo2::bloatLanguage(flaRead& reader)
{
    reader.GetByte();
}
