#include "TL_FrameTypeCursor.h"

#include "AS_BoneLevelObj.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CFunctionBase.h"

namespace
{

std::vector<CFunctionPoint*> const kNoPoints;
std::vector<C3DFunctionPoint*> const kNo3DPoints;

std::vector<CFunctionPoint*> const& PointsOf(CFunctionBase* function)
{
    if (function == nullptr)
        return kNoPoints;
    CFunctionBase::PointList const* list = function->GetPointList();
    return list != nullptr ? *list : kNoPoints;
}

std::vector<C3DFunctionPoint*> const& PointsOf(C3DFunction* function)
{
    return function != nullptr ? function->GetPointList() : kNo3DPoints;
}

// A frame that shows no change: a key's value held there, when the function has a key at all.
int Unchanged(bool keyed)
{
    return keyed ? 3 : 0;
}

} // namespace

TL_FrameTypeCursor2D::TL_FrameTypeCursor2D(CFunctionBase* function, int firstFrame) : m_frame(firstFrame)
{
    std::vector<CFunctionPoint*> const& points = PointsOf(function);
    m_next = points.begin();
    m_end = points.end();
    m_keyed = !points.empty();
    while (m_next != m_end && m_frame >= (*m_next)->Frame())
    {
        m_passed = *m_next;
        ++m_next;
    }
}

int TL_FrameTypeCursor2D::NextSymbol()
{
    if (m_passed == nullptr && m_next == m_end)
        return Unchanged(m_keyed);
    if (m_next != m_end && m_frame >= (*m_next)->Frame())
    {
        m_passed = *m_next;
        ++m_next;
    }
    int result = Unchanged(m_keyed);
    if (m_passed != nullptr)
    {
        if (static_cast<double>(m_frame) == m_passed->Frame())
        {
            result = 2;
            if (m_next == m_end)
                m_passed = nullptr;
        }
        else
        {
            result = m_passed->m_constant ? Unchanged(m_keyed) : 1;
        }
    }
    ++m_frame;
    return result;
}

TL_FrameTypeCursor3D::TL_FrameTypeCursor3D(C3DFunction* function, int firstFrame) : m_frame(firstFrame)
{
    std::vector<C3DFunctionPoint*> const& points = PointsOf(function);
    m_next = points.begin();
    m_end = points.end();
    m_keyed = !points.empty();
    while (m_next != m_end && m_frame >= (*m_next)->m_frame)
    {
        m_passed = *m_next;
        StepPast();
    }
}

void TL_FrameTypeCursor3D::StepPast()
{
    ++m_next;
    while (m_next != m_end && !(*m_next)->GetLockedInTime())
        ++m_next;
}

int TL_FrameTypeCursor3D::NextSymbol()
{
    if (m_passed == nullptr && m_next == m_end)
        return Unchanged(m_keyed);
    if (m_next != m_end && m_frame >= (*m_next)->m_frame)
    {
        m_passed = *m_next;
        StepPast();
    }
    int result = Unchanged(m_keyed);
    if (m_passed != nullptr)
    {
        if (static_cast<double>(m_frame) == m_passed->m_frame)
        {
            result = 2;
            if (m_next == m_end)
                m_passed = nullptr;
        }
        else
        {
            result = m_passed->m_constantInterval ? Unchanged(m_keyed) : 1;
        }
    }
    ++m_frame;
    return result;
}

TL_FrameTypeChildBoneCursor::TL_FrameTypeChildBoneCursor(AS_CompositionOrder* order,
                                                         AS_DopeSheetLevelObj* level)
{
    if (order == nullptr || level == nullptr)
        return;
    int const node = order->GetIdxFromLevelId(level->GetLevelId());
    if (node < 0)
        return;
    int base = -1;
    AS_DopeSheetLevelType::LevelTypes const type = level->GetLevelType().GetType();
    if (type == AS_DopeSheetLevelType::eSkeleton)
    {
        if (auto* peg = dynamic_cast<AS_PegLevelBase*>(level))
            base = peg->GetFirstKeyframe();
    }
    else if (type == AS_DopeSheetLevelType::eBone)
    {
        if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(level))
            base = bone->GetFirstKeyframe();
    }
    if (base == -1)
        return;
    AllChildScanner scanner(order, node);
    for (int child = order->GetNextChild(scanner); !scanner.IsScanComplete();
         child = order->GetNextChild(scanner))
    {
        auto* bone = dynamic_cast<AS_BoneLevelObj*>(order->GetLevelPtr(static_cast<unsigned int>(child)));
        if (bone == nullptr)
            continue;
        int const offset = base - bone->GetFirstKeyframe();
        m_cursors.emplace_back(bone->GetPositionX(), offset);
        m_cursors.emplace_back(bone->GetPositionY(), offset);
        m_cursors.emplace_back(bone->GetLength(), offset);
        m_cursors.emplace_back(bone->GetRotationAngle(), offset);
    }
}

int TL_FrameTypeChildBoneCursor::NextSymbol()
{
    int result = 0;
    for (TL_FrameTypeCursor2D& cursor : m_cursors)
        if (cursor.NextSymbol() == 2)
            result = 2;
    return result;
}

TL_FrameTypeChildPegCursor::TL_FrameTypeChildPegCursor(AS_CompositionOrder* order, AS_PegLevelBase* peg)
{
    auto* level = dynamic_cast<AS_DopeSheetLevelObj*>(peg);
    if (order == nullptr || level == nullptr)
        return;
    int const node = order->GetIdxFromLevelId(level->GetLevelId());
    if (node < 0)
        return;
    AllChildScanner scanner(order, node);
    for (int child = order->GetNextChild(scanner); !scanner.IsScanComplete();
         child = order->GetNextChild(scanner))
    {
        auto* moving = dynamic_cast<AS_PegLevelBase*>(order->GetLevelPtr(static_cast<unsigned int>(child)));
        if (moving == nullptr)
            continue;
        int const offset = peg->GetFirstKeyframe() - moving->GetFirstKeyframe();
        m_cursors3D.emplace_back(moving->GetPegMotionPath(), offset);
        m_cursors2D.emplace_back(moving->GetPegRotationAngle(), offset);
        m_cursors2D.emplace_back(moving->GetPegSkewingAngle(), offset);
        m_cursors2D.emplace_back(moving->GetPegScaleEW(), offset);
        m_cursors2D.emplace_back(moving->GetPegScaleNS(), offset);
    }
}

int TL_FrameTypeChildPegCursor::NextSymbol()
{
    int result = 0;
    for (TL_FrameTypeCursor3D& cursor : m_cursors3D)
        if (cursor.NextSymbol() == 2)
            result = 2;
    for (TL_FrameTypeCursor2D& cursor : m_cursors2D)
        if (cursor.NextSymbol() == 2)
            result = 2;
    return result;
}
