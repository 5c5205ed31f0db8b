#include "AS_CellIterator.h"

#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "CDopeSheetObj.h"

#include <QCoreApplication>

#include <algorithm>

AS_CellIterator::AS_CellIterator(CDopeSheetObj* scene, AS_SPCompositionOrder* order)
{
    Initialize(scene, order);
}

AS_CellIterator::AS_CellIterator(CDopeSheetObj* scene, AS_SPCompositionOrder* order, CSelection const& first,
                                 CSelection const& last)
{
    Initialize(scene, order, first, last, first);
}

AS_CellIterator::~AS_CellIterator() = default;

void AS_CellIterator::Initialize(CDopeSheetObj* scene, AS_SPCompositionOrder* order)
{
    CSelection const origin;
    Initialize(scene, order, origin, origin, origin);
}

void AS_CellIterator::Initialize(CDopeSheetObj* scene, AS_SPCompositionOrder* order, CSelection const& first,
                                 CSelection const& last, CSelection const& current)
{
    m_scene = scene;
    m_order = order;
    m_position = current;
    m_selectedPoint = -1;
    SetSelection(first.m_idx.m_group, first.m_frame, first.m_idx.m_index, last.m_frame, last.m_idx.m_index);
}

void AS_CellIterator::InitializeOnlyCompOrder(CDopeSheetObj* scene, AS_SPCompositionOrder* order)
{
    m_scene = scene;
    m_order = order;
}

void AS_CellIterator::ResetCompOrder()
{
    m_scene = nullptr;
    m_order = nullptr;
}

void AS_CellIterator::SetEmptySelection()
{
    m_selection.Clear();
    m_byLevel = true;
    m_group = AS_COVisIdx::eAllGroup;
    m_kind = 0;
    m_selectedPoint = -1;
}

void AS_CellIterator::SetSelection(AS_COVisIdx::eVisGroup group, int firstFrame, int firstLevel,
                                   int lastFrame, int lastLevel)
{
    m_selection.Clear();
    m_group = group;
    int const length = lastFrame - firstFrame + 1;
    for (int level = firstLevel; level <= lastLevel; ++level)
        m_selection.AddLevel(level, AS_FramesSelection(firstFrame, std::max(0, length)));
    m_byLevel = false;
    RecomputeKind();
}

void AS_CellIterator::SetSelection(AS_COVisIdx const& index)
{
    m_selection.Clear();
    m_group = index.m_group;
    m_selection.AddLevel(index.m_index);
    m_byLevel = true;
    m_position.m_idx = index;
    RecomputeKind();
}

void AS_CellIterator::AddToSelection(AS_COVisIdx const& index)
{
    if (IsEmptySelection())
    {
        SetSelection(index);
        return;
    }
    m_selection.AddLevel(index.m_index);
    RecomputeKind();
}

void AS_CellIterator::RemoveFromSelection(AS_COVisIdx const& index)
{
    if (IsEmptySelection())
        return;
    if (IsOneLevelSelection())
    {
        if (m_selection.IsLevelIncluded(index.m_index))
            SetEmptySelection();
        return;
    }
    m_selection.RemoveLevel(index.m_index);
    RecomputeKind();
    if (m_position.m_idx.m_index == index.m_index)
        m_position.m_idx = AS_COVisIdx(m_group, m_selection.GetMinLevel());
}

void AS_CellIterator::SetSelectionToCurrentPos()
{
    SetSelection(m_position.m_idx.m_group, m_position.m_frame, m_position.m_idx.m_index, m_position.m_frame,
                 m_position.m_idx.m_index);
}

bool AS_CellIterator::IsLevelSelected(AS_COVisIdx const& index) const
{
    return index.m_group == m_group && m_selection.IsLevelIncluded(index.m_index);
}

void AS_CellIterator::SetCurrentPos(int frame, AS_COVisIdx const& index)
{
    m_position = CSelection(frame, index);
    m_selection.GotoLevel(index.m_index);
}

AS_DopeSheetLevelObj* AS_CellIterator::GetCurrentLevelPtr() const
{
    if (!m_order || m_position.m_idx.m_index == -1)
        return nullptr;
    return m_order->GetLevelVisiblePtr(m_position.m_idx);
}

int AS_CellIterator::GetCurrentLevelId() const
{
    AS_DopeSheetLevelObj const* level = GetCurrentLevelPtr();
    return level ? level->GetLevelId().GetId() : -1;
}

int AS_CellIterator::GetCommonLevelId() const
{
    AS_DopeSheetLevelObj const* level = GetCurrentLevelPtr();
    return level ? level->GetCommonLevelId().GetId() : -1;
}

UT_String AS_CellIterator::GetCurrentLevelName() const
{
    AS_DopeSheetLevelObj const* level = GetCurrentLevelPtr();
    return level ? level->GetLevelName()
                 : UT_String(QCoreApplication::translate("AS_CellIterator", "NoLevel"));
}

int AS_CellIterator::KindOf(AS_DopeSheetLevelObj const* level) const
{
    if (!level)
        return 0;
    switch (level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::ePage:
        return eDrawingCells;
    case AS_DopeSheetLevelType::ePeg:
        return ePeg;
    case AS_DopeSheetLevelType::eCamera:
        return eCamera;
    case AS_DopeSheetLevelType::eSound:
        return eSound;
    case AS_DopeSheetLevelType::eMedia:
        return eMediaLink;
    case AS_DopeSheetLevelType::eEffect:
        return eEffect;
    case AS_DopeSheetLevelType::eParamGroup:
        return eParamGroup;
    case AS_DopeSheetLevelType::eSkeleton:
        return eSkeleton;
    case AS_DopeSheetLevelType::eBone:
        return eBone;
    default:
        return 0;
    }
}

int AS_CellIterator::GetCurrentLevelSelectionType() const
{
    return KindOf(GetCurrentLevelPtr());
}

void AS_CellIterator::RecomputeKind()
{
    m_kind = 0;
    if (!m_order)
        return;
    for (int const level : m_selection.GetLevels())
        m_kind |= KindOf(m_order->GetLevelVisiblePtr(m_group, level));
}

AS_DopeSheetDrawingObj* AS_CellIterator::GetDrawing() const
{
    auto const* level = dynamic_cast<AS_DrawingLevelObj const*>(GetCurrentLevelPtr());
    return level ? level->GetDrawing(m_position.m_frame) : nullptr;
}

AS_DopeSheetDrawingObj* AS_CellIterator::CreateDrawing()
{
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(GetCurrentLevelPtr());
    if (!level || m_position.m_frame < 0)
        return nullptr;
    level->SetCellDrawingId(level->CreateDrawing(), m_position.m_frame);
    return GetDrawing();
}

bool AS_CellIterator::NextFrameUnbounded()
{
    ++m_position.m_frame;
    return true;
}

bool AS_CellIterator::PreviousFrameUnbounded()
{
    if (m_position.m_frame <= 0)
        return false;
    --m_position.m_frame;
    return true;
}

bool AS_CellIterator::NextLevelUnbounded()
{
    if (!m_order || m_position.m_idx.m_index + 1 >= m_order->GetVisibleSize(m_position.m_idx.m_group))
        return false;
    ++m_position.m_idx.m_index;
    return true;
}

bool AS_CellIterator::PreviousLevelUnbounded()
{
    if (m_position.m_idx.m_index <= 0)
        return false;
    --m_position.m_idx.m_index;
    return true;
}
