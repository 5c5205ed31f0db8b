#pragma once
// Fonts of the SWF library: the key of an export font, the font with its glyph shapes, advances and codes
// (one DefineFont2 character), and the raw font tags kept while a file is read until fonts are built.

#include "UT_String.h"
#include "flaGeometry.h"

#include <cstdint>
#include <memory>
#include <vector>

class flaDump;
class flaFont;
class flaRead;

struct fontInfo
{
    bool operator<(fontInfo const& other) const;
    UT_String name;
    bool bold = false;
    bool italic = false;
};

// One glyph's outline, or the shapes built from a whole text.
class flaGlyphGeometry : public flaGeometry
{
public:
    flaGlyphGeometry() : flaGeometry(-1) {}
    void DumpCharacterInFile(flaDump& dump) const override;
    // Parses one SHAPE from the font's reader at its position.
    void buildBloated(flaRead& reader);
    // Adds a copy of every part of the source, recoloured and, with a matrix, transformed.
    void copyStrokeData(flaGeometry const& source, flaMatrix const* matrix, flaRGBA const* colour);
};

class flaFont
{
public:
    flaFont() = default;
    flaFont(int id, fontInfo const& info) : m_id(id), m_info(info) {}

    int getId() const { return m_id; }
    fontInfo const& getInfo() const { return m_info; }
    fontInfo& getInfo() { return m_info; }
    void addCode(unsigned short code, std::shared_ptr<flaGlyphGeometry> glyph, float advance);
    int getIndex(unsigned short code) const;
    flaGlyphGeometry* getGlyph(unsigned short code) const;
    bool getAdvance(unsigned short code, float& out, float size) const;
    float getLargestAdvance(float size) const;
    std::size_t getGlyphCount() const { return m_glyphs.size(); }
    flaGlyphGeometry* getGlyphAt(std::size_t index) const
    {
        return index < m_glyphs.size() ? m_glyphs[index].get() : nullptr;
    }
    std::vector<unsigned short> const& getCodes() const { return m_codes; }

    void DumpCharacterInFile(flaDump& dump) const;

    // Building from font tags read from a file.
    void setReader(std::shared_ptr<flaRead> reader) { m_reader = std::move(reader); }
    void addGlyph(std::shared_ptr<flaGlyphGeometry> glyph) { m_glyphs.push_back(std::move(glyph)); }
    void setCodes(std::vector<unsigned short> codes) { m_codes = std::move(codes); }

private:
    int m_id = -1;
    fontInfo m_info;
    std::shared_ptr<flaRead> m_reader;
    std::vector<std::shared_ptr<flaGlyphGeometry>> m_glyphs;
    std::vector<float> m_advances;
    std::vector<unsigned short> m_codes;
};

// A font tag read from a file: its id and a reader over a copy of the bytes after the id.
class ImportFont
{
public:
    virtual ~ImportFont();
    bool ReadFromFile(flaRead& reader);
    int id = -1;

protected:
    std::shared_ptr<flaRead> m_reader;
};

class ImportDefineFont : public ImportFont
{
public:
    flaFont* buildBloated();
};

class ImportDefineFont2 : public ImportFont
{
public:
    flaFont* buildBloated();
};

class ImportDefineFontInfo : public ImportFont
{
public:
    void buildBloated(flaFont& font);

protected:
    virtual void bloatLanguage(flaRead&) {}
};

class ImportDefineFontInfo2 : public ImportDefineFontInfo
{
protected:
    void bloatLanguage(flaRead& reader) override;
};
