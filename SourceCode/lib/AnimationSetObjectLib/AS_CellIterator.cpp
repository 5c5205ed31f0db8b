#include "AS_CellIterator.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CellLevelInterface.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CDopeSheetObj.h"
#include "GR_PageObj.h"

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

AS_CellIterator::AS_CellIterator(AS_CellIterator const& other)
    : m_order(other.m_order), m_group(other.m_group), m_scene(other.m_scene), m_kind(other.m_kind),
      m_selection(other.m_selection), m_position(other.m_position), m_byLevel(other.m_byLevel),
      m_selectedPoint(other.m_selectedPoint)
{
    ValidateGlobalCellIterator();
}

AS_CellIterator& AS_CellIterator::operator=(AS_CellIterator const& other)
{
    if (this == &other)
        return *this;
    m_order = other.m_order;
    m_group = other.m_group;
    m_scene = other.m_scene;
    m_kind = other.m_kind;
    m_selection = other.m_selection;
    m_position = other.m_position;
    m_byLevel = other.m_byLevel;
    m_selectedPoint = other.m_selectedPoint;
    ValidateGlobalCellIterator();
    return *this;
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
    ValidateGlobalCellIterator();
}

void AS_CellIterator::SetSelection(int firstFrame, AS_COVisIdx const& first, int lastFrame,
                                   AS_COVisIdx const& last)
{
    SetSelection(first.m_group, firstFrame, first.m_index, lastFrame, last.m_index);
}

void AS_CellIterator::SetSelection(AS_COVisIdxCol const& columns, int firstFrame, int lastFrame)
{
    m_selection.Clear();
    m_group = columns.empty() ? AS_COVisIdx::eAllGroup : columns.front().m_group;
    for (AS_COVisIdx const& column : columns)
        m_selection.AddLevel(column.m_index,
                             AS_FramesSelection(firstFrame, std::max(0, lastFrame - firstFrame + 1)));
    m_byLevel = false;
    RecomputeKind();
    ValidateGlobalCellIterator();
}

void AS_CellIterator::SetSelection(AS_COVisIdxCol const& columns)
{
    m_selection.Clear();
    m_group = columns.empty() ? AS_COVisIdx::eAllGroup : columns.front().m_group;
    for (AS_COVisIdx const& column : columns)
        m_selection.AddLevel(column.m_index);
    m_byLevel = true;
    RecomputeKind();
    ValidateGlobalCellIterator();
}

void AS_CellIterator::SetSelection(AS_COVisIdx const& index)
{
    m_selection.Clear();
    m_group = index.m_group;
    m_selection.AddLevel(index.m_index);
    m_byLevel = true;
    m_position.m_idx = index;
    RecomputeKind();
    ValidateGlobalCellIterator();
}

void AS_CellIterator::SetSelection(AS_DopeSheetLevelObj const* level)
{
    // A level the order does not list would be selected at index -1.
    AS_COVisIdx const index = m_order && level ? m_order->GetVisIdxFromLevelId(m_group, level->GetLevelId())
                                               : AS_COVisIdx(m_group, -1);
    if (index.m_index < 0)
    {
        SetEmptySelection();
        return;
    }
    SetSelection(index);
}

void AS_CellIterator::SetAbsoluteSelection(AS_LevelsSelection const& selection)
{
    m_selection = selection;
    RecomputeKind();
}

void AS_CellIterator::CopySelection(AS_CellIterator const& other)
{
    m_selection = other.m_selection;
    m_position = other.m_position;
    m_group = other.m_group;
    m_byLevel = other.m_byLevel;
    ValidateGlobalCellIterator();
}

static bool HasMotionPath(AS_DopeSheetLevelObj const* level)
{
    if (!level)
        return false;
    switch (level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::ePeg:
    case AS_DopeSheetLevelType::eMedia:
    case AS_DopeSheetLevelType::eSkeleton:
        return true;
    default:
        return false;
    }
}

void AS_CellIterator::SelectSplinePoint(AS_DopeSheetLevelObj const* level, int index)
{
    if (!HasMotionPath(level))
    {
        SetEmptySelection();
        return;
    }
    SetSelection(level);
    m_kind = eSplinePoint;
    m_selectedPoint = index;
}

void AS_CellIterator::SelectFramePoint(AS_DopeSheetLevelObj const* level, int index)
{
    if (!HasMotionPath(level))
    {
        SetEmptySelection();
        return;
    }
    SetSelection(level);
    m_kind = eFramePoint;
    m_selectedPoint = index;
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

bool AS_CellIterator::IsLevelSelected(DopeSheetLevelId const& id) const
{
    return m_order && IsLevelSelected(m_order->GetVisIdxFromLevelId(m_group, id));
}

bool AS_CellIterator::IsOneCellSelection() const
{
    return IsOneLevelSelection() && !m_byLevel && m_selection.GetRange() == 1;
}

bool AS_CellIterator::IsAtTopLeft() const
{
    CSelection const corner = GetTopLeft();
    return m_position == corner && m_position.m_idx.m_group == corner.m_idx.m_group;
}

namespace
{
// The frames a selection of whole levels covers: the lowest first and highest last frame of their contents.
struct FrameBounds
{
    bool m_any = false;
    int m_top = 0;
    int m_bottom = 0;
};
} // namespace

static FrameBounds LevelFrameBounds(AS_SPCompositionOrder const* order, AS_COVisIdx::eVisGroup group,
                                    AS_LevelsSelection const& selection)
{
    FrameBounds bounds;
    if (!order)
        return bounds;
    std::vector<int> levels = selection.GetLevels();
    std::sort(levels.begin(), levels.end());
    for (int const index : levels)
    {
        AS_DopeSheetLevelObj const* level = order->GetLevelVisiblePtr(group, index);
        // Element keyframes widen this span once levels carry their element part.
        if (!level || level->Range() == 0)
            continue;
        int const first = level->FirstFrame();
        int const last = first + level->Range() - 1;
        bounds.m_top = bounds.m_any ? std::min(bounds.m_top, first) : first;
        bounds.m_bottom = bounds.m_any ? std::max(bounds.m_bottom, last) : last;
        bounds.m_any = true;
    }
    return bounds;
}

int AS_CellIterator::GetTopFrame() const
{
    if (m_byLevel)
        return LevelFrameBounds(m_order, m_group, m_selection).m_top;
    return std::max(0, m_selection.GetMinFrame());
}

int AS_CellIterator::GetBottomFrame() const
{
    if (m_byLevel)
        return LevelFrameBounds(m_order, m_group, m_selection).m_bottom;
    return std::max(0, m_selection.GetMaxFrame());
}

bool AS_CellIterator::HasChildren(AS_COVisIdx const& index, bool& childSelected, bool removeSelected)
{
    if (!m_order)
        return false;
    int const node = m_order->GetIdxFromVisIdx(index);
    if (node < 0)
        return false;
    bool found = false;
    for (int n = 0;; ++n)
    {
        int const child = m_order->GetChildIndex(node, n, true);
        if (child < 0)
            break;
        AS_DopeSheetLevelObj const* level = m_order->GetLevelPtr(static_cast<unsigned>(child));
        if (!level)
            continue;
        switch (level->GetLevelType().GetType())
        {
        case AS_DopeSheetLevelType::eVectorDrawing:
        case AS_DopeSheetLevelType::eBitmapDrawing:
        case AS_DopeSheetLevelType::eMedia:
        case AS_DopeSheetLevelType::ePeg:
        case AS_DopeSheetLevelType::eSkeleton:
            break;
        default:
            continue;
        }
        found = true;
        AS_COVisIdx const childIndex(index.m_group, m_order->GetVisIdxFromIdx(index.m_group, child));
        if (childIndex.m_index >= 0 && IsLevelSelected(childIndex))
        {
            childSelected = true;
            if (removeSelected)
                RemoveFromSelection(childIndex);
            break;
        }
    }
    return found;
}

int AS_CellIterator::GetMaxVisibleRange() const
{
    if (!m_order)
        return 0;
    int highest = 0;
    int const count = m_order->GetVisibleSize(m_group);
    for (int i = 0; i < count; ++i)
        if (AS_DopeSheetLevelObj const* level = m_order->GetLevelVisiblePtr(m_group, i))
            highest = std::max(highest, level->LastDrawableFrame());
    return highest;
}

int AS_CellIterator::ConvertIndex(AS_COVisIdx const& index, AS_COVisIdx::eVisGroup group) const
{
    if (index.m_group == group)
        return index.m_index;
    if (!m_order || index.m_index < 0)
        return -1;
    int const node = m_order->GetIdxFromVisIdx(index);
    return node < 0 ? -1 : m_order->GetVisIdxFromIdx(group, node);
}

AS_COVisIdx AS_CellIterator::GetCurrentLevelIdx(AS_COVisIdx::eVisGroup group) const
{
    return AS_COVisIdx(group, ConvertIndex(m_position.m_idx, group));
}

void AS_CellIterator::ValidateGlobalCellIterator()
{
    if (this != static_cast<AS_CellIterator const*>(&AS_GlobalCellIteratorObservable))
        return;
    if (m_group != AS_COVisIdx::eAllGroup)
    {
        bool const byLevel = m_byLevel;
        AS_LevelsSelection converted;
        std::vector<int> const& levels = m_selection.GetLevels();
        std::vector<AS_FramesSelection> const& ranges = m_selection.GetRanges();
        for (std::size_t i = 0; i < levels.size(); ++i)
        {
            int const index = ConvertIndex(AS_COVisIdx(m_group, levels[i]), AS_COVisIdx::eAllGroup);
            if (index >= 0)
                converted.AddLevel(index, ranges[i]);
        }
        m_selection = converted;
        m_group = AS_COVisIdx::eAllGroup;
        RecomputeKind();
        m_byLevel = byLevel;
    }
    if (m_position.m_idx.m_group != AS_COVisIdx::eAllGroup)
        m_position.m_idx =
            AS_COVisIdx(AS_COVisIdx::eAllGroup, ConvertIndex(m_position.m_idx, AS_COVisIdx::eAllGroup));
}

void AS_CellIterator::SetCurrentPos(int frame, AS_COVisIdx const& index)
{
    m_position = CSelection(frame, index);
    m_selection.GotoLevel(index.m_index);
    ValidateGlobalCellIterator();
}

AS_DopeSheetLevelObj* AS_CellIterator::GetCurrentLevelPtr() const
{
    if (!m_order || m_position.m_idx.m_index == -1)
        return nullptr;
    return m_order->GetLevelVisiblePtr(m_position.m_idx);
}

AS_CellLevelInterface* AS_CellIterator::GetCellLevel() const
{
    return dynamic_cast<AS_CellLevelInterface*>(GetCurrentLevelPtr());
}

AS_NamedCellLevelInterface* AS_CellIterator::GetNamedCellLevel() const
{
    return dynamic_cast<AS_NamedCellLevelInterface*>(GetCurrentLevelPtr());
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
    if (level->GetLevelType().GetType() == AS_DopeSheetLevelType::ePage)
        if (auto const* pages = dynamic_cast<AS_DrawingLevelObj const*>(level))
            if (AS_DopeSheetDrawingObj* exposed = pages->GetDrawing(m_position.m_frame))
                if (auto const* page = dynamic_cast<GR_PageObj const*>(exposed->GetDrawingObj()))
                    if (page->GetPageElementByID(page->GetCurrentPageElementID()))
                        return ePageElement;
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

GR_PageElementObj* AS_CellIterator::GetCurrentPageElement() const
{
    AS_DopeSheetDrawingObj* exposed = GetDrawing();
    auto const* page = exposed ? dynamic_cast<GR_PageObj const*>(exposed->GetDrawingObj()) : nullptr;
    return page ? page->GetPageElementByID(page->GetCurrentPageElementID()) : nullptr;
}

C3DFunctionPoint* AS_CellIterator::GetSelectedSplinePoint() const
{
    if (m_kind != eSplinePoint)
        return nullptr;
    auto* moving = dynamic_cast<AS_PegLevelBase*>(GetCurrentLevelPtr());
    C3DFunction const* path = moving ? moving->GetPegMotionPath() : nullptr;
    // The point is addressed by a 16-bit number, as the path numbers its points.
    return path ? path->GetFunctionPoint(static_cast<short>(m_selectedPoint)) : nullptr;
}

bool AS_CellIterator::HasSelectedParent(AS_COVisIdx const& index) const
{
    if (!m_order || index.m_index < 0)
        return false;
    int node = m_order->GetIdxFromVisIdx(index);
    // Each step goes one level up, so the walk ends within the order's size.
    for (int guard = 0; node >= 0 && guard < m_order->GetSize(); ++guard)
    {
        node = m_order->GetParentIdx(node);
        if (node < 0)
            return false;
        AS_DopeSheetLevelObj* parent = m_order->GetLevelPtr(static_cast<unsigned int>(node));
        auto const* effect = dynamic_cast<AS_EffectLevel const*>(parent);
        bool const carries =
            dynamic_cast<AS_PegLevelBase*>(parent) || (effect && effect->CanBeSelectedParent());
        if (carries && index.m_group == m_group &&
            IsLevelSelected(AS_COVisIdx(index.m_group, m_order->GetVisIdxFromIdx(index.m_group, node))))
            return true;
    }
    return false;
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

bool AS_CellIterator::FirstLevelUnBounded()
{
    m_position.m_idx.m_index = 0;
    return true;
}

bool AS_CellIterator::LastDrawableFrame()
{
    if (!m_scene)
        return false;
    int const last = GetMaxVisibleRange();
    if (m_position.m_frame == last)
        return false;
    m_position.m_frame = last;
    return true;
}

bool AS_CellIterator::TopLeft()
{
    if (IsEmptySelection())
        return false;
    CSelection const corner = GetTopLeft();
    SetCurrentPos(corner.m_frame, corner.m_idx);
    return true;
}

bool AS_CellIterator::BottomRight()
{
    if (IsEmptySelection())
        return false;
    CSelection const corner = GetBottomRight();
    SetCurrentPos(corner.m_frame, corner.m_idx);
    return true;
}

bool AS_CellIterator::FirstLevel()
{
    if (IsEmptySelection())
        return false;
    m_position.m_idx = AS_COVisIdx(m_group, m_selection.GotoFirstLevel());
    return true;
}

bool AS_CellIterator::NextLevel()
{
    std::vector<int> const& levels = m_selection.GetLevels();
    auto const current = std::find(levels.begin(), levels.end(), m_position.m_idx.m_index);
    if (current == levels.end() || current + 1 == levels.end())
        return false;
    m_position.m_idx = AS_COVisIdx(m_group, *(current + 1));
    m_selection.GotoLevel(m_position.m_idx.m_index);
    return true;
}

bool AS_CellIterator::NextTopLevel()
{
    if (!NextLevel())
        return false;
    FirstFrame();
    return true;
}

AS_FramesSelection AS_CellIterator::CurrentLevelFrames() const
{
    std::vector<int> const& levels = m_selection.GetLevels();
    auto const current = std::find(levels.begin(), levels.end(), m_position.m_idx.m_index);
    if (current == levels.end())
        return AS_FramesSelection();
    return m_selection.GetRanges()[static_cast<std::size_t>(current - levels.begin())];
}

bool AS_CellIterator::FirstFrame()
{
    AS_FramesSelection const range = CurrentLevelFrames();
    if (range.GetRangeDuration() == 0 || m_position.m_frame == range.GetMinFrame())
        return false;
    m_position.m_frame = range.GetMinFrame();
    return true;
}

bool AS_CellIterator::NextFrame()
{
    AS_FramesSelection const range = CurrentLevelFrames();
    if (m_position.m_frame + 1 > range.GetMaxFrame() || m_position.m_frame + 1 < range.GetMinFrame())
        return false;
    ++m_position.m_frame;
    return true;
}

bool AS_CellIterator::BeginFullIteration(bool topLeft)
{
    int const count = m_order ? m_order->GetVisibleSize(m_group) : 0;
    int last = 0;
    for (int i = 0; i < count; ++i)
        if (AS_DopeSheetLevelObj const* level = m_order->GetLevelVisiblePtr(m_group, i))
            last = std::max(last, level->LastFrame());
    SetSelection(m_group, 0, 0, last, count - 1);
    return topLeft ? TopLeft() : BottomRight();
}

bool AS_CellIterator::BeginVisibleFullIteration(bool topLeft)
{
    int const count = m_order ? m_order->GetVisibleSize(m_group) : 0;
    AS_FramesSelection const frames(0, GetMaxVisibleRange() + 1);
    m_selection.Clear();
    for (int i = 0; i < count; ++i)
        m_selection.AddLevel(i, frames);
    RecomputeKind();
    return topLeft ? TopLeft() : BottomRight();
}

int AS_CellIterator::NextDrawingFrame(int lastFrame) const
{
    auto const* level = dynamic_cast<AS_DrawingLevelObj const*>(GetCurrentLevelPtr());
    if (!level)
        return -1;
    DopeSheetDrawingId const current = level->GetCellDrawingId(m_position.m_frame);
    for (int frame = m_position.m_frame + 1; frame <= lastFrame; ++frame)
    {
        DopeSheetDrawingId const id = level->GetCellDrawingId(frame);
        if (id.IsValid() && id != current)
            return frame;
    }
    return -1;
}

int AS_CellIterator::PreviousDrawingFrame(int firstFrame) const
{
    auto const* level = dynamic_cast<AS_DrawingLevelObj const*>(GetCurrentLevelPtr());
    if (!level)
        return -1;
    DopeSheetDrawingId const current = level->GetCellDrawingId(m_position.m_frame);
    for (int frame = m_position.m_frame - 1; frame >= std::max(0, firstFrame); --frame)
    {
        DopeSheetDrawingId const id = level->GetCellDrawingId(frame);
        if (!id.IsValid() || id == current)
            continue;
        // Back to where that drawing's exposure starts.
        while (frame > 0 && level->GetCellDrawingId(frame - 1) == id)
            --frame;
        return frame;
    }
    return -1;
}

bool AS_CellIterator::NextDrawingUpTo(int lastFrame)
{
    int const frame = NextDrawingFrame(lastFrame);
    if (frame < 0)
        return false;
    SetCurrentPos(frame, m_position.m_idx);
    return true;
}

bool AS_CellIterator::PreviousDrawingDownTo(int firstFrame)
{
    int const frame = PreviousDrawingFrame(firstFrame);
    if (frame < 0)
        return false;
    SetCurrentPos(frame, m_position.m_idx);
    return true;
}

bool AS_CellIterator::HasNextDrawingUnbounded() const
{
    AS_DopeSheetLevelObj const* level = GetCurrentLevelPtr();
    return level && NextDrawingFrame(level->LastFrame()) >= 0;
}

bool AS_CellIterator::HasPreviousDrawingUnbounded() const
{
    AS_DopeSheetLevelObj const* level = GetCurrentLevelPtr();
    return level && PreviousDrawingFrame(level->FirstFrame()) >= 0;
}

bool AS_CellIterator::NextDrawing()
{
    return NextDrawingUpTo(GetBottomFrame());
}

bool AS_CellIterator::NextDrawingUnbounded()
{
    AS_DopeSheetLevelObj const* level = GetCurrentLevelPtr();
    return level && NextDrawingUpTo(level->LastFrame());
}

bool AS_CellIterator::PreviousDrawing()
{
    return PreviousDrawingDownTo(GetTopFrame());
}

bool AS_CellIterator::PreviousDrawingUnbounded()
{
    AS_DopeSheetLevelObj const* level = GetCurrentLevelPtr();
    return level && PreviousDrawingDownTo(level->FirstFrame());
}
