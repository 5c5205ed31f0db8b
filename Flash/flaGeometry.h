#pragma once
// The shape model of the SWF library: a shape character made of layered sub-shapes, each with its own fill
// and line styles and paths; the writer of one DefineShape3 tag and the parser of DefineShape, DefineShape2
// and DefineShape3 tags back into the same model. Coordinates are floats in normalised units (1.0 = the
// movie width).

#include "flaCharacter.h"
#include "flaMatrix.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class flaDump;
class flaGeometry;
class flaRead;

struct flaPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

struct flaRGBA
{
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    unsigned char a = 255;
    bool operator==(flaRGBA const& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(flaRGBA const& o) const { return !(*this == o); }
};

struct flaGradientSteps
{
    static constexpr unsigned int kMaxSteps = 8;
    bool operator==(flaGradientSteps const& other) const;
    flaRGBA colours[kMaxSteps];
    unsigned char ratios[kMaxSteps] = {};
    unsigned int count = 0;
};

// One fill or line style.
class flaColor
{
public:
    enum ColorType
    {
        kSolid = 0,
        kLine = 1,
        kLinearGradient = 2,
        kRadialGradient = 3,
        kBitmap = 4
    };

    flaColor(ColorType type_, std::uint32_t key_) : key(key_), type(type_) {}

    bool IsHairLine() const { return width == 0.0f; }
    bool IsCompatible(flaColor const& other) const;
    void Transform(flaMatrix const& matrix);
    void DumpColorInFile(flaDump& dump) const;

    // Strict order for maps keyed by colour: matrix and width never count.
    struct LessIgnoreMatrix
    {
        bool operator()(flaColor const& a, flaColor const& b) const;
        bool operator()(flaColor const* a, flaColor const* b) const { return (*this)(*a, *b); }
    };

    std::uint32_t key;
    long long colourId = 0;
    ColorType type;
    flaMatrix matrix;
    flaGradientSteps gradient;
    flaRGBA colour;
    float width = 0.0f;
    int bitmapId = -1;
    bool repeat = false;
};

using flaColorList = std::vector<std::unique_ptr<flaColor>>;

class flaStroke
{
public:
    void AddPoint(float x, float y) { points.push_back(flaPoint{x, y}); }
    std::vector<flaPoint> points;
};

struct flaStyle
{
    // 1: the points are a polyline; 0: quadratic triples (start, control, end).
    int kind = 1;
    flaColor* firstFill = nullptr;
    flaColor* secondFill = nullptr;
    flaColor* line = nullptr;
};

class flaSubGeometry
{
public:
    struct StrokeStyle
    {
        StrokeStyle() = default;
        StrokeStyle(StrokeStyle const& other);
        StrokeStyle& operator=(StrokeStyle const& other);
        StrokeStyle(StrokeStyle&&) noexcept = default;
        StrokeStyle& operator=(StrokeStyle&&) noexcept = default;

        std::unique_ptr<flaStroke> stroke;
        std::unique_ptr<flaStyle> style;
        // 1-based positions in the fill and line lists when the stroke was added; 0 for none.
        int firstFillIndex = 0;
        int secondFillIndex = 0;
        int lineIndex = 0;
    };

    flaSubGeometry(flaGeometry& owner, flaSubGeometry const* previous);
    flaSubGeometry(flaSubGeometry const&) = delete;
    flaSubGeometry& operator=(flaSubGeometry const&) = delete;

    flaColor* CreateSolidColour(flaRGBA const& colour, long long colourId);
    flaColor* CreateLineColour(float width, flaRGBA const& colour, long long colourId);
    flaColor* CreateGradientColour(flaColor::ColorType type, flaMatrix const& matrix,
                                   flaGradientSteps const& steps, long long colourId);
    flaColor* CreateBitmapColour(bool repeat, int bitmapId, flaMatrix const& matrix, long long colourId);
    // Adds a parsed style as it is, without looking for an equal one.
    flaColor* AppendColour(std::unique_ptr<flaColor> colour);

    // Takes ownership of both.
    void AddStroke(flaStroke* stroke, flaStyle* style);
    void copyStrokeData(flaSubGeometry const& other);
    void resetColor(flaRGBA const* colour);
    void Transform(flaMatrix const& matrix);

    int DumpFillStyleArray(flaDump& dump, int& fillBits, int& lineBits) const;
    void DumpStrokeList(flaDump& dump, int fillBits, int lineBits) const;
    void Dump(flaDump& dump, int& fillBits, int& lineBits) const;
    void DumpStyleBits(flaDump& dump, int& fillBits, int& lineBits, bool) const;

    std::vector<StrokeStyle> const& GetStrokes() const { return m_strokes; }
    flaColorList const& GetFills() const { return m_fills; }
    flaColorList const& GetLines() const { return m_lines; }
    int GetFillOffset() const { return m_fillOffset; }
    int GetLineOffset() const { return m_lineOffset; }
    // The colour at a 1-based index of a list, or null for 0 or an index outside it.
    flaColor* FillAt(int index) const;
    flaColor* LineAt(int index) const;
    std::size_t CountPoints() const;

private:
    static int GetColourIndex(flaColorList const& list, flaColor const* colour);
    flaColor* Append(flaColorList& list, std::unique_ptr<flaColor> colour);

    std::vector<StrokeStyle> m_strokes;
    flaGeometry& m_owner;
    flaColorList m_fills;
    flaColorList m_lines;
    int m_fillOffset = 0;
    int m_lineOffset = 0;
};

class flaCharacterBase : public flaCharacter
{
public:
    using flaCharacter::flaCharacter;
};

class flaGeometryCurrentParserVariable;

class flaGeometry : public flaCharacterBase
{
public:
    explicit flaGeometry(int characterId);
    // A shape read from a file: the rest of the tag is copied and parsed on demand.
    flaGeometry(int characterId, flaRead& reader, bool hasAlpha);
    // The same shape read from a file, parsed from the source's bytes (the source must outlive it), its
    // bitmap fills naming the bitmaps the map gives for their ids: a movie that redefines a bitmap under the
    // id a shape fills with shows the new bitmap wherever the shape is placed after that.
    flaGeometry(int characterId, flaGeometry const& source, std::map<int, int> const& bitmaps);
    ~flaGeometry() override;

    flaSubGeometry* AddChildGeometry();
    std::vector<std::unique_ptr<flaSubGeometry>> const& GetSubGeometries() const { return m_subs; }
    void Transform(flaMatrix const& matrix);
    float GetMaxLineWidth() const;
    void UpdateBBox(float x, float y);
    flaBoundingBox const& GetBBox() const { return m_box; }
    bool HasAlpha() const { return m_hasAlpha; }
    bool IsBuilt() const { return m_built; }
    // Whether the shape came from a file's bytes (and can be read again with other bitmaps).
    bool IsRead() const { return m_reader != nullptr || m_source != nullptr; }

    void SetTransformation(flaMatrix const& matrix) override;
    void DumpCharacterInFile(flaDump& dump) const override;

    // Parses the copied tag once. A damaged tag throws DB_Exception and leaves the shape unbuilt.
    void BuildBloated();
    void DestroyBloated();

    // Reads one shape record; true at the end record. The pen is in twips.
    bool ParseShapeRecord(int& penX, int& penY, bool hasAlpha, flaRead& reader,
                          flaGeometryCurrentParserVariable& state);
    // Reads a fill and a line style array into the sub-geometry.
    void ParseShapeStyle(bool hasAlpha, flaRead& reader, flaSubGeometry& sub);
    static void AddStrokeToGeometry(flaGeometryCurrentParserVariable& state);

protected:
    // The shape's own bits after its ShapeId (bounds, styles, records).
    void DumpShapeBody(flaDump& dump) const;

    std::vector<std::unique_ptr<flaSubGeometry>> m_subs;
    std::unique_ptr<flaRead> m_reader;
    flaGeometry const* m_source = nullptr;
    std::map<int, int> m_bitmapIds;
    bool m_built = false;
    flaBoundingBox m_box;
    bool m_hasAlpha = true;
    flaMatrix m_transformation;
    bool m_transformed = false;
};

// The shape that paints a frame's background colour through a colour transform.
class flaGeometryBackground : public flaGeometry
{
public:
    explicit flaGeometryBackground(int characterId);
};

class flaGeometryCurrentParserVariable
{
public:
    flaGeometryCurrentParserVariable(flaGeometry const& shape_, float scale_, flaSubGeometry* current_);
    void StartStroke(int penX, int penY);

    int fillBits = 0;
    int lineBits = 0;
    flaGeometry const& shape;
    flaSubGeometry* current;
    std::unique_ptr<flaStroke> stroke;
    float scale;
    int firstFill = 0;
    int secondFill = 0;
    int line = 0;
    int kind = 1;
};
