#pragma once
// The canvas's built-in vector fonts: short labels (grid numbers) written as canvas geometry, independent of
// the system's fonts and of a fixed size on screen whatever the zoom. Three shared fonts: stroke (open
// polylines), outline (closed polylines) and filled (triangle strips).

class CGraphicOps;
class VS_CanvasObjBuilder;
class VS_Vector;

class VS_Font
{
public:
    enum FontType
    {
        eStrokeFont = 0,
        eOutlineFont = 1,
        eFilledFont = 2
    };

    // The shared font of the type (any other value: the outline font).
    static VS_Font* GetFont(FontType type);

    explicit VS_Font(FontType type);
    VS_Font(VS_Font const&) = delete;
    VS_Font& operator=(VS_Font const&) = delete;
    virtual ~VS_Font();

    // Adds the text's glyphs at the position, turned by the angle and scaled by the font's scale. Characters
    // without a glyph are skipped and do not advance.
    virtual void DrawText(VS_CanvasObjBuilder* builder, VS_Vector const& position, char const* text,
                          float angleDegrees);
    // Sets the scale so that text drawn at the position is pixels high on screen, from descent to ascent.
    virtual void ScaleForFixedSizeText(CGraphicOps& ops, VS_Vector& position, float pixels,
                                       float angleDegrees);
    // (width, ascent) of the text at the current scale.
    void GetStringWidth(char const* text, VS_Vector& size) const;

    float GetScale() const { return m_scale; }
    void SetScale(float scale) { m_scale = scale; }
    float GetAscent() const { return m_ascent; }
    float GetDescent() const { return m_descent; }
    float GetWidestAdvance() const { return m_widest; }
    float GetWidth(unsigned char code) const { return m_widths[code]; }
    bool HasGlyph(unsigned char code) const { return m_glyphs[code] != nullptr; }
    // World units per glyph unit.
    float GlyphUnit() const;

private:
    void DrawGlyph(VS_CanvasObjBuilder* builder, int const* glyph) const;

    float m_scale = 1.0f;
    int const* m_glyphs[256] = {};
    float m_widths[256] = {};
    float m_ascent = 0.0f;
    float m_descent = 0.0f;
    float m_widest = 0.0f;
    FontType m_type;
};
