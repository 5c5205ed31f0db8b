#include "GUT_PenStyleRender.h"

#include "GR_BrushShape.h"
#include "PL_DeviceContext.h"
#include "UT_Rect.h"

#include <QPainter>

void GUT_PenStyleRender::InsetRatios(CPenStyle const& pen, float& minimumInset, float& maximumInset)
{
    float maximum = static_cast<float>(pen.GetMaxThickness());
    float minimum = static_cast<float>(pen.GetEffectiveMinThickness());
    // The preview shows thicknesses up to 100; a thicker pen keeps its proportions.
    if (minimum > 100.0f || maximum > 100.0f)
    {
        minimum = maximum > 0.0f ? minimum * 100.0f / maximum : 100.0f;
        maximum = 100.0f;
    }
    // Below 10 the figures would vanish: a thin minimum shows as a point, a thin maximum as the smallest tip.
    if (minimum < 10.0f)
        minimum = 0.0f;
    if (maximum < 10.0f)
        maximum = 10.0f;
    minimumInset = (100.0f - minimum) / 100.0f;
    maximumInset = (100.0f - maximum) / 100.0f;
}

void GUT_PenStyleRender::DrawInEditor(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long colourA,
                                      unsigned long colourB) const
{
    QPainter* painter = dc.GetPainter();
    GR_BrushShape* shape = GR_ShapeBuilderList::Instance().GetShape(m_pen.GetShape());
    if (!painter || !shape)
        return;
    float minimumInset = 0.0f;
    float maximumInset = 0.0f;
    InsetRatios(m_pen, minimumInset, maximumInset);
    bool const antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, true);
    UT_Point const origin = dc.GetOrigin();
    QRect const area(rect.left + origin.x, rect.top + origin.y, rect.right - rect.left,
                     rect.bottom - rect.top);
    shape->drawPreview(*painter, area, colourA, colourB, minimumInset, maximumInset);
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}
