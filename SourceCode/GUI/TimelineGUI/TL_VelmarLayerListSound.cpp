// A sound row's edits from the timeline: the sound element editor, a take recorded over a silent movie of
// the animation, whether the sound tracks draw their waveforms, and whether its lip-sync can be mapped.

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "GUT_ProgressWnd.h"
#include "SE_EditSoundLevelCmd.h"
#include "SE_MediaSoundServices.h"
#include "SE_SimpleSoundLevelEditorDlg.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundLevelEditorDlg.h"
#include "SE_SoundRecordDlg.h"
#include "TL_ApplicationInterface.h"
#include "TL_Layer.h"
#include "TL_VelmarLayerList.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>

TL_ApplicationInterface* TL_ApplicationInterface::s_application = nullptr;

TL_ApplicationInterface::~TL_ApplicationInterface() = default;

namespace
{
// The movie a recording plays goes when the recording is over, however it ends.
class TemporaryMovie
{
public:
    explicit TemporaryMovie(PL_FileSpec file) : m_file(std::move(file)) {}
    ~TemporaryMovie()
    {
        if (m_file.IsValid())
            m_file.Delete();
    }
    TemporaryMovie(TemporaryMovie const&) = delete;
    TemporaryMovie& operator=(TemporaryMovie const&) = delete;
    PL_FileSpec const& File() const { return m_file; }

private:
    PL_FileSpec m_file;
};

// The four-character code of the movie kind the recording dialog plays.
constexpr unsigned kPreviewMovieType = ('V' << 24) | ('f' << 16) | ('W' << 8) | ' ';
} // namespace

bool TL_VelmarLayerList::PrepareSoundEdit(SE_EditSoundLevelCmd& command, SE_SoundLevelEditorDlg& editor)
{
    GUT_ProgressWnd progress(QApplication::activeWindow(), "EditSoundProgress", true);
    command.setProgressWnd(&progress);
    bool const prepared = command.PrepareEdit();
    command.setProgressWnd(nullptr);
    if (!prepared)
        return false;
    TL_Layer const* layer = GetInternalLayer(FirstSelectedIndex());
    editor.SetPars(&command.GetCells(), command.GetStreamed(), AS_SoundLevel::GetFrameRate(),
                   layer != nullptr ? layer->GetTrack().GetBarColor() : 0);
    return true;
}

void TL_VelmarLayerList::EditSelection()
{
    if (EditedScene() == nullptr ||
        dynamic_cast<AS_SoundLevel*>(m_cellIterator->GetCurrentLevelPtr()) == nullptr)
        return;
    SE_EditSoundLevelCmd command(m_set, *m_cellIterator);
    SE_SoundLevelEditorDlg editor(QApplication::activeWindow());
    if (!PrepareSoundEdit(command, editor) || editor.Exec() != 1)
        return;
    Execute(command, UT_String(tr("Edit Sound Element")));
}

void TL_VelmarLayerList::RecordSound()
{
    TL_ApplicationInterface* application = TL_ApplicationInterface::Get();
    if (EditedScene() == nullptr || application == nullptr ||
        dynamic_cast<AS_SoundLevel*>(m_cellIterator->GetCurrentLevelPtr()) == nullptr)
        return;
    TemporaryMovie const movie(application->ExportTemporaryMovie(kPreviewMovieType, UT_String("avi")));
    if (!movie.File().IsValid())
        return;
    SE_EditSoundLevelCmd command(m_set, *m_cellIterator);
    SE_SimpleSoundLevelEditorDlg editor(QApplication::activeWindow());
    if (!PrepareSoundEdit(command, editor))
        return;
    SE_SoundRecorderIntrf* recorder =
        SE_MediaSoundServices::m_impl != nullptr ? SE_MediaSoundServices::m_impl->GetRecorder() : nullptr;
    SE_SoundRecordDlg dialog(QApplication::activeWindow(), recorder, &editor, movie.File());
    if (dialog.Exec() == 1)
        Execute(command, UT_String(tr("Record Sound")));
}

void TL_VelmarLayerList::ShowSoundWaveform()
{
    m_showSoundWaveforms.SetChecked(!m_showSoundWaveforms.IsChecked());
    if (m_showSoundWaveforms.IsChecked())
        RecomputeWaveforms();
    NotifyListeners(0);
}

void TL_VelmarLayerList::RecomputeWaveforms()
{
    GUT_ProgressWnd progress(nullptr, "Progress", true);
    progress.setWindowTitle(tr("Progress"));
    SE_SoundBufferFactoryAbstract::ComputeAllWaveForm(&progress);
}

bool TL_VelmarLayerList::IsModifyLipSyncPossible() const
{
    AS_CompositionOrder* order = Order();
    if (!IsEditSelectionPossible() || order == nullptr)
        return false;
    int const index = m_selection.GetLayerAt(0);
    if (index < 0 || index >= order->GetSize())
        return false;
    auto const* sound =
        dynamic_cast<AS_SoundLevel const*>(order->GetLevelPtr(static_cast<unsigned int>(index)));
    // The exposure sheet's mapping reads the global cell iterator's current sound: it must be this one.
    if (sound == nullptr || AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() != sound)
        return false;
    for (AS_DopeSheetSoundCell const& cell : sound->GetSoundCells())
        if (cell.LipSyncInfoExist())
            return true;
    return false;
}
