#pragma once
// The base of everything the rasteriser draws: its pixel limits, and for shaded objects the shader that
// colours them. Also the per-image options every object is prepared with.

#include <algorithm>
#include <cmath>

class GR_ShaderBackProjector;
class SR_MaskLine;
class SR_Sampling;
class SR_Shader;

class SR_ImageArena;

// The options of one image: edge coverage (exact coverage along edges inside a row), textures in use (the
// texture manager has a memory budget) and keep alpha (the target receives the coverage as alpha). With an
// arena, objects take their per-image tables from it: they must not be shaded once it is reset or gone
// (destroying them then is safe).
struct SR_Options
{
    bool m_edgeCoverage = true;
    bool m_texturesInUse = false;
    bool m_keepAlpha = false;
    SR_ImageArena* m_arena = nullptr;
};

class SR_DrawingObject
{
public:
    SR_DrawingObject() = default;
    SR_DrawingObject(SR_DrawingObject const&) = delete;
    SR_DrawingObject& operator=(SR_DrawingObject const&) = delete;
    virtual ~SR_DrawingObject();

    // Builds what the rows need for a canvas of this size; false when nothing of the object shows.
    virtual bool Prepare(int height, int width, SR_Options const& options);
    virtual void UnPrepare();

    // Widens the column limits to x and the row limits to y.
    void addBox(float x, float y);
    // Widens the row limits to floor(y), or to floor(y0) .. floor(y1).
    // Inline: every point of a region widens them.
    void SetVerticalLimits(float y)
    {
        float const row = std::floor(y);
        m_top = std::min(m_top, row);
        m_bottom = std::max(m_bottom, row);
    }
    void SetVerticalLimits(float y0, float y1);

    float GetTop() const { return m_top; }
    float GetBottom() const { return m_bottom; }
    float GetLeft() const { return m_left; }
    float GetRight() const { return m_right; }

protected:
    // Set so that the first point fixes them.
    float m_top = 2147483648.0f;
    float m_bottom = -2147483648.0f;
    float m_left = 2147483648.0f;
    float m_right = -2147483648.0f;
};

class SR_ShadedObject : public SR_DrawingObject
{
public:
    // Owns the shader (may be null); the back projector is not owned and may be null.
    SR_ShadedObject(SR_Shader* shader, GR_ShaderBackProjector* projector);
    ~SR_ShadedObject() override;

    // Shades the sampling's current row.
    virtual void Shade(SR_Sampling& sampling) = 0;
    // Adds the object's coverage of the mask line's row to the line.
    virtual void Shade(SR_MaskLine& line, SR_Sampling* sampling) const = 0;

    SR_Shader* GetShader() const { return m_shader; }
    GR_ShaderBackProjector* GetBackProjector() const { return m_projector; }

protected:
    SR_Shader* m_shader;
    GR_ShaderBackProjector* m_projector;
};
