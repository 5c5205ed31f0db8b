#include "CPenStyle.h"

#include "CPersistentStore.h"

template <> unsigned short const CPersistentType<CPenStyle>::s_id = 200;
static CPersistentType<CPenStyle> s_type("CPenStyle");

CPenStyle::CPenStyle() : m_minimum(3), m_maximum(12), m_shape(eRound), m_colour(-1), m_smoothing(2) {}

CPenStyle::CPenStyle(unsigned int minimum, unsigned int maximum, unsigned int smoothing, PenStyleEnum shape,
                     UT_String const& name)
    : m_minimum(minimum), m_maximum(maximum), m_name(name), m_shape(shape), m_colour(-1),
      m_smoothing(smoothing)
{
}

CPenStyle::~CPenStyle() = default;

GR_LineStyle CPenStyle::GetLineStyle() const
{
    if (m_maximum != 0)
        return GR_LineStyle(GR_LineStyle::Thick, m_colour, static_cast<float>(m_maximum), true);
    return GR_LineStyle(GR_LineStyle::Unpainted, m_colour, 1.0f, true);
}

bool CPenStyle::operator==(CPenStyle const& other) const
{
    return GetEffectiveMinThickness() == other.GetEffectiveMinThickness() && m_maximum == other.m_maximum &&
           m_name == other.m_name && m_shape == other.m_shape && m_smoothing == other.m_smoothing;
}

void CPenStyle::Store(CPersistentStore& store) const
{
    store << m_minimum << m_maximum << m_smoothing << static_cast<int>(m_shape) << m_name << m_colour;
}

void CPenStyle::Load(CPersistentStore& store)
{
    unsigned int minimum = 0;
    unsigned int maximum = 0;
    unsigned int smoothing = 0;
    int shape = 0;
    UT_String name;
    UT_Id colour(-1);
    store >> minimum >> maximum >> smoothing >> shape;
    // The brush tip picks one of the ten shapes the renderer knows; any other number would leave a stroke
    // without a tip to draw with.
    if (shape < eRound || shape > eLastShape)
        store.ThrowUnexpectedData();
    store >> name >> colour;
    m_minimum = minimum;
    m_maximum = maximum;
    m_smoothing = smoothing;
    m_shape = static_cast<PenStyleEnum>(shape);
    m_name = name;
    m_colour = colour;
    m_pressure = true;
}
