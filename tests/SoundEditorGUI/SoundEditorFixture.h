#pragma once
// Real sound clips for the sound editor tests: WAV files written by libsndfile in a private temporary folder,
// imported as the editor imports them (the project's sound file manager, the registered buffer factory, the
// waveform summary), and a cell list that owns their buffers as the edit command does.

#include "AS_SoundLevel.h"
#include "GUT_ConfigGUI.h"
#include "ScopedTempRoot.h"

#include <QString>

#include <vector>

namespace sound_editor_test
{

class SoundFolder
{
public:
    SoundFolder();
    bool IsValid() const { return m_temp.IsValid(); }
    // A sine tone of the given length, 16-bit, written by libsndfile; empty path on failure.
    QString Tone(QString const& name, double seconds, int rate = 22050, int channels = 1,
                 double hertz = 440.0) const;

private:
    test_support::ScopedTempRoot m_temp;
    QString m_folder;
};

// The cells a sound level hands its editor, owning their buffers.
class CellList
{
public:
    CellList() = default;
    CellList(CellList const&) = delete;
    CellList& operator=(CellList const&) = delete;
    ~CellList();

    // A clip of the whole file placed on [start, start + its frames), with its waveform summary; false when
    // the file cannot be imported.
    bool Add(QString const& path, long startFrame, int frameRate);
    std::vector<AS_DopeSheetSoundCell>& Cells() { return m_cells; }

private:
    std::vector<AS_DopeSheetSoundCell> m_cells;
};

// Switches the reduced editor on while it lives.
class SimpleEditorMode
{
public:
    SimpleEditorMode();
    ~SimpleEditorMode();
    SimpleEditorMode(SimpleEditorMode const&) = delete;
    SimpleEditorMode& operator=(SimpleEditorMode const&) = delete;
};

} // namespace sound_editor_test
