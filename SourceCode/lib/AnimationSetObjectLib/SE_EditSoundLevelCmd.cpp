#include "SE_EditSoundLevelCmd.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundPlayerManagerAbstract.h"
#include "UT_Progress.h"
#include <QCoreApplication>

namespace
{
constexpr int kTimingChanged = 25;
}

SE_EditSoundLevelCmd::SE_EditSoundLevelCmd(CAnimationSetObj* project, AS_CellIterator const& it)
    : m_project(project), m_iterator(it)
{
}

SE_EditSoundLevelCmd::SE_EditSoundLevelCmd(CAnimationSetObj* project, AS_CellIterator const& it,
                                           std::vector<AS_DopeSheetSoundCell> const& cells, bool streamed)
    : m_project(project), m_iterator(it), m_soundCells(cells), m_streamed(streamed)
{
}

SE_EditSoundLevelCmd::~SE_EditSoundLevelCmd()
{
    for (AS_DopeSheetSoundCell& cell : m_soundCells)
        delete cell.GetSoundBuffer();
}

AS_SoundLevel* SE_EditSoundLevelCmd::GetSoundLevel() const
{
    return dynamic_cast<AS_SoundLevel*>(m_iterator.GetCurrentLevelPtr());
}

bool SE_EditSoundLevelCmd::PrepareEdit()
{
    if (SE_SoundPlayerManagerAbstract::m_impl)
        SE_SoundPlayerManagerAbstract::m_impl->PlayerStopAll();
    AS_SoundLevel* level = GetSoundLevel();
    if (!level)
        return false;
    for (AS_DopeSheetSoundCell& cell : m_soundCells)
        delete cell.GetSoundBuffer();
    level->GetSoundCellList(m_soundCells);
    m_streamed = level->IsStreamed();
    bool allDisplayable = true;
    for (AS_DopeSheetSoundCell const& cell : m_soundCells)
        if (SE_SoundBufferIntrf* buffer = cell.GetSoundBuffer())
        {
            buffer->ComputeFormat();
            if (!buffer->IsDisplayable())
            {
                allDisplayable = false;
                break;
            }
        }
    if (!allDisplayable)
    {
        UT_Progress* progress = getProgressWnd();
        if (progress)
        {
            progress->setCaption(UT_String(QCoreApplication::translate("SE_EditSoundLevelCmd", "Progress")));
            progress->SetRange(0, static_cast<unsigned>(m_soundCells.size() - 1), 1);
            progress->Show();
        }
        for (AS_DopeSheetSoundCell const& cell : m_soundCells)
            if (SE_SoundBufferIntrf* buffer = cell.GetSoundBuffer(); buffer && !buffer->IsDisplayable())
                buffer->ComputeWaveForm(progress);
        if (progress)
            progress->Hide();
    }
    return true;
}

UT_Command* SE_EditSoundLevelCmd::Execute()
{
    AS_SoundLevel* level = GetSoundLevel();
    if (!level)
        return nullptr;
    std::vector<AS_DopeSheetSoundCell> previous;
    level->GetSoundCellList(previous);
    auto* inverse = new SE_EditSoundLevelCmd(m_project, m_iterator, previous, level->IsStreamed());
    level->SetSoundCellList(m_soundCells);
    level->SetStreamed(m_streamed);
    m_soundCells.clear();
    if (m_project && m_project->GetDopeSheetNotifProxy())
        m_project->GetDopeSheetNotifProxy()->NotifyTiming(nullptr, kTimingChanged, m_iterator);
    return inverse;
}

int SE_EditSoundLevelCmd::GetSize()
{
    int size = 0;
    for (AS_DopeSheetSoundCell const& cell : m_soundCells)
        size += cell.GetSize();
    return size;
}
