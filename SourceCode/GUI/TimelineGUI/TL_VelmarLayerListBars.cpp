// Dragging selected bars along the time axis, stretching a bar from either end and dragging an effect's
// handle. While the mouse moves only the layers' ghosts change; on release the track takes its new start or
// length and the level's content follows it through the exposure-sheet and scene-planning commands, each
// gesture one undo step.

#include "AS_BoneLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_LevelKeyframeInterface.h"
#include "AS_PegLevelBase.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_CellCommands.h"
#include "DC_EffectCommands.h"
#include "DC_LabelCommands.h"
#include "DC_SoundCommands.h"
#include "DC_UpdateBoneCommand.h"
#include "DC_UpdateCameraCommand.h"
#include "DC_UpdatePegCommand.h"
#include "DD_DropMode.h"
#include "TL_LayerKinds.h"
#include "TL_VelmarLayerList.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace
{

using Type = AS_DopeSheetLevelType;

UT_String DurationLabel()
{
    return UT_String(QCoreApplication::translate("TL_VelmarLayerList", "Change Duration"));
}

UT_String StartFrameLabel()
{
    return UT_String(QCoreApplication::translate("TL_VelmarLayerList", "Change the Start Frame"));
}

AS_COVisIdx All(int index)
{
    return AS_COVisIdx(AS_COVisIdx::eAllGroup, index);
}

// The first frame a layer's part of the selection covers: its first selected cell, or its track's start.
int OwnFirstFrame(TL_Layer const& layer, TL_CellsSelection const& cells)
{
    return cells.IsCell() ? cells.GetStartCell() : layer.GetTrack().GetStartFrame();
}

} // namespace

bool TL_VelmarLayerList::CanDragSelectionBars(PL_Keyboard::Flags) const
{
    return m_selection.GetNumberOfLayers() > 0;
}

void TL_VelmarLayerList::DragSelectionBars(int grabOffset, int frame, PL_Keyboard::Flags flags)
{
    TL_Selection const selection(m_selection);
    int const start = GetSelectionStartFrame();
    int const frames = GetSelectionNumberOfFrames();
    // The selection neither starts before frame 0 nor ends past the last frame.
    frame = std::clamp(frame, grabOffset, std::max(grabOffset, kMaxFrames - frames + grabOffset));
    for (int i = 0; i < selection.GetNumberOfLayers(); ++i)
    {
        TL_Layer* layer = GetInternalLayer(selection.GetLayerAt(i));
        if (layer == nullptr)
            continue;
        TL_CellsSelection const& cells = selection.GetCellsAt(i);
        layer->DragBar(grabOffset + start - OwnFirstFrame(*layer, cells), frame, cells, flags);
    }
    NotifyListeners(0);
}

void TL_VelmarLayerList::DropSelectionBars(int grabOffset, int frame, PL_Keyboard::Flags flags)
{
    TL_Selection const selection(m_selection);
    int const start = GetSelectionStartFrame();
    int const frames = GetSelectionNumberOfFrames();
    frame = std::clamp(frame, grabOffset, std::max(grabOffset, kMaxFrames - frames + grabOffset));
    for (int i = 0; i < selection.GetNumberOfLayers(); ++i)
    {
        TL_Layer* layer = GetInternalLayer(selection.GetLayerAt(i));
        if (layer == nullptr)
            continue;
        TL_CellsSelection const& cells = selection.GetCellsAt(i);
        layer->DropBar(grabOffset + start - OwnFirstFrame(*layer, cells), frame, cells, flags);
    }
    if (m_set == nullptr)
        return;
    UT_ComplexCommand group;
    int const shift = frame - grabOffset - start;
    for (int i = 0; i < selection.GetNumberOfLayers(); ++i)
    {
        // A range of cells travels as a drag payload instead; only wholly selected layers move here.
        if (selection.GetCellsAt(i).IsCell())
            continue;
        int const index = selection.GetLayerAt(i);
        TL_Layer* layer = GetInternalLayer(index);
        if (layer == nullptr)
            continue;
        layer->GetTrack().SetStartFrame(layer->GetTrack().GetStartFrame() + shift, true);
        UpdateInternalBarFirstFrame(index, &group);
    }
    m_set->GetUndoRedoManager()->ExecuteCommand(&group, StartFrameLabel());
}

void TL_VelmarLayerList::UpdateBarFirstFrame(int row)
{
    int const index = GetInternalIndex(row);
    if (index != -1)
        UpdateInternalBarFirstFrame(index, nullptr);
}

bool TL_VelmarLayerList::FindBarTarget(int index, BarTarget& target)
{
    target.order = Order();
    target.layer = GetInternalLayer(index);
    target.scene = m_cellIterator != nullptr ? m_cellIterator->GetDopeSheet() : nullptr;
    if (m_set == nullptr || target.order == nullptr || target.layer == nullptr || target.scene == nullptr)
        return false;
    target.level = target.order->GetLevelPtr(static_cast<unsigned int>(index));
    return target.level != nullptr;
}

void TL_VelmarLayerList::UpdateInternalBarFirstFrame(int index, UT_ComplexCommand* group)
{
    BarTarget bar;
    if (!FindBarTarget(index, bar))
        return;
    TL_Layer* const layer = bar.layer;
    CDopeSheetObj* const scene = bar.scene;
    AS_DopeSheetLevelObj* const level = bar.level;
    AS_DopeSheetId const sceneId = scene->GetDopeSheetId();
    DopeSheetLevelId const levelId = level->GetLevelId();
    int const t = layer->GetTrack().GetStartFrame();
    // Without the caller's group the commands make a step of their own.
    std::unique_ptr<UT_ComplexCommand> own;
    UT_ComplexCommand* target = group;
    if (target == nullptr)
    {
        own = std::make_unique<UT_ComplexCommand>();
        target = own.get();
    }
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);

    switch (level->GetLevelType().GetType())
    {
    case Type::eVectorDrawing:
    case Type::eBitmapDrawing:
    case Type::eMedia:
    case Type::ePage:
    {
        int const duration = peg != nullptr ? peg->GetKeyframeDuration() : 0;
        int const firstKey = peg != nullptr ? peg->GetFirstKeyframe() : 0;
        int const range = level->Range();
        int first = 0;
        if (duration > 0 && range > 0)
            first = std::min(firstKey, level->FirstFrame());
        else if (duration > 0)
            first = firstKey;
        else if (range > 0)
            first = level->FirstFrame();
        int const d = t - first;
        if (d > 0)
        {
            AS_CellIterator cells(*m_cellIterator);
            cells.SetSelection(0, All(index), 0, All(index));
            cells.SetCurrentPos(0, All(index));
            DD_DropMode mode;
            mode.m_writeMode = DD_DropMode::eInsert;
            mode.m_reverseMode = 1;
            // The group runs its commands last added first: the keys move after the cells are in.
            if (peg != nullptr && duration > 0)
            {
                DC_UpdatePegCommand::stPegData_t data;
                data.duration = duration;
                data.value = duration;
                data.loopType = Keyframe::LoopFixedLength;
                data.start = t + firstKey - first;
                target->AddCommand(new DC_UpdatePegCommand(
                    m_set, levelId, DC_UpdatePegCommand::PEG_START_DURATION, data, sceneId));
            }
            target->AddCommand(new DC_CreateCellsCommand(m_set, true, static_cast<unsigned int>(d), false,
                                                         cells, mode, sceneId, true));
        }
        else if (d < 0)
        {
            AS_CellIterator cells(*m_cellIterator);
            cells.SetSelection(0, All(index), -d - 1, All(index));
            cells.SetCurrentPos(0, All(index));
            DD_DropMode mode;
            mode.m_writeMode = DD_DropMode::eInsert;
            mode.m_reverseMode = 0;
            mode.m_createKeyframe = true;
            target->AddCommand(new DC_RemoveCellsCommand(m_set, true, cells, mode, sceneId, -1));
        }
        break;
    }
    case Type::ePeg:
    case Type::eSkeleton:
        if (peg != nullptr && peg->GetKeyframeDuration() >= 1)
        {
            DC_UpdatePegCommand::stPegData_t data;
            data.duration = peg->GetKeyframeDuration();
            data.value = peg->GetLoopFlag() ? peg->GetLoopValue() : data.duration;
            data.loopType = Keyframe::LoopFixedLength;
            data.start = t;
            target->AddCommand(
                new DC_UpdatePegCommand(m_set, levelId, DC_UpdatePegCommand::PEG_TIMING, data, sceneId));
        }
        break;
    case Type::eCamera:
    {
        DC_UpdateCameraCommand::stCAMERA_DATA_t data;
        // The camera's first-frame change carries the frame in its count field.
        data.start = t;
        data.duration = t;
        target->AddCommand(new DC_UpdateCameraCommand(
            m_set, levelId, DC_UpdateCameraCommand::CAMERA_FIRST_FRAME, data, sceneId));
        break;
    }
    case Type::eSound:
    {
        int const range = level->Range();
        if (range <= 0)
            break;
        int const firstFrame = level->FirstFrame();
        int const lastFrame = firstFrame + range - 1;
        AS_CellIterator cells(*m_cellIterator);
        cells.SetSelection(firstFrame, All(index), lastFrame, All(index));
        cells.SetCurrentPos(firstFrame, All(index));
        target->AddCommand(
            new DC_ShiftSoundCommand(m_set, true, cells, t - firstFrame, firstFrame, lastFrame, sceneId));
        break;
    }
    case Type::eEffect:
    {
        auto* effect = dynamic_cast<AS_EffectLevel*>(level);
        if (effect == nullptr)
            break;
        DC_GeneralEffectCommand::stCTData_t data;
        data.start = t;
        data.range = layer->GetTrack().GetNumberOfFrames();
        data.functionDuration = effect->GetFunctionDuration();
        // An effect's timing is a step of its own, whatever group the caller has.
        DC_GeneralEffectCommand command(m_set, levelId, DC_GeneralEffectCommand::CT_TIMING, data, sceneId);
        m_set->GetUndoRedoManager()->ExecuteCommand(&command, StartFrameLabel());
        break;
    }
    default:
        break;
    }
    if (own != nullptr && !own->IsEmpty())
        m_set->GetUndoRedoManager()->ExecuteCommand(own.get(), StartFrameLabel());
}

// --- stretches and handles ---

int TL_VelmarLayerList::FirstSelectedIndex() const
{
    return m_selection.GetNumberOfLayers() > 0 ? m_selection.GetLayerAt(0) : -1;
}

bool TL_VelmarLayerList::IsKeyframedLevel(int index) const
{
    AS_CompositionOrder* order = Order();
    AS_DopeSheetLevelObj* level = order != nullptr && index >= 0 && index < order->GetSize()
                                      ? order->GetLevelPtr(static_cast<unsigned int>(index))
                                      : nullptr;
    return level != nullptr && (dynamic_cast<AS_PegLevelBase*>(level) != nullptr ||
                                level->GetLevelType().GetType() == Type::eBone);
}

bool TL_VelmarLayerList::CanStretchSelectionFromStart() const
{
    for (int i = 0; i < m_selection.GetNumberOfLayers(); ++i)
        if (TL_Layer const* layer = GetInternalLayer(m_selection.GetLayerAt(i));
            layer != nullptr && !layer->CanStretchBarFromStart())
            return false;
    return true;
}

bool TL_VelmarLayerList::CanStretchSelectionFromEnd() const
{
    for (int i = 0; i < m_selection.GetNumberOfLayers(); ++i)
        if (TL_Layer const* layer = GetInternalLayer(m_selection.GetLayerAt(i));
            layer != nullptr && !layer->CanStretchBarFromEnd())
            return false;
    return true;
}

namespace
{

// The offset from the bar's start of a new last frame, kept above the layer's shortest length and inside the
// scene's frames.
int EndOffset(TL_Layer const& layer, int start, int frame)
{
    int const rel = std::max({frame - start, 0, layer.GetMinimumNumberOfFrames() - 1});
    return std::min(rel, TL_VelmarLayerList::kMaxFrames - start - 1);
}

} // namespace

void TL_VelmarLayerList::DragHandle(int frame, PL_Keyboard::Flags flags)
{
    if (TL_Layer* layer = GetInternalLayer(FirstSelectedIndex()))
    {
        layer->DragHandle(EndOffset(*layer, layer->GetTrack().GetStartFrame(), frame), flags);
        NotifyListeners(0);
    }
}

void TL_VelmarLayerList::DropHandle(int frame, PL_Keyboard::Flags flags)
{
    int const index = FirstSelectedIndex();
    TL_Layer* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return;
    layer->DropHandle(EndOffset(*layer, layer->GetTrack().GetStartFrame(), frame), flags);
    UpdateInternalBarDuration(index, true, false, false);
}

bool TL_VelmarLayerList::IsDurationStretch(int index, PL_Keyboard::Flags flags) const
{
    AS_CompositionOrder* order = Order();
    auto const* keys = order != nullptr && index >= 0 && index < order->GetSize()
                           ? dynamic_cast<AS_LevelKeyframeInterface const*>(
                                 order->GetLevelPtr(static_cast<unsigned int>(index)))
                           : nullptr;
    if (keys == nullptr)
        return true;
    // Keys that fill the whole bar are rescaled with it; a bar that loops, or a gesture that asks for
    // loops, changes how often the keys repeat instead.
    return flags.DragLoopMode() || keys->GetKeyframeDuration() != keys->GetKeyframeRange();
}

void TL_VelmarLayerList::StretchSpan(int index, bool withChildren, int& first, int& last) const
{
    TL_Layer const* layer = GetInternalLayer(index);
    first = 0;
    last = 0;
    if (layer == nullptr)
        return;
    if (withChildren)
    {
        int const row = GetRowOfInternalIndex(index);
        first = GetChildsStartFrame(row);
        last = GetChildsEndFrame(row);
        return;
    }
    first = layer->GetTrack().GetStartFrame();
    last = first + layer->GetTrack().GetNumberOfFrames() - 1;
}

void TL_VelmarLayerList::DragStretchSelectionFromEnd(int frame, PL_Keyboard::Flags flags, bool withChildren)
{
    int const index = FirstSelectedIndex();
    TL_Layer* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return;
    int first = 0;
    int last = 0;
    StretchSpan(index, withChildren, first, last);
    layer->DragStretchBarFromEnd(EndOffset(*layer, first, frame), flags, first);
    NotifyListeners(0);
}

void TL_VelmarLayerList::DropStretchSelectionFromEnd(int frame, PL_Keyboard::Flags flags, bool withChildren)
{
    int const index = FirstSelectedIndex();
    TL_Layer* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return;
    layer->CancelGhostSelection();
    int m = 0;
    int o = 0;
    StretchSpan(index, withChildren, m, o);
    int const rel = EndOffset(*layer, m, frame);
    int const n = std::max(rel, 1);
    if (!IsKeyframedLevel(index) || (IsDurationStretch(index, flags) && !withChildren))
    {
        // The layer settles its keyframe or effect duration from the old length before the track changes.
        layer->DropStretchBarFromEnd(rel, flags);
        layer->GetTrack().SetNumberOfFrames(std::min(n + 1, kMaxFrames - m), true);
        UpdateInternalBarDuration(index, flags.IsShiftPressed(), false, false);
        return;
    }
    double const ratio = o == m ? n : static_cast<double>(n) / (o - m);
    if (ratio != 1.0)
        UpdateInternalBarDurationStretch(index, true, false, ratio, m, 0, m, n + 1);
    else
        NotifyListeners(0);
}

void TL_VelmarLayerList::DragStretchSelectionFromStart(int frame, PL_Keyboard::Flags flags, bool withChildren)
{
    int const index = FirstSelectedIndex();
    TL_Layer* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return;
    int start = 0;
    int last = 0;
    StretchSpan(index, withChildren, start, last);
    int const rel = std::max(std::min({frame - last, 0, 1 - layer->GetMinimumNumberOfFrames()}), -last);
    layer->DragStretchBarFromStart(rel, flags, start, last - start + 1);
    NotifyListeners(0);
}

void TL_VelmarLayerList::DropStretchSelectionFromStart(int frame, PL_Keyboard::Flags flags, bool withChildren)
{
    int const index = FirstSelectedIndex();
    TL_Layer* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return;
    int m = 0;
    int o = 0;
    StretchSpan(index, withChildren, m, o);
    int const last = std::max(o, 0);
    // The new first frame stays inside the scene and leaves the layer its shortest length.
    int const rel = std::max(std::min({frame - last, 0, 1 - layer->GetMinimumNumberOfFrames()}), -last);
    int const newStart = last + rel;
    if (!IsKeyframedLevel(index) || (IsDurationStretch(index, flags) && !withChildren))
    {
        layer->DropStretchBarFromStart(rel, flags);
        TL_Track& track = layer->GetTrack();
        track.SetStartFrame(newStart, true);
        track.SetNumberOfFrames(-rel + 1, true);
        UpdateInternalBarDuration(index, flags.IsShiftPressed(), true, false);
        return;
    }
    layer->CancelGhostSelection();
    int const span = std::max(o - newStart, 1);
    double const ratio = o == m ? span : static_cast<double>(span) / (o - m);
    if (ratio != 1.0)
        UpdateInternalBarDurationStretch(index, true, true, ratio, m, newStart - m, newStart, -rel + 1);
    else
        NotifyListeners(0);
}

// --- the update routines of the stretches ---

namespace
{

AS_LevelKeyframeInterface* KeysOf(AS_DopeSheetLevelObj* level)
{
    auto* keys = dynamic_cast<AS_LevelKeyframeInterface*>(level);
    return keys != nullptr && keys->GetKeyframeDuration() > 0 ? keys : nullptr;
}

// The drop mode that clears a child's cells in place, its keys left alone.
DD_DropMode ClearCellsMode()
{
    DD_DropMode mode;
    mode.m_reverseMode = 1;
    mode.m_motion = false;
    mode.m_scaling = false;
    mode.m_rotation = false;
    mode.m_skew = false;
    mode.m_pivotPath = false;
    mode.m_createKeyframe = true;
    return mode;
}

} // namespace

std::vector<int> TL_VelmarLayerList::FollowingChildren(int index) const
{
    AS_CompositionOrder* order = Order();
    std::vector<int> children;
    if (order == nullptr)
        return children;
    // Only the stretched level's own descendants follow its bar, whatever else is selected.
    for (int listed : ListedIndexes(true, false, false, false))
        if (listed != index && order->IsAncestorOf(index, listed))
            children.push_back(listed);
    return children;
}

void TL_VelmarLayerList::AppendChildCellsFit(int child, bool grown, bool fromStart, int edge,
                                             AS_DopeSheetId const& sceneId, UT_ComplexCommand& group)
{
    AS_CompositionOrder* order = Order();
    AS_DopeSheetLevelObj* level =
        order != nullptr ? order->GetLevelPtr(static_cast<unsigned int>(child)) : nullptr;
    if (level == nullptr || level->Range() <= 0)
        return;
    AS_CellIterator cells(*m_cellIterator);
    cells.SetSelection(edge, All(child), edge, All(child));
    cells.SetCurrentPos(edge, All(child));
    AS_NamedCellLevelInterface const* named = cells.GetNamedCellLevel();
    if (named == nullptr)
        return;
    int const first = level->FirstFrame();
    int const last = level->LastFrame();
    if (grown)
    {
        // The exposure at the child's edge runs on to the bar's new edge.
        int const from = fromStart ? edge : last;
        int const to = fromStart ? first : edge;
        if (from >= to)
            return;
        AS_MediaName name;
        named->GetCellName(fromStart ? first : last, name);
        cells.SetSelection(from, All(child), to, All(child));
        cells.SetCurrentPos(from, All(child));
        group.AddCommand(new DC_ReLabelCellCommand(m_set, true, cells, name, sceneId));
        return;
    }
    // The frames past the bar's new edge are emptied; the others keep their place.
    int const from = fromStart ? first : edge + 1;
    int const to = fromStart ? edge - 1 : last;
    if (from > to)
        return;
    cells.SetSelection(from, All(child), to, All(child));
    cells.SetCurrentPos(from, All(child));
    group.AddCommand(new DC_RemoveCellsCommand(m_set, true, cells, ClearCellsMode(), sceneId, -1));
}

bool TL_VelmarLayerList::RunCameraOrEffectTiming(AS_DopeSheetLevelObj& level, TL_Layer const& layer,
                                                 int start, int frames, bool stretch, bool fromStart,
                                                 AS_DopeSheetId const& sceneId)
{
    switch (level.GetLevelType().GetType())
    {
    case Type::eCamera:
    {
        DC_UpdateCameraCommand::stCAMERA_DATA_t data;
        data.duration = frames;
        data.start = start;
        data.flag = stretch;
        data.flag2 = fromStart;
        DC_UpdateCameraCommand command(m_set, level.GetLevelId(),
                                       DC_UpdateCameraCommand::CAMERA_START_DURATION, data, sceneId);
        m_set->GetUndoRedoManager()->ExecuteCommand(&command, DurationLabel());
        return true;
    }
    case Type::eEffect:
    {
        auto const* effect = dynamic_cast<TL_EffectLayer const*>(&layer);
        DC_GeneralEffectCommand::stCTData_t data;
        data.start = start;
        data.range = frames;
        data.functionDuration = effect != nullptr ? effect->GetEffectDuration() : frames;
        DC_GeneralEffectCommand command(m_set, level.GetLevelId(), DC_GeneralEffectCommand::CT_TIMING, data,
                                        sceneId);
        m_set->GetUndoRedoManager()->ExecuteCommand(&command, DurationLabel());
        return true;
    }
    default:
        return false;
    }
}

void TL_VelmarLayerList::UpdateInternalBarDuration(int index, bool stretch, bool fromStart, bool childrenOnly)
{
    BarTarget bar;
    if (!FindBarTarget(index, bar))
        return;
    AS_CompositionOrder* const order = bar.order;
    TL_Layer* const layer = bar.layer;
    CDopeSheetObj* const scene = bar.scene;
    AS_DopeSheetLevelObj* const level = bar.level;
    AS_DopeSheetId const sceneId = scene->GetDopeSheetId();
    int const n = layer->GetTrack().GetNumberOfFrames();
    int const t = layer->GetTrack().GetStartFrame();
    int const e = t + n - 1;
    if (RunCameraOrEffectTiming(*level, *layer, t, n, stretch, fromStart, sceneId))
        return;
    auto* keyed = dynamic_cast<AS_LevelKeyframeInterface*>(level);
    auto const* layerKeys = dynamic_cast<TL_KeyframeDurationInterface const*>(layer);
    if (keyed == nullptr || layerKeys == nullptr)
        return;
    int const duration = layerKeys->GetKeyframeDuration();
    int const range = keyed->GetKeyframeRange();
    if (duration == keyed->GetKeyframeDuration() && n == range)
        return;
    UT_ComplexCommand group;
    if (!childrenOnly)
        UpdateDurationCommand(level, DurationChange::eTiming, Keyframe::LoopFixedLength, false, n, duration,
                              t, stretch, fromStart, 0.0, sceneId, group);
    if (n != range)
    {
        bool const grown = n > range;
        for (int child : FollowingChildren(index))
        {
            AS_DopeSheetLevelObj* childLevel = order->GetLevelPtr(static_cast<unsigned int>(child));
            if (AS_LevelKeyframeInterface* keys = KeysOf(childLevel))
            {
                int const f = keys->GetFirstKeyframe();
                int const l = keys->GetLastKeyframeWithLoops();
                // A child that already covers the new edge (grown) or stops short of it (shrunk) keeps its
                // timing.
                bool const skip = grown ? (fromStart ? f < t : l > e) : (fromStart ? f > t : l < e);
                if (!skip)
                {
                    int const k = keys->GetKeyframeDuration();
                    bool const looping = keys->GetLoopFlag();
                    int s = f;
                    int keysEnd = s + k - 1;
                    int length = 0;
                    if (looping && fromStart)
                    {
                        length = e - t + 1;
                        s = t;
                        keysEnd = t + k - 1;
                    }
                    else if (looping)
                    {
                        length = e - s + 1;
                    }
                    else
                    {
                        if (fromStart)
                            s = t;
                        else
                            keysEnd = e;
                        length = keysEnd - s + 1;
                    }
                    if (!grown)
                    {
                        // A shorter bar never makes the child's loop run past where it ended before, nor
                        // its keys past its loop.
                        if (looping)
                        {
                            length = std::min(length, l - s + 1);
                            keysEnd = std::min(keysEnd, s + length - 1);
                        }
                        keysEnd = std::max(keysEnd, s + 1);
                        length = std::max(length, 2);
                    }
                    UpdateDurationCommand(childLevel, DurationChange::eTiming, Keyframe::LoopFixedLength,
                                          looping, looping ? length : keysEnd - s + 1, keysEnd - s + 1, s,
                                          stretch, fromStart, 0.0, sceneId, group);
                }
            }
            AppendChildCellsFit(child, grown, fromStart, fromStart ? t : e, sceneId, group);
        }
    }
    if (!group.IsEmpty())
        m_set->GetUndoRedoManager()->ExecuteCommand(&group, DurationLabel());
}

void TL_VelmarLayerList::UpdateInternalBarDurationStretch(int index, bool stretch, bool fromStart,
                                                          double ratio, int oldStart, int offset, int anchor,
                                                          int newLength)
{
    BarTarget bar;
    if (!FindBarTarget(index, bar))
        return;
    AS_CompositionOrder* const order = bar.order;
    TL_Layer* const layer = bar.layer;
    CDopeSheetObj* const scene = bar.scene;
    AS_DopeSheetLevelObj* const level = bar.level;
    AS_DopeSheetId const sceneId = scene->GetDopeSheetId();
    if (RunCameraOrEffectTiming(
            *level, *layer,
            level->GetLevelType().GetType() == Type::eEffect ? anchor : layer->GetTrack().GetStartFrame(),
            newLength, stretch, fromStart, sceneId))
        return;
    auto* keyed = dynamic_cast<AS_LevelKeyframeInterface*>(level);
    auto const* layerKeys = dynamic_cast<TL_KeyframeDurationInterface const*>(layer);
    if (keyed == nullptr || layerKeys == nullptr)
        return;
    if (ratio <= 0.0 || (newLength == keyed->GetKeyframeRange() && ratio == 1.0))
        return;
    UT_ComplexCommand group;
    if (keyed->GetKeyframeDuration() > 0)
        UpdateDurationCommand(level, DurationChange::eStretch, Keyframe::LoopFixedLength, false, ratio,
                              layerKeys->GetKeyframeDuration(), oldStart, true, fromStart, offset, sceneId,
                              group);
    // The bar's new edge: its new first frame from the start, its new last frame from the end.
    int const edge = fromStart ? anchor : std::max(anchor + newLength - 1, 0);
    for (int child : FollowingChildren(index))
    {
        AS_DopeSheetLevelObj* childLevel = order->GetLevelPtr(static_cast<unsigned int>(child));
        if (AS_LevelKeyframeInterface* keys = KeysOf(childLevel))
            UpdateDurationCommand(childLevel, DurationChange::eStretch, Keyframe::LoopFixedLength, false,
                                  ratio, keys->GetKeyframeDuration(), oldStart, true, fromStart, offset,
                                  sceneId, group);
        if (ratio != 1.0)
            AppendChildCellsFit(child, ratio > 1.0, fromStart, edge, sceneId, group);
    }
    if (!group.IsEmpty())
        m_set->GetUndoRedoManager()->ExecuteCommand(&group, DurationLabel());
}

void TL_VelmarLayerList::UpdateDurationCommand(AS_DopeSheetLevelObj* level, DurationChange change,
                                               Keyframe::LoopTypes_t loopType, bool loop, double value,
                                               int duration, int start, bool first, bool second,
                                               double value2, AS_DopeSheetId const& sceneId,
                                               UT_ComplexCommand& group)
{
    if (level == nullptr)
        return;
    if (dynamic_cast<AS_BoneLevelObj*>(level) != nullptr)
    {
        DC_UpdateBoneCommand::stBoneData_t data;
        data.loopType = loopType;
        data.loopFlag = loop;
        data.value = value;
        data.duration = duration;
        data.start = start;
        data.flag = first;
        data.flag2 = second;
        data.value2 = value2;
        group.AddCommand(new DC_UpdateBoneCommand(m_set, level->GetLevelId(),
                                                  change == DurationChange::eStretch
                                                      ? DC_UpdateBoneCommand::BONE_STRETCH
                                                      : DC_UpdateBoneCommand::BONE_TIMING,
                                                  data, sceneId));
    }
    else if (dynamic_cast<AS_PegLevelBase*>(level) != nullptr)
    {
        DC_UpdatePegCommand::stPegData_t data;
        data.loopType = loopType;
        data.flag3 = loop;
        data.value = value;
        data.duration = duration;
        data.start = start;
        data.flag = first;
        data.flag2 = second;
        data.value2 = value2;
        group.AddCommand(new DC_UpdatePegCommand(m_set, level->GetLevelId(),
                                                 change == DurationChange::eStretch
                                                     ? DC_UpdatePegCommand::PEG_STRETCH
                                                     : DC_UpdatePegCommand::PEG_TIMING,
                                                 data, sceneId));
    }
}
