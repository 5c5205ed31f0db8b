#include "AS_CellIteratorObservable.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "DS_DopeSheetViewImpl.h"
#include "GUT_ProgressWnd.h"
#include "PR_UserColorSettings.h"
#include "SE_EditSoundLevelCmd.h"
#include "SE_SoundLevelEditorDlg.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>
#include <QMainWindow>

void DS_DopeSheetViewImpl::EditSound()
{
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    if (!project || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    auto* const sound = dynamic_cast<AS_SoundLevel*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
    if (!sound)
        return;
    QWidget* const parent = m_window ? m_window->MainWindow() : nullptr;
    SE_EditSoundLevelCmd command(project, AS_GlobalCellIteratorObservable);
    // Sounds whose waveform is not known yet are summarised before the editor can draw them; the progress
    // window of that goes with it, not staying on behind the editor.
    bool prepared = false;
    {
        GUT_ProgressWnd progress(parent, "EditSoundProgress", true);
        command.setProgressWnd(&progress);
        prepared = command.PrepareEdit();
        command.setProgressWnd(nullptr);
    }
    if (!prepared)
        return;
    unsigned long colour = 0;
    if (PR_UserColorSettings* const settings = project->GetTimelineSettings())
    {
        PR_UserColorSettings::ColumnSettings const column =
            settings->GetSettingForLevelObj({sound->GetLevelId(), sound->GetLevelType()});
        colour = column.red | (static_cast<unsigned long>(column.green) << 8) |
                 (static_cast<unsigned long>(column.blue) << 16);
    }
    SE_SoundLevelEditorDlg editor(parent);
    editor.SetPars(&command.GetCells(), command.GetStreamed(), AS_SoundLevel::GetFrameRate(), colour);
    if (editor.Exec() != 1)
        return;
    project->GetUndoRedoManager()->ExecuteCommand(
        &command, UT_String(QCoreApplication::translate("DS_DopeSheetViewImpl", "Edit Sound Element")));
}
