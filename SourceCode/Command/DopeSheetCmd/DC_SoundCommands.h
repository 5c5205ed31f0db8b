#pragma once
// Undoable changes of the sounds of a sound level and of their lip-sync, all at the iterator's current level
// (which must be a sound level) and mostly at its current frame. An import command carries a full copy of the
// sound's bytes, so a removed sound comes back even when its file is gone. Every lip-sync change is undone by
// giving the sound cell back the lip-sync it had before, frame by frame, with its valid mark and display.

#include "AS_CellIterator.h"
#include "DC_Command.h"
#include "SE_SoundBufferDesc.h"
#include "UT_String.h"

#include <memory>
#include <optional>
#include <vector>

class AS_DopeSheetSoundCell;
class AS_SoundLevel;
class PL_FileSpec;
class SE_SoundConverterProgressIntrf;
class SE_SoundData;

// The lip-sync of one sound cell as the cell holds it.
struct DC_LipSyncState
{
    std::vector<char> mouths;
    std::vector<UT_String> names;
    bool valid = false;
    bool shown = false;

    static DC_LipSyncState Of(AS_DopeSheetSoundCell const& cell);
    // Gives the cell exactly this lip-sync, bounded by the frames the cell spans now.
    void ApplyTo(AS_DopeSheetSoundCell& cell) const;
};

class DC_ImportSoundCommand : public DC_Command
{
public:
    // Copies the sound's name and bytes, and the descriptor when one is given.
    DC_ImportSoundCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator, int frame,
                          SE_SoundData& sound, SE_SoundBufferDesc const* descriptor,
                          AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_iterator;
    int m_frame;
    UT_String m_soundName;
    std::vector<unsigned char> m_bytes;
    SE_SoundBufferDesc m_descriptor;
    bool m_hasDescriptor = false;
};

class DC_RemoveSoundCommand : public DC_Command
{
public:
    DC_RemoveSoundCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator, int frame,
                          AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_iterator;
    int m_frame;
};

// Imports the file at the iterator's current frame of its current sound level; the command that removes it
// again, or null when there is no sound level or the file gives no sound.
UT_Command* DC_ImportSoundFile(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                               PL_FileSpec const& file, AS_DopeSheetId const& sceneId);

// Moves by offset frames every sound that starts between first and last (both included).
class DC_ShiftSoundCommand : public DC_Command
{
public:
    DC_ShiftSoundCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator, int offset,
                         int first, int last, AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    AS_CellIterator m_iterator;
    int m_offset;
    int m_first;
    int m_last;
};

// Shows the lip-sync of the sound at the current frame (computing it through the sink when the cell has none)
// or, without a sink, hides it.
class DC_ShowHideLipSyncCommand : public DC_Command
{
public:
    DC_ShowHideLipSyncCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                              SE_SoundConverterProgressIntrf* sink, AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    DC_ShowHideLipSyncCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                              AS_DopeSheetId const& sceneId, std::optional<DC_LipSyncState> const& restore);

    AS_CellIterator m_iterator;
    SE_SoundConverterProgressIntrf* m_sink; // not owned
    // An inverse gives the cell back this lip-sync; none when the frame had no sound cell.
    bool m_isInverse = false;
    std::optional<DC_LipSyncState> m_restore;
};

class DC_SetLipSyncNameCommand : public DC_Command
{
public:
    DC_SetLipSyncNameCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                             UT_String const& oldName, UT_String const& newName,
                             AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    DC_SetLipSyncNameCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                             AS_DopeSheetId const& sceneId, std::optional<DC_LipSyncState> const& restore);

    AS_CellIterator m_iterator;
    UT_String m_oldName;
    UT_String m_newName;
    // An inverse gives the cell back this lip-sync; none when the frame had no sound cell.
    bool m_isInverse = false;
    std::optional<DC_LipSyncState> m_restore;
};

class DC_SetLipSyncUserInfoCommand : public DC_Command
{
public:
    // Records the value and valid mark now at the current frame as the previous ones.
    DC_SetLipSyncUserInfoCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                                 int newValue, bool validate, AS_DopeSheetId const& sceneId);

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

    int GetPreviousValue() const { return m_previousValue; }
    bool GetPreviousValid() const { return m_previousValid; }

private:
    DC_SetLipSyncUserInfoCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                                 AS_DopeSheetId const& sceneId,
                                 std::optional<DC_LipSyncState> const& restore);

    AS_CellIterator m_iterator;
    int m_previousValue = 0;
    int m_newValue;
    bool m_previousValid = false;
    bool m_validate;
    // An inverse gives the cell back this lip-sync; none when the frame had no sound cell.
    bool m_isInverse = false;
    std::optional<DC_LipSyncState> m_restore;
};

// Computes the lip-sync of the sound at the current frame through the sink; its inverse, and every later undo
// and redo, gives back saved values and needs no sink.
class DC_RecomputeLipSyncCommand : public DC_Command
{
public:
    // Saves the lip-sync of the sound cell at the current frame.
    DC_RecomputeLipSyncCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                               AS_DopeSheetId const& sceneId, SE_SoundConverterProgressIntrf* sink);

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

    bool IsRecompute() const { return m_recompute; }

private:
    AS_CellIterator m_iterator;
    bool m_recompute = true;
    SE_SoundConverterProgressIntrf* m_sink; // not owned
    DC_LipSyncState m_saved;
    bool m_hasCell = false;
};
