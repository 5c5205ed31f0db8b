#include "TL_VelmarLayerList.h"

#include "AS_BoneLevelObj.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelBase.h"
#include "AS_SkeletonLevelObj.h"
#include "AS_SoundLevel.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "DC_LevelArrangeCommands.h"
#include "PR_UserColorSettings.h"
#include "SP_LevelUtils.h"
#include "TL_FrameTypeCursor.h"
#include "TL_GraphicToolbox.h"
#include "TL_LayerKinds.h"
#include "TL_Window.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>

namespace
{

using Type = AS_DopeSheetLevelType;

unsigned long Packed(PR_UserColorSettings::ColumnSettings const& s)
{
    return TL_GraphicToolbox::Pack(s.red, s.green, s.blue);
}

unsigned long SkeletonColour(AS_DopeSheetLevelObj* level)
{
    auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(level);
    if (skeleton == nullptr)
        return 0;
    AS_SkeletonLevelObj::Attributes attributes;
    skeleton->GetRestingData(attributes);
    return TL_GraphicToolbox::Pack(attributes.m_color.r, attributes.m_color.g, attributes.m_color.b);
}

bool IsDrawingRow(TL_Layer const* layer)
{
    int const type = layer->GetLayerType();
    // Cameras, pegs, skeletons, bones and sounds carry no drawings.
    return type != 1 && type != 6 && type != 7 && type != 0 && type != 8 && layer->IsShown();
}

TL_PegSymbol::FrameType FT(int value)
{
    return static_cast<TL_PegSymbol::FrameType>(std::clamp(value, 0, TL_PegSymbol::kFrameTypes - 1));
}

// The cursors of a level's transform part, walked one frame at a time.
struct PegCursors
{
    PegCursors(AS_CompositionOrder* order, AS_PegLevelBase* level)
        : path(level->GetPegMotionPath(), 0), rotation(level->GetPegRotationAngle(), 0),
          skew(level->GetPegSkewingAngle(), 0), scaleEW(level->GetPegScaleEW(), 0),
          scaleNS(level->GetPegScaleNS(), 0), childPegs(order, level)
    {
    }
    TL_FrameTypeCursor3D path;
    TL_FrameTypeCursor2D rotation;
    TL_FrameTypeCursor2D skew;
    TL_FrameTypeCursor2D scaleEW;
    TL_FrameTypeCursor2D scaleNS;
    TL_FrameTypeChildPegCursor childPegs;

    void Step(int& centre, int& top, int& bottom, int& child)
    {
        centre = path.NextSymbol();
        int const r = rotation.NextSymbol();
        int const s = skew.NextSymbol();
        top = TL_PegSymbol::Stronger(r, s);
        int const ew = scaleEW.NextSymbol();
        int const ns = scaleNS.NextSymbol();
        bottom = TL_PegSymbol::Stronger(ew, ns);
        child = childPegs.NextSymbol();
    }
};

} // namespace

TL_VelmarLayerList::TL_VelmarLayerList() : m_showSoundWaveforms(UT_String("showsoundwaveforms"))
{
    m_showSoundWaveforms.SetChecked(true);
    BuildMenus();
}

UT_String TL_VelmarLayerList::Label(char const* text)
{
    return UT_String(tr(text));
}

TL_VelmarLayerList::~TL_VelmarLayerList()
{
    if (m_set != nullptr)
    {
        if (AS_DopeSheetNotifProxy* proxy = m_set->GetDopeSheetNotifProxy())
            proxy->RemoveObserver(this);
        AS_GlobalCellIteratorObservable.RemoveObserver(this);
    }
    ClearVector();
}

AS_CompositionOrder* TL_VelmarLayerList::Order() const
{
    return m_cellIterator != nullptr ? m_cellIterator->GetCompOrder() : nullptr;
}

void TL_VelmarLayerList::ConnectToDataSet(CAnimationSetObj* set, AS_CellIteratorObservable* iterator,
                                          SPO_SettingsMgr* settings)
{
    ClearVector();
    m_ids.clear();
    m_rows.clear();
    if (m_set != nullptr && m_set != set)
    {
        if (AS_DopeSheetNotifProxy* proxy = m_set->GetDopeSheetNotifProxy())
            proxy->RemoveObserver(this);
        AS_GlobalCellIteratorObservable.RemoveObserver(this);
    }
    if (set != nullptr && set != m_set)
    {
        if (AS_DopeSheetNotifProxy* proxy = set->GetDopeSheetNotifProxy())
            proxy->AddObserver(this);
        AS_GlobalCellIteratorObservable.AddObserver(this);
    }
    m_set = set;
    m_cellIterator = iterator;
    m_settings = settings;
    SetSelection(TL_Selection());
    MarkForUpdate(true);
    Update(true);
    if (settings != nullptr)
        NotifySelectionListeners();
}

void TL_VelmarLayerList::MarkForUpdate(bool full)
{
    m_fullRefresh = true;
    if (!full)
        ReflectCellIteratorSelection();
}

void TL_VelmarLayerList::MarkForUpdate(DopeSheetLevelId const& id)
{
    m_markedRefresh = true;
    if (id.GetId() == -1)
        m_fullRefresh = true;
    else
        m_markedLevels.insert(id);
}

TL_Layer* TL_VelmarLayerList::GetLayer(int row) const
{
    int const index = GetInternalIndex(row);
    return index >= 0 ? m_layers[static_cast<std::size_t>(index)] : nullptr;
}

TL_Layer* TL_VelmarLayerList::GetInternalLayer(int index) const
{
    return index >= 0 && index < GetNumberOfInternalLayers() ? m_layers[static_cast<std::size_t>(index)]
                                                             : nullptr;
}

int TL_VelmarLayerList::GetInternalIndex(int row) const
{
    return row >= 0 && row < GetNumberOfLayers() ? m_rows[static_cast<std::size_t>(row)] : -1;
}

int TL_VelmarLayerList::GetRowOfInternalIndex(int index) const
{
    auto const it = std::lower_bound(m_rows.begin(), m_rows.end(), index);
    return it != m_rows.end() && *it == index ? static_cast<int>(it - m_rows.begin()) : -1;
}

int TL_VelmarLayerList::FindInternalLayerIndexFromLevelId(DopeSheetLevelId const& id) const
{
    auto const it = std::find(m_ids.begin(), m_ids.end(), id);
    return it != m_ids.end() ? static_cast<int>(it - m_ids.begin()) : -1;
}

void TL_VelmarLayerList::ClearVector()
{
    for (TL_Layer* layer : m_layers)
        delete layer;
    m_layers.clear();
}

void TL_VelmarLayerList::ClearInternalLayers()
{
    ClearVector();
    m_ids.clear();
    m_rows.clear();
    SetSelection(TL_Selection());
}

void TL_VelmarLayerList::TellCellIteratorObservers(AS_CellIteratorObserverData::State state, bool asNotifying)
{
    AS_CellIteratorObserverData data(state);
    data.m_value = -1;
    bool const kept = m_notifying;
    if (asNotifying)
        m_notifying = true;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(this, data);
    m_notifying = kept;
}

// --- the rebuild ---

void TL_VelmarLayerList::Update(bool restoreSelection)
{
    if (!m_fullRefresh && !m_markedRefresh)
        return;
    if (m_fullRefresh)
        m_markedRefresh = false;
    m_markedLevels.clear();
    m_fullRefresh = false;
    AS_CompositionOrder* order = Order();
    if (order == nullptr)
    {
        m_selection = TL_Selection();
        m_markedRefresh = false;
        return;
    }
    // A level the list has not shown yet that is current in the cell iterator was made current by the
    // command that made it (a new element): the list selects its row, as a click on it would, rather than
    // putting back the row it had selected, which would make that row's element current again and leave
    // the next import going into it while the exposure sheet shows the new one as current. (Without a
    // selection to put back, the iterator keeps the new element current.)
    DopeSheetLevelId followed;
    bool following = false;
    if (restoreSelection && m_cellIterator != nullptr && !m_ids.empty() &&
        m_selection.GetNumberOfLayers() > 0)
        if (AS_DopeSheetLevelObj const* current = m_cellIterator->GetCurrentLevelPtr())
            if (std::find(m_ids.begin(), m_ids.end(), current->GetLevelId()) == m_ids.end() &&
                order->GetIdxFromLevelId(current->GetLevelId()) != -1)
            {
                following = true;
                followed = current->GetLevelId();
            }
    std::vector<DopeSheetLevelId> savedIds;
    std::vector<TL_CellsSelection> savedCells;
    bool hasSavedCurrent = false;
    DopeSheetLevelId savedCurrent;
    if (restoreSelection && following)
    {
        savedIds.push_back(followed);
        savedCells.emplace_back();
        hasSavedCurrent = true;
        savedCurrent = followed;
        order->InvalidateFrameRange();
    }
    else if (restoreSelection)
    {
        for (int i = 0; i < m_selection.GetNumberOfLayers(); ++i)
        {
            int const index = m_selection.GetLayerAt(i);
            if (index >= 0 && index < static_cast<int>(m_ids.size()))
            {
                savedIds.push_back(m_ids[static_cast<std::size_t>(index)]);
                savedCells.push_back(m_selection.GetCellsAt(i));
            }
        }
        int const current = m_selection.GetCurrentSelectedLayer();
        if (current >= 0 && current < static_cast<int>(m_ids.size()))
        {
            hasSavedCurrent = true;
            savedCurrent = m_ids[static_cast<std::size_t>(current)];
        }
        order->InvalidateFrameRange();
    }
    // Layers whose level left the scene go; the others keep their objects.
    for (std::size_t i = m_ids.size(); i-- > 0;)
        if (order->GetIdxFromLevelId(m_ids[i]) == -1)
        {
            delete m_layers[i];
            m_layers.erase(m_layers.begin() + static_cast<std::ptrdiff_t>(i));
            m_ids.erase(m_ids.begin() + static_cast<std::ptrdiff_t>(i));
        }
    if (m_set != nullptr && m_set->GetTimelineSettings() != nullptr)
        TL_Track::SetDefaultBackgroundColor(
            Packed(m_set->GetTimelineSettings()->GetTimelineDefaultBackgroundColor()));
    m_rows.clear();
    RebuildState state;
    int const n = order->GetSize();
    for (int i = 0; i < n; ++i)
        RebuildEntry(i, *order, state);
    // Entries whose level could not be read leave no layer: their old objects go with the others'.
    for (TL_Layer* layer : m_layers)
        if (std::find(state.layers.begin(), state.layers.end(), layer) == state.layers.end())
            delete layer;
    m_layers = std::move(state.layers);
    m_ids = std::move(state.ids);

    if (!restoreSelection)
    {
        ReflectCellIteratorSelection();
    }
    else if (m_selection.GetNumberOfLayers() == 0 && !following)
    {
        if (m_cellIterator != nullptr)
            m_cellIterator->SetEmptySelection();
    }
    else
    {
        TL_Selection restored;
        int const current = hasSavedCurrent ? FindInternalLayerIndexFromLevelId(savedCurrent) : -1;
        if (current != -1)
        {
            restored.SetCurrentSelectedLayer(current);
            for (std::size_t i = 0; i < savedIds.size(); ++i)
            {
                int const index = FindInternalLayerIndexFromLevelId(savedIds[i]);
                if (index == -1)
                    continue;
                if (savedCells[i].IsCell())
                    restored.AddLayer(index, savedCells[i]);
                else
                    restored.AddLayer(index);
            }
        }
        m_selection = restored;
        if (m_cellIterator != nullptr)
            SetSelectionOnIterator(m_selection, *m_cellIterator, false, true, false);
        TellCellIteratorObservers(AS_CellIteratorObserverData::ePositionMoved, true);
    }
    m_markedRefresh = false;
}

// One scene entry as the layer list shows it, read once before its layer is made or refreshed.
struct TL_VelmarLayerList::Entry
{
    AS_DopeSheetLevelObj* level = nullptr;
    DopeSheetLevelId id;
    Type::LevelTypes type = Type::LevelTypes();
    UT_String name;
    UT_String annotation;
    int depth = 0;
    bool collapsed = false;
    bool note = false;
    bool sceneVisible = true;
    bool locked = false;
    bool excluded = false;
    bool hasChildren = false;
    bool hasDrawableChildren = false;
    int start = 0;
    int frames = 0;
    unsigned long bar = 0;
    bool hasBackground = false;
    unsigned long background = 0;
    // The level's own transform timing, when it has one: its first keyframe and keyframe duration.
    AS_PegLevelBase* peg = nullptr;
    int firstKey = 0;
    int keyDuration = 0;
};

namespace
{

// Whether the entry has children, and whether one of its direct children holds drawings.
void ReadChildren(AS_CompositionOrder& order, int i, int depth, bool& hasChildren, bool& hasDrawableChildren)
{
    int const n = order.GetSize();
    hasChildren = false;
    hasDrawableChildren = false;
    if (i + 1 >= n || order.GetLevelDepth(i + 1) <= depth)
        return;
    hasChildren = true;
    for (int j = i + 1; j < n && order.GetLevelDepth(j) > depth; ++j)
    {
        if (order.GetLevelDepth(j) != depth + 1)
            continue;
        AS_DopeSheetLevelObj* child = order.GetLevelPtr(static_cast<unsigned int>(j));
        int const t = child != nullptr ? child->GetLevelType().GetType() : -1;
        if (t == Type::eVectorDrawing || t == Type::eBitmapDrawing || t == Type::eMedia || t == Type::ePage)
        {
            hasDrawableChildren = true;
            return;
        }
    }
}

// Whether every direct child of the entry is a parameter group (then an effect row has no expand toggle).
bool OnlyGroupChildren(AS_CompositionOrder& order, int i, int depth)
{
    int const n = order.GetSize();
    bool onlyGroups = true;
    for (int j = i + 1; j < n && order.GetLevelDepth(j) > depth; ++j)
    {
        if (order.GetLevelDepth(j) != depth + 1)
            continue;
        AS_DopeSheetLevelObj* child = order.GetLevelPtr(static_cast<unsigned int>(j));
        if (child == nullptr || child->GetLevelType().GetType() != Type::eParamGroup)
            onlyGroups = false;
    }
    return onlyGroups;
}

// Whether a function has a key at all: its first key's value then holds on the frames before the level's
// keys.
TL_PegSymbol::FrameType HeldIfKeyed(CFunctionBase* function)
{
    CFunctionBase::PointList const* points = function != nullptr ? function->GetPointList() : nullptr;
    return points != nullptr && !points->empty() ? TL_PegSymbol::eHeld : TL_PegSymbol::eNothing;
}

// The transform keyframe marks of a level shown on a track that may start before or after its first key.
void MarkKeysFromFirstKey(TL_Track& track, AS_CompositionOrder& order, AS_PegLevelBase* peg, int firstKey)
{
    PegCursors cursors(&order, peg);
    int const t = track.GetStartFrame();
    int const l = track.GetNumberOfFrames();
    // The frames shown before the first key (an element exposed from frame 1 and keyed later): each keyed
    // function holds its first key's value there.
    int const before = std::min(firstKey - t, l);
    if (before > 0)
    {
        C3DFunction* const path = peg->GetPegMotionPath();
        TL_PegSymbol::FrameType const centre =
            path != nullptr && !path->GetPointList().empty() ? TL_PegSymbol::eHeld : TL_PegSymbol::eNothing;
        TL_PegSymbol::FrameType const top = TL_PegSymbol::Stronger(HeldIfKeyed(peg->GetPegRotationAngle()),
                                                                   HeldIfKeyed(peg->GetPegSkewingAngle()));
        TL_PegSymbol::FrameType const bottom =
            TL_PegSymbol::Stronger(HeldIfKeyed(peg->GetPegScaleEW()), HeldIfKeyed(peg->GetPegScaleNS()));
        if (centre != TL_PegSymbol::eNothing || top != TL_PegSymbol::eNothing ||
            bottom != TL_PegSymbol::eNothing)
        {
            TL_PegSymbol* const symbol =
                TL_PegLayer::GetKeyFrameSymbol(centre, top, bottom, TL_PegSymbol::eNothing);
            for (int position = 0; position < before; ++position)
                track.SetFrameSymbol(position, symbol);
        }
    }
    for (int step = 0; step + firstKey - t < l; ++step)
    {
        int c = 0, top = 0, bottom = 0, child = 0;
        cursors.Step(c, top, bottom, child);
        int const position = step + firstKey - t;
        if (position >= 0)
            track.SetFrameSymbol(position,
                                 TL_PegLayer::GetKeyFrameSymbol(FT(c), FT(top), FT(bottom), FT(child)));
    }
}

// A drawing level's exposure runs: a background box and first, inside and last marks for each run of one
// drawing, on a track whose first frame is t and length l.
void MarkExposures(TL_Track& track, AS_DrawingLevelObj& drawing, int start, int frames, int t, int l)
{
    int runStart = -1;
    int runLength = 0;
    int previous = -2;
    auto close = [&](int lastFrame)
    {
        if (runStart < 0)
            return;
        track.AddBackgroundBox(runStart, runLength);
        int const position = lastFrame - t;
        if (position >= 0 && position < l)
            track.SetExposureSymbol(position, TL_ElementLayer::GetExposureSymbol(TL_ExposureSymbol::eLast));
        runStart = -1;
        runLength = 0;
    };
    for (int f = start; f < start + frames; ++f)
    {
        DopeSheetDrawingId const cell = drawing.GetCellDrawingId(f);
        int const drawingId = cell.IsValid() ? cell.GetId() : -1;
        int const position = f - t;
        TL_ExposureSymbol::SymbolType symbol = TL_ExposureSymbol::eNone;
        if (drawingId == -1)
        {
            close(f - 1);
        }
        else if (runStart >= 0 && drawingId == previous)
        {
            symbol = TL_ExposureSymbol::eInside;
            ++runLength;
        }
        else
        {
            close(f - 1);
            symbol = TL_ExposureSymbol::eFirst;
            runStart = f;
            runLength = 1;
        }
        if (position >= 0 && position < l)
            track.SetExposureSymbol(position, TL_ElementLayer::GetExposureSymbol(symbol));
        previous = drawingId;
    }
    close(start + frames - 1);
}

// A drawing level's track: it spans the exposures and the transform's keys (first key k, duration d), with
// the exposure runs and the keys marked.
void ShowDrawingTrack(TL_Track& track, AS_CompositionOrder& order, AS_DrawingLevelObj* drawing,
                      AS_PegLevelBase* peg, int start, int frames, int k, int d)
{
    int t = 0;
    int l = 0;
    if (d > 0 && frames >= 1)
    {
        t = std::min(k, start);
        l = std::max(k + d, start + frames) - t;
    }
    else if (d > 0)
    {
        t = k;
        l = d;
    }
    else if (frames >= 1)
    {
        t = start;
        l = frames;
    }
    track.SetStartFrame(t, false);
    track.SetNumberOfFrames(l, false);
    track.SetExposureStartFrame(start);
    track.SetExposureNumberOfFrames(frames);
    if (drawing != nullptr)
        MarkExposures(track, *drawing, start, frames, t, l);
    if (d > 0 && peg != nullptr)
        MarkKeysFromFirstKey(track, order, peg, k);
}

// A peg's keyframe marks, one a frame.
void MarkPegKeys(TL_Track& track, AS_CompositionOrder& order, AS_PegLevelBase* peg, int frames)
{
    PegCursors cursors(&order, peg);
    for (int step = 0; step < frames; ++step)
    {
        int c = 0, top = 0, bottom = 0, child = 0;
        cursors.Step(c, top, bottom, child);
        track.SetFrameSymbol(step, TL_PegLayer::GetKeyFrameSymbol(FT(c), FT(top), FT(bottom), FT(child)));
    }
}

// A skeleton's keyframe marks: its transform's, with a child bone's key standing for a child key.
void MarkSkeletonKeys(TL_Track& track, AS_CompositionOrder& order, AS_DopeSheetLevelObj* level,
                      AS_PegLevelBase* peg, int frames)
{
    PegCursors cursors(&order, peg);
    TL_FrameTypeChildBoneCursor bones(&order, level);
    for (int step = 0; step < frames; ++step)
    {
        int c = 0, top = 0, bottom = 0, childPeg = 0;
        cursors.Step(c, top, bottom, childPeg);
        int const childBone = bones.NextSymbol();
        int const child = childBone != 0 ? childBone : childPeg;
        track.SetFrameSymbol(step,
                             TL_SkeletonLayer::GetKeyFrameSymbol(FT(c), FT(top), FT(bottom), FT(child)));
    }
}

// A bone's keyframe marks: position at the centre, rotation at the top, length at the bottom.
void MarkBoneKeys(TL_Track& track, AS_CompositionOrder& order, AS_BoneLevelObj& bone, int frames)
{
    TL_FrameTypeCursor2D x(bone.GetPositionX(), 0);
    TL_FrameTypeCursor2D y(bone.GetPositionY(), 0);
    TL_FrameTypeCursor2D length(bone.GetLength(), 0);
    TL_FrameTypeCursor2D rotation(bone.GetRotationAngle(), 0);
    TL_FrameTypeChildBoneCursor bones(&order, &bone);
    for (int step = 0; step < frames; ++step)
    {
        int const px = x.NextSymbol();
        int const py = y.NextSymbol();
        int const top = rotation.NextSymbol();
        int const bottom = length.NextSymbol();
        int const child = bones.NextSymbol();
        track.SetFrameSymbol(step, TL_PegLayer::GetKeyFrameSymbol(FT(TL_PegSymbol::Stronger(px, py)), FT(top),
                                                                  FT(bottom), FT(child)));
    }
}

} // namespace

void TL_VelmarLayerList::RebuildEntry(int i, AS_CompositionOrder& order, RebuildState& state)
{
    AS_DopeSheetLevelObj* level = order.GetLevelPtr(static_cast<unsigned int>(i));
    if (level == nullptr)
        return;
    Entry const entry = ReadEntry(i, order, *level);
    int const existing = FindInternalLayerIndexFromLevelId(entry.id);
    TL_Layer* layer = existing != -1 ? m_layers[static_cast<std::size_t>(existing)] : nullptr;
    if (layer != nullptr)
        RefreshKeptLayer(*layer, entry);
    bool effectWithoutToggle = false;
    layer = LayerForEntry(i, order, entry, layer, state.groupsShown, effectWithoutToggle);
    if (effectWithoutToggle)
        layer->SetHasChildsAndCollapsed(false, entry.collapsed, false, false);
    else
        layer->SetHasChildsAndCollapsed(entry.hasChildren, entry.collapsed, entry.hasDrawableChildren, true);
    layer->SetNote(entry.note);
    PlaceRow(i, order, entry, layer, state);
}

TL_VelmarLayerList::Entry TL_VelmarLayerList::ReadEntry(int i, AS_CompositionOrder& order,
                                                        AS_DopeSheetLevelObj& level) const
{
    Entry entry;
    entry.level = &level;
    entry.depth = order.GetLevelDepth(i);
    entry.collapsed = order.IsCollapsed(i);
    entry.note = order.IsNoteLevel(i);
    entry.sceneVisible = order.IsSceneVisible(i);
    entry.locked = level.IsScenePlanningLocked();
    entry.excluded = !order.IsConsidered(i);
    entry.name = level.GetDecoratedLevelName();
    if (entry.note)
        entry.name = UT_String(QCoreApplication::translate("TL_VelmarLayerList", "Annotation")) +
                     UT_String("-") + entry.name;
    ReadChildren(order, i, entry.depth, entry.hasChildren, entry.hasDrawableChildren);
    entry.id = order.GetLevelId(i);
    entry.frames = level.Range();
    entry.start = entry.frames != 0 ? level.FirstFrame() : 0;
    entry.annotation = level.GetAnnotation();
    entry.type = level.GetLevelType().GetType();
    if (PR_UserColorSettings* settings = m_set != nullptr ? m_set->GetTimelineSettings() : nullptr)
    {
        PR_UserColorSettings::LevelColumn const column{entry.id, level.GetLevelType()};
        entry.bar = Packed(settings->GetSettingForLevelObj(column));
        entry.hasBackground = settings->HasBackgroundColorForLevelObj(column);
        if (entry.hasBackground)
            entry.background = Packed(settings->GetBackgroundColorForLevelObj(column));
    }
    // Bones and skeletons take the skeleton's colour.
    if (entry.type == Type::eBone)
    {
        if (AS_DopeSheetLevelObj* skeleton =
                SP_Utils::getFirstParentOfType(&order, &level, Type(Type::eSkeleton), Type(-1), true))
            entry.bar = SkeletonColour(skeleton);
    }
    else if (entry.type == Type::eSkeleton)
    {
        entry.bar = SkeletonColour(&level);
    }
    entry.peg = dynamic_cast<AS_PegLevelBase*>(&level);
    entry.keyDuration = entry.peg != nullptr ? entry.peg->GetKeyframeDuration() : 0;
    entry.firstKey = entry.peg != nullptr ? entry.peg->GetFirstKeyframe() : 0;
    return entry;
}

void TL_VelmarLayerList::RefreshKeptLayer(TL_Layer& layer, Entry const& entry)
{
    layer.SetName(entry.name);
    layer.SetDepth(entry.depth);
    layer.SetVisibility(entry.sceneVisible);
    layer.SetHasChildsAndCollapsed(entry.hasChildren, entry.collapsed, entry.hasDrawableChildren, true);
    layer.SetAnnotation(entry.annotation);
    layer.SetExcluded(entry.excluded);
    layer.SetLock(entry.locked);
    layer.SetNote(entry.note);
    TL_Track& track = layer.GetTrack();
    track.SetStartFrame(entry.start, true);
    track.SetNumberOfFrames(entry.frames, true);
    track.SetBarColor(entry.bar);
    if (entry.hasBackground)
        track.SetBackgroundColor(entry.background);
    else
        track.ResetBackgroundColor();
}

TL_Layer* TL_VelmarLayerList::LayerForEntry(int i, AS_CompositionOrder& order, Entry const& entry,
                                            TL_Layer* layer, bool& groupsShown, bool& effectWithoutToggle)
{
    AS_DopeSheetLevelObj* const level = entry.level;
    UT_String const& name = entry.name;
    int const depth = entry.depth;
    bool const sceneVisible = entry.sceneVisible;
    bool const hasChildren = entry.hasChildren;
    bool const collapsed = entry.collapsed;
    int const start = entry.start;
    int const frames = entry.frames;
    unsigned long const bar = entry.bar;
    bool const hasBackground = entry.hasBackground;
    unsigned long const background = entry.background;
    UT_String const& annotation = entry.annotation;
    bool const excluded = entry.excluded;
    bool const locked = entry.locked;
    AS_PegLevelBase* const peg = entry.peg;
    int const d = entry.keyDuration;
    int const k = entry.firstKey;
    switch (entry.type)
    {
    case Type::eVectorDrawing:
    case Type::eBitmapDrawing:
    case Type::ePage:
    {
        auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level);
        if (layer == nullptr)
            layer = new TL_ElementLayer(nullptr, drawing, name, depth, sceneVisible, hasChildren, collapsed,
                                        true, start, frames, bar, hasBackground, background, excluded,
                                        entry.type == Type::eBitmapDrawing, locked, annotation);
        ShowDrawingTrack(layer->GetTrack(), order, drawing, peg, start, frames, k, d);
        break;
    }
    case Type::eSound:
        if (layer == nullptr)
            layer = new TL_SoundLayer(nullptr, name, depth, sceneVisible, hasChildren, collapsed, true, start,
                                      frames, bar, hasBackground, background, annotation, excluded,
                                      dynamic_cast<AS_SoundLevel*>(level), this);
        break;
    case Type::ePeg:
    {
        if (auto* keyed = dynamic_cast<TL_KeyframeDurationInterface*>(layer))
            keyed->SetKeyframeDuration(d);
        if (layer == nullptr)
            layer = new TL_PegLayer(nullptr, name, depth, sceneVisible, hasChildren, collapsed, true, start,
                                    frames, bar, hasBackground, background, annotation, excluded, locked, d,
                                    this);
        if (peg != nullptr)
            MarkPegKeys(layer->GetTrack(), order, peg, frames);
        break;
    }
    case Type::eCamera:
    {
        CDopeSheetObj* scene = m_set != nullptr ? m_set->GetCurrentDopeSheet() : nullptr;
        bool const current = scene != nullptr && scene->GetCurrentCamera() == level;
        if (layer != nullptr)
        {
            layer->SetSpecialFlag(current);
            layer->GetTrack().SetNumberOfFrames(frames, true);
        }
        else
        {
            layer = new TL_CameraLayer(nullptr, name, depth, sceneVisible, hasChildren, collapsed, true,
                                       start, frames, bar, hasBackground, background, annotation, current,
                                       excluded, this);
        }
        break;
    }
    case Type::eMedia:
    {
        if (layer == nullptr)
            layer = new TL_MediaLayer(nullptr, name, depth, sceneVisible, hasChildren, collapsed, true, start,
                                      frames, bar, hasBackground, background, annotation, excluded, locked);
        int const t = std::min(k, start);
        int const l = std::max(k + d, start + frames) - t;
        TL_Track& track = layer->GetTrack();
        track.SetStartFrame(t, true);
        track.SetNumberOfFrames(l, true);
        track.AddBackgroundBox(start, frames);
        if (peg != nullptr)
            MarkKeysFromFirstKey(track, order, peg, k);
        break;
    }
    case Type::eEffect:
    {
        auto* effect = dynamic_cast<AS_EffectLevel*>(level);
        int const e = effect != nullptr ? effect->GetFunctionDuration() : 0;
        auto* effectLayer = dynamic_cast<TL_EffectLayer*>(layer);
        if (effectLayer != nullptr)
            effectLayer->SetEffectDuration(e);
        if (layer == nullptr)
        {
            effectLayer = new TL_EffectLayer(nullptr, name, depth, sceneVisible, hasChildren, collapsed, true,
                                             start, frames, bar, hasBackground, background, annotation,
                                             excluded, this, e, effect != nullptr && effect->HasParameters(),
                                             effect != nullptr && effect->IsEffectDynamic());
            layer = effectLayer;
        }
        for (int step = 0; step < frames && effect != nullptr; ++step)
            if (effect->IsKeyFrame(start + step))
                layer->GetTrack().SetFrameSymbol(step, TL_EffectLayer::GetKeyFrameSymbol());
        bool const include = order.IncludeChildGroups(i);
        if (effectLayer != nullptr)
            effectLayer->SetIncludeChildGroups(include);
        groupsShown = include;
        if (!include)
            effectWithoutToggle = OnlyGroupChildren(order, i, depth);
        break;
    }
    case Type::eParamGroup:
    {
        auto* group = dynamic_cast<AS_ParamGroupLevel*>(level);
        if (layer == nullptr)
        {
            int const n = order.GetSize();
            bool const nextIsGroup =
                i + 1 < n && order.GetLevelPtr(static_cast<unsigned int>(i + 1)) != nullptr &&
                order.GetLevelPtr(static_cast<unsigned int>(i + 1))->GetLevelType().GetType() ==
                    Type::eParamGroup;
            layer =
                new TL_GroupLayer(nullptr, group != nullptr ? static_cast<int>(group->GetGroupType()) : 2,
                                  name, depth, sceneVisible, hasChildren, collapsed, true, start, frames, bar,
                                  hasBackground, background, annotation, excluded, nextIsGroup, this);
        }
        break;
    }
    case Type::eSkeleton:
    {
        if (auto* keyed = dynamic_cast<TL_KeyframeDurationInterface*>(layer))
            keyed->SetKeyframeDuration(d);
        if (layer == nullptr)
            layer = new TL_SkeletonLayer(nullptr, name, depth, sceneVisible, hasChildren, collapsed, true,
                                         start, frames, bar, hasBackground, background, annotation, excluded,
                                         locked, d, this);
        if (peg != nullptr)
            MarkSkeletonKeys(layer->GetTrack(), order, level, peg, frames);
        break;
    }
    case Type::eBone:
    {
        auto* bone = dynamic_cast<AS_BoneLevelObj*>(level);
        int const boneDuration = bone != nullptr ? bone->GetKeyframeDuration() : 0;
        if (auto* keyed = dynamic_cast<TL_KeyframeDurationInterface*>(layer))
            keyed->SetKeyframeDuration(boneDuration);
        if (layer == nullptr)
            layer = new TL_BoneLayer(nullptr, name, depth, sceneVisible, hasChildren, collapsed, true, start,
                                     frames, bar, hasBackground, background, annotation, excluded, locked,
                                     boneDuration, this);
        if (bone != nullptr)
            MarkBoneKeys(layer->GetTrack(), order, *bone, frames);
        break;
    }
    default:
        // A kind the timeline does not show as a row of its own: an element row without marks.
        if (layer == nullptr)
            layer = new TL_ElementLayer(nullptr, nullptr, name, depth, sceneVisible, hasChildren, collapsed,
                                        true, start, frames, bar, hasBackground, background, excluded, false,
                                        locked, annotation);
        break;
    }
    return layer;
}

void TL_VelmarLayerList::PlaceRow(int i, AS_CompositionOrder& order, Entry const& entry, TL_Layer* layer,
                                  RebuildState& state)
{
    // Entries under a collapsed parent, and parameter groups an effect does not show, have no row; a hidden
    // group hides its own children too.
    bool hasRow = true;
    if (state.hiding && entry.depth > state.hideDepth)
    {
        hasRow = false;
    }
    else if (entry.type == Type::eParamGroup && !state.groupsShown)
    {
        hasRow = false;
        state.hiding = true;
        state.hideDepth = entry.depth;
    }
    else
    {
        m_rows.push_back(static_cast<int>(state.layers.size()));
        state.hideDepth = entry.depth;
        state.hiding = entry.collapsed;
    }
    order.SetTimelineVisible(i, hasRow);
    state.layers.push_back(layer);
    state.ids.push_back(entry.id);
}

// --- model notifications ---

void TL_VelmarLayerList::OnUpdateCellIterator(AS_CellIteratorObserverData const& data)
{
    switch (data.m_state)
    {
    case AS_CellIteratorObserverData::eSelectionChanged:
        // The layers' marks follow only SetInternalSelection; the views read the selection itself.
        if (m_cellIterator != nullptr && m_cellIterator->GetCurrentLevelPtr() != nullptr)
            ReflectCellIteratorSelection();
        else
            m_selection = TL_Selection();
        NotifyListeners(0);
        break;
    case AS_CellIteratorObserverData::ePositionMoved:
        MarkForUpdate(true);
        break;
    case AS_CellIteratorObserverData::ePlaybackFrame:
        break;
    default:
        NotifyListeners(0);
        break;
    }
}

void TL_VelmarLayerList::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    if (data.m_category == AS_DopeSheetUpdateData::eCompositionOrderCategory ||
        data.m_kind == AS_DopeSheetUpdateData::eLevelLock)
    {
        MarkForUpdate(true);
        NotifyListeners(0);
    }
}

void TL_VelmarLayerList::OnUpdateDopeSheet(AS_DopeSheetUpdateData const& data)
{
    switch (data.m_category)
    {
    case AS_DopeSheetUpdateData::eScene:
        MarkForUpdate(true);
        if (data.m_kind == AS_DopeSheetUpdateData::eCurrentSceneChanged)
            m_rememberedChildren.clear();
        break;
    case AS_DopeSheetUpdateData::eLevel:
        if (data.m_kind == AS_DopeSheetUpdateData::eLevelRemoved)
        {
            MarkForUpdate(true);
            m_rememberedChildren.clear();
        }
        else if (data.m_level != nullptr)
        {
            MarkForUpdate(data.m_level->GetLevelId());
        }
        else if (data.m_levelIds.empty())
        {
            // A change that names no level (levels added in a batch) may have touched any row.
            MarkForUpdate(true);
        }
        else
        {
            for (DopeSheetLevelId const& id : data.m_levelIds)
                MarkForUpdate(id);
        }
        break;
    case AS_DopeSheetUpdateData::eDrawing:
        if (data.m_level != nullptr)
            MarkForUpdate(data.m_level->GetLevelId());
        else
            MarkForUpdate(true);
        if (data.m_kind == AS_DopeSheetUpdateData::eDrawingRemoved)
            m_rememberedChildren.clear();
        break;
    case AS_DopeSheetUpdateData::eTimingCategory:
    {
        AS_CellIterator copy(data.m_cellIterator);
        if (copy.GetCompOrder() != nullptr && !copy.IsEmptySelection() && copy.FirstLevel())
            do
            {
                if (AS_DopeSheetLevelObj* level = copy.GetCurrentLevelPtr())
                    MarkForUpdate(level->GetLevelId());
            } while (copy.NextLevel());
        break;
    }
    case AS_DopeSheetUpdateData::eCompositionOrderCategory:
        MarkForUpdate(true);
        if (data.m_kind == AS_DopeSheetUpdateData::eCompositionOrder)
            m_rememberedChildren.clear();
        break;
    case AS_DopeSheetUpdateData::eScenePlanning:
        if (data.m_level != nullptr)
            MarkForUpdate(data.m_level->GetLevelId());
        else
            MarkForUpdate(true);
        break;
    default:
        MarkForUpdate(true);
        break;
    }
}

// --- frame extents ---

int TL_VelmarLayerList::GetNumberOfFrames(bool withGhost) const
{
    int result = 0;
    for (int row = 0; row < GetNumberOfLayers(); ++row)
        result = std::max(result, GetLayer(row)->GetMaximumFrame(withGhost) + 1);
    return result;
}

int TL_VelmarLayerList::GetEffectiveStartFrame() const
{
    int result = INT_MAX;
    for (TL_Layer const* layer : m_layers)
        if (IsDrawingRow(layer) && layer->GetTrack().GetNumberOfFrames() >= 1)
            result = std::min(result, layer->GetTrack().GetStartFrame());
    return result == INT_MAX ? 0 : result;
}

int TL_VelmarLayerList::GetEffectiveNumberOfFrames(bool withGhost) const
{
    int last = 0;
    bool any = false;
    for (TL_Layer const* layer : m_layers)
        if (IsDrawingRow(layer))
        {
            last = any ? std::max(last, layer->GetMaximumFrame(withGhost) + 1)
                       : layer->GetMaximumFrame(withGhost) + 1;
            any = true;
        }
    return (any ? last : 0) - GetEffectiveStartFrame();
}

int TL_VelmarLayerList::GetEffectiveExposureStartFrame() const
{
    int result = INT_MAX;
    for (TL_Layer const* layer : m_layers)
        if (IsDrawingRow(layer) && layer->GetTrack().GetNumberOfFrames() >= 1)
            result = std::min(result, layer->GetTrack().GetExposureStartFrame());
    return result == INT_MAX ? 0 : result;
}

int TL_VelmarLayerList::GetEffectiveExposureNumberOfFrames(bool) const
{
    int last = 0;
    bool any = false;
    for (TL_Layer const* layer : m_layers)
        if (IsDrawingRow(layer))
        {
            TL_Track const& track = layer->GetTrack();
            int const end = track.GetExposureStartFrame() + track.GetExposureNumberOfFrames() - 1;
            last = any ? std::max(last, end) : end;
            any = true;
        }
    return (any ? last : 0) - GetEffectiveExposureStartFrame() + 1;
}

// --- collapse, solo, scenes ---

void TL_VelmarLayerList::CollapseLayer(int row)
{
    TL_Layer* layer = GetLayer(row);
    AS_CompositionOrder* order = Order();
    if (layer == nullptr || order == nullptr)
        return;
    layer->SetCollapsed(true);
    order->SetCollapsed(GetInternalIndex(row), true);
    MarkForUpdate(true);
    Update(false);
    NotifyListeners(0);
}

void TL_VelmarLayerList::ExpandLayer(int row)
{
    TL_Layer* layer = GetLayer(row);
    AS_CompositionOrder* order = Order();
    if (layer == nullptr || order == nullptr)
        return;
    layer->SetCollapsed(false);
    order->SetCollapsed(GetInternalIndex(row), false);
    MarkForUpdate(true);
    Update(false);
    NotifyListeners(0);
}

void TL_VelmarLayerList::ShowChildElements(int row, bool show)
{
    TL_Layer* layer = GetLayer(row);
    AS_CompositionOrder* order = Order();
    if (layer == nullptr || order == nullptr)
        return;
    layer->SetShowChildElements(show);
    order->SetShowChildElements(GetInternalIndex(row), show);
    MarkForUpdate(true);
    Update(false);
    NotifyListeners(0);
}

void TL_VelmarLayerList::SetSoloMode(bool on)
{
    m_solo = on;
    AS_CompositionOrder* order = Order();
    if (order == nullptr)
        return;
    int const n = GetNumberOfInternalLayers();
    for (int i = 0; i < n && i < order->GetSize(); ++i)
        order->SetConsidered(i, !on);
    if (on)
        for (int i = 0; i < m_selection.GetNumberOfLayers(); ++i)
            if (m_selection.GetLayerAt(i) < order->GetSize())
                order->SetConsidered(m_selection.GetLayerAt(i), true);
    CDopeSheetObj* scene = m_set != nullptr ? m_set->GetCurrentDopeSheet() : nullptr;
    if (scene != nullptr && m_set->GetDopeSheetNotifProxy() != nullptr)
        m_set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(
            this, AS_DopeSheetUpdateData::eCompositionOrder, *scene);
}

bool TL_VelmarLayerList::TestHidedLayer() const
{
    return std::any_of(m_layers.begin(), m_layers.end(),
                       [](TL_Layer const* layer) {
                           return !layer->IsShown() && layer->GetLayerType() != 6 &&
                                  layer->GetLayerType() != 7;
                       });
}

int TL_VelmarLayerList::GetNumberOfScenes() const
{
    return m_set != nullptr ? static_cast<int>(m_set->GetDopeSheetOrder().size()) : 0;
}

UT_String TL_VelmarLayerList::GetSceneName(int scene) const
{
    if (scene < 0 || scene >= GetNumberOfScenes())
        return UT_String();
    return m_set->GetDopeSheetOrder()[static_cast<std::size_t>(scene)]->GetName();
}

int TL_VelmarLayerList::GetCurrentScene() const
{
    if (m_set == nullptr)
        return 0;
    std::vector<CDopeSheetObj*> const& scenes = m_set->GetDopeSheetOrder();
    auto const it = std::find(scenes.begin(), scenes.end(), m_set->GetCurrentDopeSheet());
    return static_cast<int>(it - scenes.begin());
}

void TL_VelmarLayerList::SetCurrentScene(int scene)
{
    if (scene < 0 || scene >= GetNumberOfScenes())
        return;
    CDopeSheetObj* target = m_set->GetDopeSheetOrder()[static_cast<std::size_t>(scene)];
    m_set->SetCurrentDopeSheet(target, CAnimationSetObj::eScene);
    if (AS_DopeSheetNotifProxy* proxy = m_set->GetDopeSheetNotifProxy())
        proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, *target);
}

void TL_VelmarLayerList::PushCurrentCompositionOrder(UT_String const& label)
{
    if (m_set == nullptr || m_cellIterator == nullptr || m_set->GetCurrentDopeSheet() == nullptr)
        return;
    AS_CellIterator const copy(*m_cellIterator);
    m_set->GetUndoRedoManager()->AddUndo(
        new DC_ReSwitchLevelCommand(m_set, true, copy, m_set->GetCurrentDopeSheet()->GetDopeSheetId()),
        label);
}

void TL_VelmarLayerList::OnSceneModeSwitch()
{
    // The waveforms are read from the sound levels at every paint; there is nothing to recompute here.
}
