#include "GR_PenStyleManager.h"

#include "GR_GlobalPenStyleObservable.h"

GR_PenStyleManager::GR_PenStyleManager(GR_GlobalPenStyleObservable& subject) : m_subject(subject)
{
    MakeCurrent(false, false);
}

GR_PenStyleManager::~GR_PenStyleManager()
{
    CPenStyle* current = m_subject.GetCurrentPenStyle();
    if (current == &m_brush || current == &m_eraser)
        m_subject.SetCurrentPenStyle(nullptr);
}

GR_PenStyleManager& GR_PenStyleManager::Instance()
{
    static GR_PenStyleManager instance(GR_GlobalPenStyleObservable::Instance());
    return instance;
}

void GR_PenStyleManager::InitPenStyles()
{
    m_brush = CPenStyle();
    m_eraser = CPenStyle();
    MakeCurrent(false, false);
}

void GR_PenStyleManager::switchToEraserStyle()
{
    if (!m_eraserCurrent || m_subject.GetCurrentPenStyle() != &m_eraser)
        MakeCurrent(true, true);
}

void GR_PenStyleManager::switchToBrushStyle()
{
    if (m_eraserCurrent || m_subject.GetCurrentPenStyle() != &m_brush)
        MakeCurrent(false, true);
}

bool GR_PenStyleManager::isBrushPenStyle(CPenStyle const& pen) const
{
    return pen.GetName() == m_brush.GetName();
}

bool GR_PenStyleManager::isEraserPenStyle(CPenStyle const& pen) const
{
    return pen.GetName() == m_eraser.GetName();
}

void GR_PenStyleManager::styleWasDelete(CPenStyle const& pen)
{
    // Copy first: the deleted pen may be one of our own styles.
    UT_String const name = pen.GetName();
    if (name == m_brush.GetName())
        m_brush = m_eraser;
    else if (name == m_eraser.GetName())
        m_eraser = m_brush;
}

void GR_PenStyleManager::MakeCurrent(bool eraser, bool notify)
{
    m_eraserCurrent = eraser;
    m_subject.SetCurrentPenStyle(eraser ? &m_eraser : &m_brush);
    if (!notify)
        return;
    OB_PenStyleUpdateData const data(OB_PenStyleUpdateData::eBrushEraserSwitch, false, false, false, false,
                                     OB_PenStyleUpdateData::eSingleChange, 1);
    m_subject.UpdateAllObserver(nullptr, data);
}
