#pragma once
// A named pen: the thickness range a stroke takes from tablet pressure, the smoothing applied to the recorded
// path, the brush tip and the colour it paints with. Pens live in the project's pen list and are copied into
// the current brush and eraser styles.

#include "CPersistentObjBase.h"
#include "CPersistentType.h"
#include "GR_LineStyle.h"
#include "UT_Id.h"
#include "UT_String.h"

class CPenStyle : public CPersistentObjBase
{
public:
    // The brush tips the pen panels offer, in their order.
    enum PenStyleEnum : int
    {
        eRound = 0,
        eOval0 = 1,
        eOval90 = 2,
        eOval45 = 3,
        eOval135 = 4,
        eSquare = 5,
        eFlat0 = 6,
        eFlat90 = 7,
        eFlat45 = 8,
        eFlat135 = 9,
        eLastShape = eFlat135
    };

    // The tip families the brush-shape builders draw.
    enum PenStyleTypeEnum : int
    {
        eRoundType = 0,
        eFlatNibType = 1,
        eSquareType = 2,
        eOvalType = 3
    };

    // Tablet pressure as the pen panels count it: the full range of a thickness slider.
    static constexpr unsigned int PRESSURE_MAX = 1000;

    // Maximum 12, minimum 3, round tip, smoothing 2, no colour, pressure on, no name.
    CPenStyle();
    // Pressure on, no colour.
    CPenStyle(unsigned int minimum, unsigned int maximum, unsigned int smoothing, PenStyleEnum shape,
              UT_String const& name);
    CPenStyle(CPenStyle const&) = default;
    CPenStyle& operator=(CPenStyle const&) = default;
    ~CPenStyle() override;

    unsigned int GetMinThickness() const { return m_minimum; }
    void SetMinThickness(unsigned int minimum) { m_minimum = minimum; }
    unsigned int GetMaxThickness() const { return m_maximum; }
    void SetMaxThickness(unsigned int maximum) { m_maximum = maximum; }
    // What the pen draws as its thinnest line: without pressure both ends of the range are the maximum.
    unsigned int GetEffectiveMinThickness() const { return m_pressure ? m_minimum : m_maximum; }
    unsigned int GetSmoothing() const { return m_smoothing; }
    void SetSmoothing(unsigned int smoothing) { m_smoothing = smoothing; }
    PenStyleEnum GetShape() const { return m_shape; }
    void SetShape(PenStyleEnum shape) { m_shape = shape; }
    UT_String const& GetName() const { return m_name; }
    void SetName(UT_String const& name) { m_name = name; }
    UT_Id const& GetColorID() const { return m_colour; }
    void SetColorID(UT_Id const& colour) { m_colour = colour; }
    // Whether the thickness follows tablet pressure. Never stored: every pen made or read has it on.
    bool GetPressureFlag() const { return m_pressure; }
    void SetPressureFlag(bool pressure) { m_pressure = pressure; }

    // The line a pencil draws with this pen: a thick line of the maximum thickness, or an unpainted
    // stroke line of thickness 1 when the maximum is 0; always with round ends.
    GR_LineStyle GetLineStyle() const;

    // The comparison of pen lists: effective minimum, maximum, name (exact), shape and smoothing. Colour and
    // pressure flag do not count, so a pen is found in its list whatever it currently paints with.
    bool operator==(CPenStyle const& other) const;
    bool operator!=(CPenStyle const& other) const { return !(*this == other); }

    // uint32 minimum, uint32 maximum, uint32 smoothing, int32 shape (0 to 9), the name, int64 colour id.
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

private:
    unsigned int m_minimum;
    unsigned int m_maximum;
    UT_String m_name;
    PenStyleEnum m_shape;
    UT_Id m_colour;
    bool m_pressure = true;
    unsigned int m_smoothing;
};

template <> unsigned short const CPersistentType<CPenStyle>::s_id;
