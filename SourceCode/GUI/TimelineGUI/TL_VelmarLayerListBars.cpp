// Dragging selected bars along the time axis, stretching a bar from either end and dragging an effect's
// handle. While the mouse moves only the layers' ghosts change; on release the track takes its new start or
// length and the level's content follows it through the exposure-sheet and scene-planning commands, each
// gesture one undo step.

#include "AS_BoneLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelBase.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_CellCommands.h"
#include "DC_EffectCommands.h"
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

void TL_VelmarLayerList::UpdateInternalBarFirstFrame(int index, UT_ComplexCommand* group)
{
    AS_CompositionOrder* order = Order();
    TL_Layer* layer = GetInternalLayer(index);
    CDopeSheetObj* scene = m_cellIterator != nullptr ? m_cellIterator->GetDopeSheet() : nullptr;
    if (m_set == nullptr || order == nullptr || layer == nullptr || scene == nullptr)
        return;
    AS_DopeSheetLevelObj* level = order->GetLevelPtr(static_cast<unsigned int>(index));
    if (level == nullptr)
        return;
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

void TL_VelmarLayerList::DragStretchSelectionFromEnd(int frame, PL_Keyboard::Flags flags, bool withChildren)
{
    int const index = FirstSelectedIndex();
    TL_Layer* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return;
    int const row = GetRowOfInternalIndex(index);
    int const start = withChildren ? GetChildsStartFrame(row) : layer->GetTrack().GetStartFrame();
    layer->DragStretchBarFromEnd(EndOffset(*layer, start, frame), flags, start);
    NotifyListeners(0);
}

void TL_VelmarLayerList::DropStretchSelectionFromEnd(int frame, PL_Keyboard::Flags flags, bool withChildren)
{
    int const index = FirstSelectedIndex();
    TL_Layer* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return;
    layer->CancelGhostSelection();
    TL_Track& track = layer->GetTrack();
    int const m = track.GetStartFrame();
    int const n = std::max(frame - m, std::max(layer->GetMinimumNumberOfFrames() - 1, 1));
    // Rescaling keyframed timing needs the duration commands of the keyframed kinds; those levels keep
    // their timing. Every other level takes the new length.
    if (IsKeyframedLevel(index) || withChildren)
    {
        NotifyListeners(0);
        return;
    }
    layer->DropStretchBarFromEnd(EndOffset(*layer, m, frame), flags);
    track.SetNumberOfFrames(std::min(n + 1, kMaxFrames - m), true);
    UpdateInternalBarDuration(index, flags.IsShiftPressed(), false, false);
}

void TL_VelmarLayerList::DragStretchSelectionFromStart(int frame, PL_Keyboard::Flags flags, bool withChildren)
{
    int const index = FirstSelectedIndex();
    TL_Layer* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return;
    int const row = GetRowOfInternalIndex(index);
    int const start = withChildren ? GetChildsStartFrame(row) : layer->GetTrack().GetStartFrame();
    int const frames =
        withChildren ? GetChildsEndFrame(row) - start + 1 : layer->GetTrack().GetNumberOfFrames();
    int const last = start + frames - 1;
    int const rel = std::max(std::min({frame - last, 0, 1 - layer->GetMinimumNumberOfFrames()}), -last);
    layer->DragStretchBarFromStart(rel, flags, start, frames);
    NotifyListeners(0);
}

void TL_VelmarLayerList::DropStretchSelectionFromStart(int frame, PL_Keyboard::Flags flags, bool withChildren)
{
    int const index = FirstSelectedIndex();
    TL_Layer* layer = GetInternalLayer(index);
    if (layer == nullptr)
        return;
    TL_Track& track = layer->GetTrack();
    int const last = std::max(track.GetStartFrame() + track.GetNumberOfFrames() - 1, 0);
    int const rel = std::max(std::min({frame - last, 0, 1 - layer->GetMinimumNumberOfFrames()}), -last);
    if (IsKeyframedLevel(index) || withChildren)
    {
        layer->CancelGhostSelection();
        NotifyListeners(0);
        return;
    }
    layer->DropStretchBarFromStart(rel, flags);
    track.SetStartFrame(last + rel, true);
    track.SetNumberOfFrames(-rel + 1, true);
    UpdateInternalBarDuration(index, flags.IsShiftPressed(), true, false);
}

void TL_VelmarLayerList::UpdateInternalBarDuration(int index, bool stretch, bool fromStart, bool)
{
    AS_CompositionOrder* order = Order();
    TL_Layer* layer = GetInternalLayer(index);
    CDopeSheetObj* scene = m_cellIterator != nullptr ? m_cellIterator->GetDopeSheet() : nullptr;
    if (m_set == nullptr || order == nullptr || layer == nullptr || scene == nullptr)
        return;
    AS_DopeSheetLevelObj* level = order->GetLevelPtr(static_cast<unsigned int>(index));
    if (level == nullptr)
        return;
    int const n = layer->GetTrack().GetNumberOfFrames();
    int const t = layer->GetTrack().GetStartFrame();
    switch (level->GetLevelType().GetType())
    {
    case Type::eCamera:
    {
        DC_UpdateCameraCommand::stCAMERA_DATA_t data;
        data.duration = n;
        data.start = t;
        data.flag = stretch;
        data.flag2 = fromStart;
        DC_UpdateCameraCommand command(m_set, level->GetLevelId(),
                                       DC_UpdateCameraCommand::CAMERA_START_DURATION, data,
                                       scene->GetDopeSheetId());
        m_set->GetUndoRedoManager()->ExecuteCommand(&command, DurationLabel());
        break;
    }
    case Type::eEffect:
    {
        auto const* effect = dynamic_cast<TL_EffectLayer const*>(layer);
        DC_GeneralEffectCommand::stCTData_t data;
        data.start = t;
        data.range = n;
        data.functionDuration = effect != nullptr ? effect->GetEffectDuration() : n;
        DC_GeneralEffectCommand command(m_set, level->GetLevelId(), DC_GeneralEffectCommand::CT_TIMING, data,
                                        scene->GetDopeSheetId());
        m_set->GetUndoRedoManager()->ExecuteCommand(&command, DurationLabel());
        break;
    }
    default:
    {
        // A keyframed level takes the bar's length as its loop and the layer's keyframe duration as its
        // keys' span; its hidden children are not refitted here.
        auto* keyed = dynamic_cast<AS_LevelKeyframeInterface*>(level);
        auto const* layerKeys = dynamic_cast<TL_KeyframeDurationInterface const*>(layer);
        if (keyed == nullptr || layerKeys == nullptr)
            break;
        int const duration = layerKeys->GetKeyframeDuration();
        if (duration == keyed->GetKeyframeDuration() && n == keyed->GetKeyframeRange())
            break;
        UT_ComplexCommand group;
        UpdateDurationCommand(level, Keyframe::LoopFixedLength, false, n, duration, t, stretch, fromStart,
                              0.0, scene->GetDopeSheetId(), group);
        if (!group.IsEmpty())
            m_set->GetUndoRedoManager()->ExecuteCommand(&group, DurationLabel());
        break;
    }
    }
}

void TL_VelmarLayerList::UpdateDurationCommand(AS_DopeSheetLevelObj* level, Keyframe::LoopTypes_t loopType,
                                               bool loop, double value, int duration, int start, bool first,
                                               bool second, double value2, AS_DopeSheetId const& sceneId,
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
                                                  DC_UpdateBoneCommand::BONE_TIMING, data, sceneId));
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
        group.AddCommand(new DC_UpdatePegCommand(m_set, level->GetLevelId(), DC_UpdatePegCommand::PEG_TIMING,
                                                 data, sceneId));
    }
}
