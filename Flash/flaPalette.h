#pragma once
// The private palette tag (731, skipped by players): for each style of each shape, which project colour of
// which palette it came from, so that an import can restore the project's own colours.

#include "UT_String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class flaDump;
class flaRead;

class flaPalette
{
public:
    struct Palette
    {
        UT_String name;
    };

    struct ColourInfo
    {
        UT_String GetPaletteName() const { return palette ? palette->name : UT_String(); }
        UT_String name;
        Palette const* palette = nullptr;
        std::int64_t colourId = 0;
    };

    struct Colour : ColourInfo
    {
        int index = 0;
    };

    // "PAL1" and "PALT", read as big-endian words.
    static constexpr std::uint32_t kPal1 = 0x50414C31;
    static constexpr std::uint32_t kPalt = 0x50414C54;

    flaPalette() = default;
    explicit flaPalette(unsigned long signature) : m_ascii(signature == kPalt) {}
    flaPalette(flaPalette const&) = delete;
    flaPalette& operator=(flaPalette const&) = delete;

    static std::uint32_t CreateFlashKey(int characterId, int styleIndex, bool line);

    bool IsColourPresent(unsigned long key) const
    {
        return m_keys.count(static_cast<std::uint32_t>(key)) != 0;
    }
    Colour const* GetColourInformation(unsigned long key) const;
    Palette* GetPalette(UT_String const& name);
    void AddColourIndex(unsigned long key, long long colourId, UT_String const& colourName,
                        UT_String const& paletteName);
    void Dump(flaDump& dump) const;
    // Reads one record after its signature; false, with nothing read, for a record longer than the tag.
    bool Read(flaRead& reader);

    bool IsAscii() const { return m_ascii; }
    std::map<std::uint32_t, Colour*> const& GetKeys() const { return m_keys; }
    std::size_t GetColourCount() const { return m_colours.size(); }
    std::size_t GetPaletteCount() const { return m_palettes.size(); }

private:
    std::map<std::uint32_t, Colour*> m_keys;
    std::vector<std::unique_ptr<Colour>> m_colours;
    std::vector<std::unique_ptr<Palette>> m_palettes;
    bool m_ascii = false;
};

class flaZVData
{
public:
    flaPalette* GetPaletteInformation();
    flaPalette const* GetExistingPaletteInformation() const { return m_palette.get(); }
    void Dump(flaDump& dump) const;
    void Read(flaRead& reader);

private:
    std::unique_ptr<flaPalette> m_palette;
};

void DumpStringUnicode(flaDump& dump, UT_String const& text);
void ReadStringUnicode(flaRead& reader, UT_String& text);
void ReadStringASCII(flaRead& reader, UT_String& text);
