#pragma once
// Static text: one DefineText character referring to an export font; and a DefineText read from a file,
// built into one drawing of coloured glyph shapes.

#include "UT_String.h"
#include "flaGeometry.h"

#include <memory>
#include <vector>

class flaDump;
class flaFont;
class flaGlyphGeometry;
class flaMovie;
class flaRead;

class flaTextGeometry : public flaCharacterBase
{
public:
    struct TextRecord_
    {
        struct Entry
        {
            unsigned int index = 0;
            int advance = 0;
        };
        // Bit 0 has font, bit 1 has colour, bit 2 has x offset, bit 3 has y offset.
        unsigned int flags = 0;
        int fontId = -1;
        flaRGBA colour;
        short x = 0;
        short y = 0;
        unsigned short height = 0;
        std::vector<Entry> entries;
    };

    // A text record holds at most this many glyph entries (an 8-bit count).
    static constexpr std::size_t kMaxGlyphsPerRecord = 255;
    // The em height a font size is scaled by into the text height, in points.
    static constexpr double kTextHeightFactor = 0.5785;
    // The largest font size whose text height (font size x kTextHeightFactor x 20 twips) fits the record's
    // 16 bits; a larger text is written at this size inside a matrix that scales it up.
    static constexpr unsigned int kMaxFontSize = 5664;
    // What one built text may hold: points, strokes and parts together.
    static constexpr std::size_t kMaxBuiltSize = 1u << 22;

    explicit flaTextGeometry(int id);
    flaTextGeometry(int id, flaRead& reader);
    ~flaTextGeometry() override;

    void setText(UT_String const& text) { m_text = text; }
    void setFontId(int id) { m_fontId = id; }
    void setFontSize(unsigned int size);
    void setColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    void setRecordOffset(flaPoint const& offset, flaPoint const&) { m_offset = offset; }
    void setKerning(unsigned int index, int value);
    void UpdateBBox(float x, float y) { m_box.Update(x, y); }
    flaBoundingBox const& getBBox() const { return m_box; }
    int getLargestKerning() const;
    std::vector<int> const& getKerning() const { return m_kerning; }

    void SetTransformation(flaMatrix const& matrix) override;
    void DumpCharacterInFile(flaDump& dump) const override;
    void DumpTextRecordInFile(flaDump& dump, unsigned int glyphBits, unsigned int advanceBits,
                              bool withAlpha) const;

    bool readTextRecords(TextRecord_& record, unsigned char glyphBits, unsigned char advanceBits);
    // Builds the drawing once; a damaged tag, or one that would build more than kMaxBuiltSize, throws
    // DB_Exception and leaves the drawing empty.
    void BuildBloated(flaMovie const& movie);
    flaGlyphGeometry* getDrawing() const { return m_drawing.get(); }
    void DestroyBloated() {}

private:
    flaBoundingBox m_box;
    UT_String m_text;
    flaPoint m_offset;
    int m_fontId = -1;
    unsigned int m_fontSize = 32;
    flaRGBA m_colour;
    std::vector<int> m_kerning;
    bool m_transformed = false;
    flaMatrix m_transformation;
    std::unique_ptr<flaRead> m_reader;
    std::unique_ptr<flaGlyphGeometry> m_drawing;
    bool m_built = false;
};
