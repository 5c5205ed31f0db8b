#include "DC_SoundCommands.h"

#include "AS_DopeSheetNotif.h"
#include "AS_SoundFileManager.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "PL_FileSpec.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundData.h"
#include "SE_SoundPlayerManagerAbstract.h"
#include "UT_SharedPtr.h"

#include <algorithm>

namespace
{
AS_SoundLevel* CurrentSoundLevel(AS_CellIterator const& iterator)
{
    return dynamic_cast<AS_SoundLevel*>(iterator.GetCurrentLevelPtr());
}

void SendTiming(DC_Command const& command, AS_CellIterator const& iterator)
{
    AS_DopeSheetNotifProxy* proxy =
        command.GetProject() ? command.GetProject()->GetDopeSheetNotifProxy() : nullptr;
    if (command.IsNotify() && proxy)
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTiming, iterator);
}

void NotifyLipSync(DC_Command const& command, AS_SoundLevel& level)
{
    AS_DopeSheetNotifProxy* proxy =
        command.GetProject() ? command.GetProject()->GetDopeSheetNotifProxy() : nullptr;
    CDopeSheetObj* scene =
        command.GetProject() ? command.GetProject()->GetDopeSheet(command.GetSceneId()) : nullptr;
    if (command.IsNotify() && proxy && scene)
        proxy->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eSoundLevelChanged, *scene, &level);
}

long Span(AS_DopeSheetSoundCell const& cell)
{
    return static_cast<long>(cell.GetStopFrame()) - static_cast<long>(cell.GetStartFrame());
}
} // namespace

// --- lip-sync state ---

DC_LipSyncState DC_LipSyncState::Of(AS_DopeSheetSoundCell const& cell)
{
    DC_LipSyncState state;
    state.mouths = cell.GetMouths();
    state.names = cell.GetMouthNames();
    state.valid = cell.LipSyncIsValid();
    state.shown = cell.InLipSyncMode();
    return state;
}

void DC_LipSyncState::ApplyTo(AS_DopeSheetSoundCell& cell) const
{
    // A cell shorter than it was keeps only the frames it still spans; a longer one ends with no codes.
    long const start = static_cast<long>(cell.GetStartFrame());
    long const span = Span(cell);
    cell.ClearLipSync(false);
    for (long i = 0; i < std::min<long>(span, static_cast<long>(mouths.size())); ++i)
        cell.SetLipSyncInfo(start + i, mouths[static_cast<std::size_t>(i)], false);
    for (long i = 0; i < std::min<long>(span, static_cast<long>(names.size())); ++i)
        cell.SetLipSyncInfo(start + i, names[static_cast<std::size_t>(i)]);
    if (valid)
        cell.ValidateLipSync();
    cell.SetLipSyncMode(shown);
}

// --- import and remove ---

DC_ImportSoundCommand::DC_ImportSoundCommand(CAnimationSetObj* project, bool notify,
                                             AS_CellIterator const& iterator, int frame, SE_SoundData& sound,
                                             SE_SoundBufferDesc const* descriptor,
                                             AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_frame(frame), m_soundName(sound.GetName())
{
    unsigned long size = 0;
    if (char const* bytes = sound.GetSoundDataPtr(size))
        m_bytes.assign(reinterpret_cast<unsigned char const*>(bytes),
                       reinterpret_cast<unsigned char const*>(bytes) + size);
    if (descriptor)
    {
        m_descriptor = *descriptor;
        m_hasDescriptor = true;
    }
}

UT_Command* DC_ImportSoundCommand::Execute()
{
    AS_SoundLevel* level = CurrentSoundLevel(m_iterator);
    if (!level || m_bytes.empty())
        return nullptr;
    UT_SharedPtr<SE_SoundData> sound(AS_SoundFileManager::GetInstance().CreateWithPtr(
        m_soundName, m_bytes.data(), static_cast<unsigned long>(m_bytes.size())));
    if (!sound)
        return nullptr;
    // The sound is removed again where it was placed, whatever frame the iterator shows then.
    int const placedAt = m_hasDescriptor ? static_cast<int>(m_descriptor.m_startFrame) : m_frame;
    SE_SoundBufferDesc descriptor = m_descriptor;
    int const length = m_hasDescriptor ? level->Import(sound, descriptor) : level->Import(sound, m_frame);
    if (length <= 0)
        return nullptr;
    SendTiming(*this, m_iterator);
    return new DC_RemoveSoundCommand(GetProject(), IsNotify(), m_iterator, placedAt, GetSceneId());
}

int DC_ImportSoundCommand::GetSize()
{
    return 152;
}

void DC_ImportSoundCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

DC_RemoveSoundCommand::DC_RemoveSoundCommand(CAnimationSetObj* project, bool notify,
                                             AS_CellIterator const& iterator, int frame,
                                             AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_frame(frame)
{
}

UT_Command* DC_RemoveSoundCommand::Execute()
{
    AS_SoundLevel* level = CurrentSoundLevel(m_iterator);
    if (!level)
        return nullptr;
    int const start = level->FindSoundStartFrame(m_frame);
    UT_SharedPtr<SE_SoundData> sound = level->GetSoundData(m_frame);
    SE_SoundBufferIntrf* buffer = level->GetBufferAt(m_frame);
    // Nothing sounds at the frame: nothing to remove.
    if (start < 0 || !sound || !buffer)
        return nullptr;
    SE_SoundBufferDesc const descriptor = buffer->GetProperties();
    auto* inverse = new DC_ImportSoundCommand(GetProject(), IsNotify(), m_iterator, start, *sound,
                                              &descriptor, GetSceneId());
    // The lip-sync of the cell goes with it: a new cell starts without one.
    level->Remove(start);
    SendTiming(*this, m_iterator);
    return inverse;
}

int DC_RemoveSoundCommand::GetSize()
{
    return 4;
}

void DC_RemoveSoundCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

UT_Command* DC_ImportSoundFile(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                               PL_FileSpec const& file, AS_DopeSheetId const& sceneId)
{
    AS_SoundLevel* level = CurrentSoundLevel(iterator);
    int const frame = iterator.GetCurrentFrame();
    if (!level || level->Import(file, frame) <= 0)
        return nullptr;
    AS_DopeSheetNotifProxy* proxy = project ? project->GetDopeSheetNotifProxy() : nullptr;
    if (notify && proxy)
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTiming, iterator);
    return new DC_RemoveSoundCommand(project, notify, iterator, frame, sceneId);
}

// --- shift ---

DC_ShiftSoundCommand::DC_ShiftSoundCommand(CAnimationSetObj* project, bool notify,
                                           AS_CellIterator const& iterator, int offset, int first, int last,
                                           AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_offset(offset), m_first(first),
      m_last(last)
{
}

UT_Command* DC_ShiftSoundCommand::Execute()
{
    AS_SoundLevel* level = CurrentSoundLevel(m_iterator);
    if (!level)
        return nullptr;
    // A sound cannot start before the scene's first frame: such a shift is refused before anything moves, as
    // the frame numbers of the sound would wrap round and no undo could find it again.
    for (AS_DopeSheetSoundCell const& cell : level->GetSoundCells())
    {
        long const start = static_cast<long>(cell.GetStartFrame());
        if (cell.GetSoundBuffer() && start >= m_first && start <= m_last && start + m_offset < 0)
            return nullptr;
    }
    auto* inverse = new DC_ShiftSoundCommand(GetProject(), IsNotify(), m_iterator, -m_offset,
                                             m_first + m_offset, m_last + m_offset, GetSceneId());
    // Moving a sound in time leaves its mouth shapes where they are in the sound, but the level's move marks
    // them not valid; the marks of the moved sounds are kept, so that undo finds them as they were.
    std::vector<SE_SoundBufferIntrf const*> valid;
    for (AS_DopeSheetSoundCell const& cell : level->GetSoundCells())
    {
        long const start = static_cast<long>(cell.GetStartFrame());
        if (cell.GetSoundBuffer() && start >= m_first && start <= m_last && cell.LipSyncIsValid())
            valid.push_back(cell.GetSoundBuffer());
    }
    level->MoveAllSoundCellAfterFrame(m_first, m_last, m_offset);
    std::vector<int> starts;
    for (AS_DopeSheetSoundCell const& cell : level->GetSoundCells())
        if (std::find(valid.begin(), valid.end(), cell.GetSoundBuffer()) != valid.end())
            starts.push_back(static_cast<int>(cell.GetStartFrame()));
    for (int start : starts)
        level->ValidateLipSync(start);
    if (SE_SoundPlayerManagerAbstract::m_impl)
        SE_SoundPlayerManagerAbstract::m_impl->PlayerStopAll();
    if (CDopeSheetObj* scene = m_iterator.GetDopeSheet())
        scene->InvalidateFrameRange();
    SendTiming(*this, m_iterator);
    return inverse;
}

int DC_ShiftSoundCommand::GetSize()
{
    return 4;
}

void DC_ShiftSoundCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- lip-sync ---

namespace
{
// Runs one lip-sync change on the cell at the iterator's current frame and answers the state before it; no
// state without a sound level or a cell there.
template <class Change>
std::optional<DC_LipSyncState> ChangeLipSync(AS_CellIterator const& iterator, AS_SoundLevel*& level,
                                             Change change)
{
    level = CurrentSoundLevel(iterator);
    if (!level)
        return std::nullopt;
    int const frame = iterator.GetCurrentFrame();
    AS_DopeSheetSoundCell* cell = level->GetSoundCellAt(frame);
    if (!cell)
        return std::nullopt;
    DC_LipSyncState const before = DC_LipSyncState::Of(*cell);
    change(*level, *cell, frame);
    return before;
}
} // namespace

DC_ShowHideLipSyncCommand::DC_ShowHideLipSyncCommand(CAnimationSetObj* project, bool notify,
                                                     AS_CellIterator const& iterator,
                                                     SE_SoundConverterProgressIntrf* sink,
                                                     AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_sink(sink)
{
}

DC_ShowHideLipSyncCommand::DC_ShowHideLipSyncCommand(CAnimationSetObj* project, bool notify,
                                                     AS_CellIterator const& iterator,
                                                     AS_DopeSheetId const& sceneId,
                                                     std::optional<DC_LipSyncState> const& restore)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_sink(nullptr), m_isInverse(true),
      m_restore(restore)
{
}

UT_Command* DC_ShowHideLipSyncCommand::Execute()
{
    AS_SoundLevel* level = nullptr;
    std::optional<DC_LipSyncState> const before =
        ChangeLipSync(m_iterator, level,
                      [this](AS_SoundLevel& sound, AS_DopeSheetSoundCell& cell, int frame)
                      {
                          if (m_isInverse)
                          {
                              if (m_restore)
                                  m_restore->ApplyTo(cell);
                          }
                          else
                              sound.SetActiveLipSync(frame, m_sink);
                      });
    if (!level)
        return nullptr;
    NotifyLipSync(*this, *level);
    // Undo shows or hides as it was before, with the codes a show may have computed taken back.
    return new DC_ShowHideLipSyncCommand(GetProject(), IsNotify(), m_iterator, GetSceneId(), before);
}

int DC_ShowHideLipSyncCommand::GetSize()
{
    return 96;
}

void DC_ShowHideLipSyncCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

DC_SetLipSyncNameCommand::DC_SetLipSyncNameCommand(CAnimationSetObj* project, bool notify,
                                                   AS_CellIterator const& iterator, UT_String const& oldName,
                                                   UT_String const& newName, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_oldName(oldName), m_newName(newName)
{
}

DC_SetLipSyncNameCommand::DC_SetLipSyncNameCommand(CAnimationSetObj* project, bool notify,
                                                   AS_CellIterator const& iterator,
                                                   AS_DopeSheetId const& sceneId,
                                                   std::optional<DC_LipSyncState> const& restore)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_isInverse(true), m_restore(restore)
{
}

UT_Command* DC_SetLipSyncNameCommand::Execute()
{
    AS_SoundLevel* level = nullptr;
    std::optional<DC_LipSyncState> const before =
        ChangeLipSync(m_iterator, level,
                      [this](AS_SoundLevel& sound, AS_DopeSheetSoundCell& cell, int frame)
                      {
                          if (m_isInverse)
                          {
                              if (m_restore)
                                  m_restore->ApplyTo(cell);
                          }
                          else
                              sound.SetLipSyncName(frame, m_newName);
                      });
    if (!level)
        return nullptr;
    NotifyLipSync(*this, *level);
    return new DC_SetLipSyncNameCommand(GetProject(), IsNotify(), m_iterator, GetSceneId(), before);
}

int DC_SetLipSyncNameCommand::GetSize()
{
    return static_cast<int>(m_oldName.size() + m_newName.size() + 6);
}

void DC_SetLipSyncNameCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

DC_SetLipSyncUserInfoCommand::DC_SetLipSyncUserInfoCommand(CAnimationSetObj* project, bool notify,
                                                           AS_CellIterator const& iterator, int newValue,
                                                           bool validate, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_newValue(newValue), m_validate(validate)
{
    if (AS_SoundLevel* level = CurrentSoundLevel(m_iterator))
    {
        m_previousValue = level->GetLipSyncInfo(m_iterator.GetCurrentFrame());
        m_previousValid = level->IsLipSyncValid(m_iterator.GetCurrentFrame());
    }
    else
    {
        m_previousValue = newValue;
        m_previousValid = validate;
    }
}

DC_SetLipSyncUserInfoCommand::DC_SetLipSyncUserInfoCommand(CAnimationSetObj* project, bool notify,
                                                           AS_CellIterator const& iterator,
                                                           AS_DopeSheetId const& sceneId,
                                                           std::optional<DC_LipSyncState> const& restore)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_newValue(0), m_validate(false),
      m_isInverse(true), m_restore(restore)
{
}

UT_Command* DC_SetLipSyncUserInfoCommand::Execute()
{
    AS_SoundLevel* level = nullptr;
    std::optional<DC_LipSyncState> const before =
        ChangeLipSync(m_iterator, level,
                      [this](AS_SoundLevel& sound, AS_DopeSheetSoundCell& cell, int frame)
                      {
                          if (m_isInverse)
                          {
                              if (m_restore)
                                  m_restore->ApplyTo(cell);
                              return;
                          }
                          sound.SetLipSyncInfo(frame, m_newValue);
                          if (m_validate)
                              sound.ValidateLipSync(frame);
                      });
    if (!level)
        return nullptr;
    NotifyLipSync(*this, *level);
    // The cell's whole lip-sync comes back, so that a mark that was not valid is not valid again.
    return new DC_SetLipSyncUserInfoCommand(GetProject(), IsNotify(), m_iterator, GetSceneId(), before);
}

int DC_SetLipSyncUserInfoCommand::GetSize()
{
    return 4;
}

void DC_SetLipSyncUserInfoCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

DC_RecomputeLipSyncCommand::DC_RecomputeLipSyncCommand(CAnimationSetObj* project, bool notify,
                                                       AS_CellIterator const& iterator,
                                                       AS_DopeSheetId const& sceneId,
                                                       SE_SoundConverterProgressIntrf* sink)
    : DC_Command(project, notify, sceneId), m_iterator(iterator), m_sink(sink)
{
    if (AS_SoundLevel* level = CurrentSoundLevel(m_iterator))
        if (AS_DopeSheetSoundCell const* cell = level->GetSoundCellAt(m_iterator.GetCurrentFrame()))
        {
            m_saved = DC_LipSyncState::Of(*cell);
            m_hasCell = true;
        }
}

UT_Command* DC_RecomputeLipSyncCommand::Execute()
{
    AS_SoundLevel* level = CurrentSoundLevel(m_iterator);
    if (!level)
        return nullptr;
    auto* inverse =
        new DC_RecomputeLipSyncCommand(GetProject(), IsNotify(), m_iterator, GetSceneId(), m_sink);
    inverse->m_recompute = false;
    int const frame = m_iterator.GetCurrentFrame();
    if (m_recompute)
        level->ComputeLipSync(frame, m_sink);
    else if (AS_DopeSheetSoundCell* cell = level->GetSoundCellAt(frame); cell && m_hasCell)
        m_saved.ApplyTo(*cell);
    NotifyLipSync(*this, *level);
    return inverse;
}

int DC_RecomputeLipSyncCommand::GetSize()
{
    return static_cast<int>(m_saved.mouths.size() + m_saved.names.size() + 4);
}

void DC_RecomputeLipSyncCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}
