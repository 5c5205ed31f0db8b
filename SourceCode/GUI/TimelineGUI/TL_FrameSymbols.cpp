#include "TL_FrameSymbols.h"

#include "TL_GraphicToolbox.h"

namespace
{
unsigned long const kWhite = TL_GraphicToolbox::Pack(255, 255, 255);
unsigned long const kBlack = 0;
unsigned long const kGrey = TL_GraphicToolbox::Pack(100, 100, 100);
unsigned long const kChildRed = TL_GraphicToolbox::Pack(192, 0, 0);
} // namespace

void TL_ExposureSymbol::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int width,
                             int height)
{
    if (!m_selected || m_type < eInside || m_type > eSingle)
        return;
    int const x = originX + GetPositionX();
    int const y = originY + GetPositionY();
    int const r = x + width - 1;
    int const b = y + height;
    toolbox->DrawLine(x, y, r, y, kWhite);
    toolbox->DrawLine(x, b, r, b, kWhite);
    switch (m_type)
    {
    case eInside:
        toolbox->DrawLine(r, b - 3, r, b, kWhite);
        break;
    case eFirst:
        toolbox->DrawLine(x, y, x, b, kWhite);
        toolbox->DrawLine(r, b - 3, r, b, kWhite);
        break;
    case eLast:
        toolbox->DrawLine(r, y, r, b, kWhite);
        break;
    case eSingle:
        toolbox->DrawLine(x, y, x, b, kWhite);
        toolbox->DrawLine(r, y, r, b, kWhite);
        break;
    default:
        break;
    }
}

void TL_DrawingSymbol::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int width,
                            int height)
{
    if (m_kind == 0)
        return;
    unsigned long const colour = IsSelected() ? kWhite : kBlack;
    int const x = originX + GetPositionX();
    int const y = originY + GetPositionY();
    int const m = y + height / 2;
    if (m_kind == 1)
    {
        int const c = width / 2 == 1 ? x + 1 : x + width / 2 - 1;
        toolbox->DrawLine(c - 1, y + 5, c - 1, y + height - 6, colour);
        if (width > 7)
            toolbox->DrawLine(c - 2, y + 5, c - 2, y + height - 6, colour);
        toolbox->DrawLine(c, m, x + width - 1, m, colour);
    }
    else if (m_kind == 2)
    {
        toolbox->DrawLine(x + 1, m, x + width - 2, m, colour);
    }
}

void TL_KeyFrameSymbol::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int width,
                             int height)
{
    toolbox->DrawSolidRectangle(originX + GetPositionX() + 2, originY + GetPositionY() + 6, width - 4,
                                height - 13, IsSelected() ? kWhite : kBlack);
}

TL_PegSymbol::FrameType TL_PegSymbol::Stronger(int a, int b)
{
    auto rank = [](int type)
    {
        switch (type)
        {
        case eKey:
            return 3;
        case eInterpolated:
            return 2;
        case eHeld:
            return 1;
        default:
            return 0;
        }
    };
    return static_cast<FrameType>(rank(a) >= rank(b) ? a : b);
}

namespace
{
// A held value: a dotted line, every other pixel, so it reads apart from the solid line of a change.
void DottedLine(TL_GraphicToolbox* toolbox, int x, int y, int w, unsigned long colour)
{
    for (int i = x % 2 == 0 ? x : x + 1; i < x + w; i += 2)
        toolbox->DrawLine(i, y, i, y, colour);
}
} // namespace

void TL_PegSymbol::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int w, int h)
{
    if (m_centre == eNothing && m_top == eNothing && m_bottom == eNothing && m_child == eNothing)
        return;
    int const x = originX + GetPositionX();
    int const y = originY + GetPositionY();
    auto colourOf = [this](FrameType type)
    { return IsSelected() ? kWhite : (type == eKey ? kBlack : kGrey); };
    bool const childRule = m_centre != eKey && m_child == eKey;
    if (m_centre == eKey || childRule)
        toolbox->DrawSolidRectangle(x + 2, y + 6, w - 4, h - 12, childRule ? kChildRed : colourOf(m_centre));
    else if (m_centre == eInterpolated)
        toolbox->DrawSolidRectangle(x, y + 7, w, h - 15, colourOf(m_centre));
    else if (m_centre == eHeld)
    {
        // The key's value holds here: a thin line through the middle of the band a change would fill.
        toolbox->DrawLine(x, y + 8, x + w - 1, y + 8, colourOf(m_centre));
        toolbox->DrawLine(x, y + h - 10, x + w - 1, y + h - 10, colourOf(m_centre));
    }
    unsigned long const top = colourOf(m_top);
    if (m_top == eKey)
    {
        if (w > 5)
            toolbox->DrawLine(x + 3, y + 2, x + w - 4, y + 2, top);
        toolbox->DrawLine(x + 2, y + 3, x + w - 3, y + 3, top);
    }
    else if (m_top == eInterpolated)
    {
        toolbox->DrawLine(x, y + 3, x + w - 1, y + 3, top);
    }
    else if (m_top == eHeld)
    {
        DottedLine(toolbox, x, y + 3, w, top);
    }
    unsigned long const bottom = colourOf(m_bottom);
    if (m_bottom == eKey)
    {
        toolbox->DrawLine(x + 2, y + h - 4, x + w - 3, y + h - 4, bottom);
        if (w > 5)
            toolbox->DrawLine(x + 3, y + h - 3, x + w - 4, y + h - 3, bottom);
    }
    else if (m_bottom == eInterpolated)
    {
        toolbox->DrawLine(x, y + h - 5, x + w - 1, y + h - 5, bottom);
    }
    else if (m_bottom == eHeld)
    {
        DottedLine(toolbox, x, y + h - 5, w, bottom);
    }
}
