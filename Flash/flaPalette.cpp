#include "flaPalette.h"

#include "DB_Exception.h"
#include "flaDump.h"
#include "flaRead.h"

#include <cstring>

namespace
{
// The marker that opens the tag's body: eleven letters and a 0 byte.
char const kMarker[12] = {'Z', 'O', 'R', 'V', 'A', 'N', 'E', '_', 'I', 'N', 'C', 0};
} // namespace

void DumpStringUnicode(flaDump& dump, UT_String const& text)
{
    for (unsigned short unit : text)
    {
        if (unit == 0)
            break;
        dump.DataU16(unit);
    }
    dump.DataU16(0);
}

void ReadStringUnicode(flaRead& reader, UT_String& text)
{
    for (unsigned short unit = reader.GetWord(); unit != 0; unit = reader.GetWord())
        text.push_back(unit);
}

void ReadStringASCII(flaRead& reader, UT_String& text)
{
    UT_String converted;
    UT_A2W(reader.GetString().c_str(), converted);
    text += converted;
}

std::uint32_t flaPalette::CreateFlashKey(int characterId, int styleIndex, bool line)
{
    return (static_cast<std::uint32_t>(styleIndex) << 17) | (line ? 0x10000u : 0u) |
           (static_cast<std::uint32_t>(characterId) & 0xFFFFu);
}

flaPalette::Colour const* flaPalette::GetColourInformation(unsigned long key) const
{
    auto it = m_keys.find(static_cast<std::uint32_t>(key));
    return it == m_keys.end() ? nullptr : it->second;
}

flaPalette::Palette* flaPalette::GetPalette(UT_String const& name)
{
    for (auto const& palette : m_palettes)
        if (palette->name == name)
            return palette.get();
    m_palettes.push_back(std::make_unique<Palette>());
    m_palettes.back()->name = name;
    return m_palettes.back().get();
}

void flaPalette::AddColourIndex(unsigned long key, long long colourId, UT_String const& colourName,
                                UT_String const& paletteName)
{
    std::uint32_t const k = static_cast<std::uint32_t>(key);
    if (m_keys.count(k))
        return;
    Palette* palette = GetPalette(paletteName);
    for (auto const& colour : m_colours)
        if (colour && colour->colourId == colourId)
        {
            m_keys[k] = colour.get();
            return;
        }
    auto colour = std::make_unique<Colour>();
    colour->name = colourName;
    colour->palette = palette;
    colour->colourId = colourId;
    colour->index = static_cast<int>(m_colours.size());
    m_keys[k] = colour.get();
    m_colours.push_back(std::move(colour));
}

void flaPalette::Dump(flaDump& dump) const
{
    for (char c : {'P', 'A', 'L', '1'})
        dump.DataU8(static_cast<unsigned char>(c));
    unsigned int const lengthAt = dump.GetCurrentPosition();
    dump.DataU32(0);
    dump.DataU32(static_cast<unsigned long>(m_keys.size()));
    dump.DataU32(static_cast<unsigned long>(m_colours.size()));
    for (auto const& [key, colour] : m_keys)
    {
        dump.DataU32(key);
        dump.DataU32(static_cast<unsigned long>(colour->index));
    }
    unsigned int const offsetsAt = dump.GetCurrentPosition();
    for (std::size_t i = 0; i < m_colours.size(); ++i)
        dump.DataU32(0);
    unsigned int const first = dump.GetCurrentPosition();
    for (std::size_t i = 0; i < m_colours.size(); ++i)
    {
        Colour const& colour = *m_colours[i];
        dump.FixU32(offsetsAt + 4 * static_cast<unsigned int>(i), dump.GetCurrentPosition() - first);
        std::uint64_t const id = static_cast<std::uint64_t>(colour.colourId);
        dump.DataU32(static_cast<unsigned long>(id & 0xFFFFFFFFu));
        dump.DataU32(static_cast<unsigned long>(id >> 32));
        DumpStringUnicode(dump, colour.name);
        DumpStringUnicode(dump, colour.GetPaletteName());
    }
    dump.FixU32(lengthAt, dump.GetCurrentPosition() - lengthAt - 4);
}

bool flaPalette::Read(flaRead& reader)
{
    if (reader.BytesLeftInTag() < 4)
        return false;
    unsigned int const length = reader.GetDWord();
    if (length > reader.BytesLeftInTag())
        return false;
    unsigned int const keyCount = reader.GetDWord();
    unsigned int const colourCount = reader.GetDWord();
    reader.Require(8ull * keyCount);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys(keyCount);
    for (auto& entry : keys)
    {
        std::uint32_t key = reader.GetDWord();
        if (m_ascii)
            key = (((key >> 16) - 1u) << 17) | (key & 0xFFFFu);
        entry = {key, reader.GetDWord()};
    }
    reader.Require(4ull * colourCount);
    std::vector<std::uint32_t> offsets(colourCount);
    for (auto& offset : offsets)
        offset = reader.GetDWord();
    m_colours.clear();
    m_colours.resize(colourCount);
    unsigned int const first = reader.GetPosition();
    for (unsigned int i = 0; i < colourCount; ++i)
    {
        std::uint32_t const offset = reader.GetPosition() - first;
        auto colour = std::make_unique<Colour>();
        UT_String paletteName;
        if (m_ascii)
        {
            ReadStringASCII(reader, paletteName);
            ReadStringASCII(reader, colour->name);
            // The text id folded into eight bytes.
            std::string const textId = reader.GetString();
            unsigned char folded[8] = {};
            for (std::size_t b = 0; b < textId.size(); ++b)
                folded[b % 8] ^= static_cast<unsigned char>(textId[b]);
            std::uint64_t id = 0;
            for (int b = 7; b >= 0; --b)
                id = (id << 8) | folded[b];
            colour->colourId = static_cast<std::int64_t>(id);
        }
        else
        {
            std::uint64_t const low = reader.GetDWord();
            std::uint64_t const high = reader.GetDWord();
            colour->colourId = static_cast<std::int64_t>(low | (high << 32));
            ReadStringUnicode(reader, colour->name);
            ReadStringUnicode(reader, paletteName);
        }
        colour->palette = GetPalette(paletteName);
        unsigned int slot = colourCount;
        if (offsets[i] == offset)
            slot = i;
        else
            for (unsigned int j = 0; j < colourCount; ++j)
                if (offsets[j] == offset)
                {
                    slot = j;
                    break;
                }
        if (slot == colourCount)
            continue;
        colour->index = static_cast<int>(slot);
        m_colours[slot] = std::move(colour);
    }
    // Keys naming a colour beyond the table, or a slot no record filled, are left out.
    for (auto const& [key, index] : keys)
        if (index < colourCount && m_colours[index])
            m_keys[key] = m_colours[index].get();
    return true;
}

flaPalette* flaZVData::GetPaletteInformation()
{
    if (!m_palette)
        m_palette = std::make_unique<flaPalette>();
    return m_palette.get();
}

void flaZVData::Dump(flaDump& dump) const
{
    if (!m_palette)
        return;
    unsigned int const start = dump.GetCurrentPosition();
    dump.DataU16(0xB6FF);
    dump.DataU32(0);
    for (char c : kMarker)
        dump.DataU8(static_cast<unsigned char>(c));
    m_palette->Dump(dump);
    dump.FixU32(start + 2, dump.GetCurrentPosition() - start - 6);
}

void flaZVData::Read(flaRead& reader)
{
    if (reader.BytesLeftInTag() < 12)
        return;
    char marker[13] = {};
    reader.GetNBytes(12, marker);
    if (std::strncmp(marker, kMarker, 12) != 0)
        return;
    try
    {
        while (reader.BytesLeftInTag() > 4)
        {
            unsigned char s[4];
            reader.GetNBytes(4, s);
            std::uint32_t const signature = (static_cast<std::uint32_t>(s[0]) << 24) |
                                            (static_cast<std::uint32_t>(s[1]) << 16) |
                                            (static_cast<std::uint32_t>(s[2]) << 8) | s[3];
            if ((signature != flaPalette::kPal1 && signature != flaPalette::kPalt) || m_palette)
                return;
            m_palette = std::make_unique<flaPalette>(signature);
            if (!m_palette->Read(reader))
            {
                m_palette.reset();
                return;
            }
        }
    }
    catch (DB_Exception const&)
    {
        // A record that runs past the tag leaves the movie without palette information.
        m_palette.reset();
    }
}
