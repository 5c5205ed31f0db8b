#pragma once
// The line attributes of a stroke: what kind of line it draws, its colour and its thickness. A plain value
// that the geometry code can make and change, and the drawing model stores with every stroke.

#include "UT_Id.h"

// A colour is named by the identifier of its palette entry; -1 names none.
using CM_ColorId_t = UT_Id;

class GR_LineStyle
{
public:
    // 0 to 2 draw no line (1 marks copies of bounding strokes, 2 lines over no painted region); 3 a hairline;
    // 4 a line of the given thickness.
    enum LineType : unsigned int
    {
        NoLine = 0,
        BoundaryCopy = 1,
        Unpainted = 2,
        Hairline = 3,
        Thick = 4
    };

    GR_LineStyle() = default;
    GR_LineStyle(LineType type, CM_ColorId_t const& colour, float thickness, bool flag)
        : m_type(type), m_colour(colour), m_thickness(thickness), m_flag(flag)
    {
    }

    LineType GetLineType() const { return m_type; }
    void SetLineType(LineType type) { m_type = type; }
    CM_ColorId_t const& GetColorID() const { return m_colour; }
    void SetColorID(CM_ColorId_t const& colour) { m_colour = colour; }
    float GetThickness() const { return m_thickness; }
    void SetThickness(float thickness) { m_thickness = thickness; }
    bool GetFlag() const { return m_flag; }

    // Drawn lines: types 2, 3 and 4.
    bool IsLine() const { return m_type == Unpainted || m_type == Hairline || m_type == Thick; }

    // A line style whose thickness obeys the drawing model's rule: a thickness strictly between 0 and 1
    // becomes 1.0 when above 0.5, otherwise 0 with line type 2 (a line of no visible thickness).
    static GR_LineStyle Make(LineType type, CM_ColorId_t const& colour, float thickness, bool flag)
    {
        if (thickness > 0.0f && thickness < 1.0f)
        {
            if (thickness > 0.5f)
                thickness = 1.0f;
            else
            {
                thickness = 0.0f;
                type = Unpainted;
            }
        }
        return GR_LineStyle(type, colour, thickness, flag);
    }

    // The usual style of new strokes: no line, the null colour (0), thickness 1, round.
    static GR_LineStyle Default() { return GR_LineStyle(NoLine, CM_ColorId_t(0), 1.0f, true); }

    bool operator==(GR_LineStyle const& other) const = default;

private:
    LineType m_type = NoLine;
    CM_ColorId_t m_colour = CM_ColorId_t(-1);
    float m_thickness = 0.0f;
    bool m_flag = true;
};
