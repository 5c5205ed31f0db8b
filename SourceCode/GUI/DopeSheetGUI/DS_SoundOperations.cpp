// The controller's operations on sounds and lip-sync: placing sounds from files or from the sounds already
// loaded, removing them, showing, recomputing and setting lip-sync, and writing the mouths into a drawing
// element.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_AbstractFileImporter.h"
#include "DC_LabelCommands.h"
#include "DC_LevelCreationCommands.h"
#include "DC_SoundCommands.h"
#include "DS_DopeSheetViewImpl.h"
#include "DS_ImportServices.h"
#include "GUT_ProgressWnd.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundConverterProgressIntrf.h"
#include "UT_ComplexCommand.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>

#include <algorithm>
#include <memory>

namespace
{

CAnimationSetObj* Project()
{
    return CAnimationSetObj::s_pAS;
}

UT_String Label(char const* text)
{
    return UT_String(QCoreApplication::translate("DS_DopeSheetViewImpl", text));
}

void Run(UT_Command& command, UT_String const& label)
{
    Project()->GetUndoRedoManager()->ExecuteCommand(&command, label);
}

AS_SoundLevel* CurrentSound()
{
    return AS_GlobalCellIteratorObservable.GetDopeSheet()
               ? dynamic_cast<AS_SoundLevel*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr())
               : nullptr;
}

// Passes a lip-sync computation's progress on to the window that shows it and remembers whether the user
// cancelled it there.
class CancelWatch : public SE_SoundConverterProgressIntrf
{
public:
    explicit CancelWatch(SE_SoundConverterProgressIntrf* shown) : m_shown(shown) {}

    void Show() override
    {
        if (m_shown)
            m_shown->Show();
    }
    void Hide() override
    {
        if (m_shown)
            m_shown->Hide();
    }
    void SetBuffNumber(int count) override
    {
        if (m_shown)
            m_shown->SetBuffNumber(count);
    }
    void SetMax(int max) override
    {
        if (m_shown)
            m_shown->SetMax(max);
    }
    bool StepTo(int position) override
    {
        if (m_shown && !m_shown->StepTo(position))
            m_cancelled = true;
        return !m_cancelled;
    }

    bool Cancelled() const { return m_cancelled; }

private:
    SE_SoundConverterProgressIntrf* m_shown;
    bool m_cancelled = false;
};

// Runs a command that computes lip-sync under the watch. A computation the user cancelled leaves the cell it
// was working on cleared: its own inverse gives the cell back, and the run is no step of the undo list.
void RunLipSync(UT_Command& command, CancelWatch const& watch, UT_String const& label)
{
    std::unique_ptr<UT_Command> inverse(command.Execute());
    if (watch.Cancelled())
    {
        if (inverse)
            std::unique_ptr<UT_Command> const redo(inverse->Execute());
        return;
    }
    if (inverse)
        Project()->GetUndoRedoManager()->AddUndo(inverse.release(), label);
}

QWidget* MainWindow()
{
    for (QWidget* const top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && top->objectName() != QLatin1String("DopeSheetView"))
            return top;
    return nullptr;
}

} // namespace

// A newly placed sound is drawn as a waveform at once while the sheet shows them.
static void RefreshWaveform(bool shown, AS_SoundLevel* sound, QWidget* parent)
{
    if (!shown || !sound)
        return;
    SE_SoundBufferIntrf* const buffer = sound->GetBufferAt(AS_GlobalCellIteratorObservable.GetCurrentFrame());
    if (!buffer)
        return;
    GUT_ProgressWnd progress(parent, "WaveformProgress", true);
    progress.setCaption(Label("Computing waveform..."));
    buffer->ComputeWaveForm(&progress);
    progress.Hide();
}

void DS_DopeSheetViewImpl::DopeSheetImportSound()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!Project() || !scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    AS_SoundLevel* sound = CurrentSound();
    DS_ImportServices& services = DS_ImportServices::GetInstance();
    if (!services.InitializeMultimedia())
        return;
    UT_String filter;
    services.SoundImportFilter(filter);
    std::vector<PL_FileSpec> const files = services.ChooseFiles(false, PL_FileSpec::kUserMusicFolder, filter,
                                                                MainWindow(), "SoundImport", UT_String());
    DC_AbstractFileImporter* const importer = DC_AbstractFileImporter::_instance;
    if (files.empty() || !importer)
        return;
    auto command = std::make_unique<UT_ComplexCommand>();
    // Outside a sound element the sound comes into one of its own, named after the file, at the frame that
    // was current; the element leaves again with the import's undo, or at once when nothing came in.
    std::unique_ptr<UT_Command> madeElement;
    AS_CellIterator const saved(AS_GlobalCellIteratorObservable);
    if (!sound)
    {
        int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
        UT_String const name = scene->UniqLevelName(files.front().GetName(false));
        AS_COVisIdx const front(AS_COVisIdx::eAllGroup, 0);
        DC_CreateLevelCommand create(Project(), true, 1, name, AS_DopeSheetLevelType::eSound, false, front, 1,
                                     scene->GetDopeSheetId(), true);
        madeElement.reset(create.Execute());
        AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
        AS_SoundLevel* made = nullptr;
        for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
            if (!entry.IsDeleted() && entry.GetLevel()->GetLevelName() == name)
                made = dynamic_cast<AS_SoundLevel*>(entry.GetLevel());
        if (!madeElement || !made || !order)
            return;
        AS_COVisIdx const column =
            order->GetVisIdxFromLevelId(AS_COVisIdx::eExposureGroup, made->GetLevelId());
        AS_GlobalCellIteratorObservable.SetCurrentPos(std::max(frame, 0), column);
        AS_GlobalCellIteratorObservable.SetSelectionToCurrentPos();
        sound = made;
    }
    bool imported = false;
    {
        GUT_ProgressWnd progress(MainWindow(), "ImportProgress", true);
        imported =
            importer->ImportSoundFile(files, AS_GlobalCellIteratorObservable, command.get(), true, &progress);
        progress.Hide();
    }
    if (imported)
    {
        // The group is undone from its last command: the sounds go first, then their element.
        if (madeElement)
        {
            auto withElement = std::make_unique<UT_ComplexCommand>();
            withElement->AddCommand(madeElement.release());
            withElement->AddCommand(command.release());
            command = std::move(withElement);
        }
        Project()->GetUndoRedoManager()->AddUndo(std::move(command), Label("Insert Files"));
    }
    else if (madeElement)
    {
        std::unique_ptr<UT_Command>(madeElement->Execute());
        sound = nullptr;
        AS_GlobalCellIteratorObservable.CopySelection(saved);
        AS_GlobalCellIteratorObservable.SetCurrentPos(saved.GetCurrentFrame(),
                                                      saved.GetCurrentLevelIdx(AS_COVisIdx::eExposureGroup));
    }
    AS_GlobalCellIteratorObservable.UpdateAllObserver(
        nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    importer->ShowError(Label("Following errors occurred during insertion:"));
    if (sound)
        RefreshWaveform(m_showThumbnails, sound, DialogParent());
}

void DS_DopeSheetViewImpl::ImportSound(UT_String const& name)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    AS_SoundLevel* const sound = CurrentSound();
    if (!scene || !sound)
        return;
    SE_SoundBufferIntrf* const buffer = SE_SoundBufferFactoryAbstract::GetSoundBuffer(name);
    UT_SharedPtr<SE_SoundData> const data = buffer ? buffer->GetSoundData() : UT_SharedPtr<SE_SoundData>();
    if (!data)
        return;
    DC_ImportSoundCommand command(Project(), true, AS_GlobalCellIteratorObservable,
                                  AS_GlobalCellIteratorObservable.GetCurrentFrame(), *data, nullptr,
                                  scene->GetDopeSheetId());
    if (UT_Command* const inverse = command.Execute())
        Project()->GetUndoRedoManager()->AddUndo(inverse, Label("Import Sound"));
    RefreshWaveform(m_showThumbnails, sound, DialogParent());
}

void DS_DopeSheetViewImpl::RemoveSound()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !CurrentSound())
        return;
    DC_RemoveSoundCommand command(Project(), true, AS_GlobalCellIteratorObservable,
                                  AS_GlobalCellIteratorObservable.GetCurrentFrame(), scene->GetDopeSheetId());
    Run(command, Label("Remove Sound"));
}

void DS_DopeSheetViewImpl::ActiveLipSync()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    AS_SoundLevel* const sound = CurrentSound();
    if (!scene || !sound)
        return;
    if (sound->InLipSyncMode(AS_GlobalCellIteratorObservable.GetCurrentFrame()))
    {
        DC_ShowHideLipSyncCommand command(Project(), true, AS_GlobalCellIteratorObservable, nullptr,
                                          scene->GetDopeSheetId());
        Run(command, Label("Hide Lip-Sync"));
        return;
    }
    std::unique_ptr<SE_SoundConverterProgressIntrf> const progress =
        m_dialogs->LipSyncProgress(DialogParent());
    CancelWatch watch(progress.get());
    DC_ShowHideLipSyncCommand command(Project(), true, AS_GlobalCellIteratorObservable, &watch,
                                      scene->GetDopeSheetId());
    RunLipSync(command, watch, Label("Show Lip-Sync"));
}

void DS_DopeSheetViewImpl::RecomputeLipSync()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !CurrentSound())
        return;
    std::unique_ptr<SE_SoundConverterProgressIntrf> const progress =
        m_dialogs->LipSyncProgress(DialogParent());
    CancelWatch watch(progress.get());
    DC_RecomputeLipSyncCommand command(Project(), true, AS_GlobalCellIteratorObservable,
                                       scene->GetDopeSheetId(), &watch);
    RunLipSync(command, watch, Label("Recompute Lip-Sync"));
}

void DS_DopeSheetViewImpl::SetUserLipSync(int mouth)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !CurrentSound())
        return;
    DC_SetLipSyncUserInfoCommand command(Project(), true, AS_GlobalCellIteratorObservable, mouth, false,
                                         scene->GetDopeSheetId());
    if (command.GetPreviousValue() != mouth)
        Run(command, Label("Rename Cell"));
}

void DS_DopeSheetViewImpl::ApplyLipSyncMapping()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    AS_SoundLevel* const sound = CurrentSound();
    if (!scene || !sound)
        return;
    std::vector<AS_DrawingLevelObj*> levels;
    AS_CellIterator walk(AS_GlobalCellIteratorObservable);
    if (walk.BeginVisibleFullIteration(true))
        do
            if (auto* const drawing = dynamic_cast<AS_DrawingLevelObj*>(walk.GetCurrentLevelPtr()))
                levels.push_back(drawing);
        while (walk.NextLevel());
    if (levels.empty())
    {
        UT_WarningMessage(Label("No drawing element to apply lipsync to.\n[E1068]"));
        return;
    }
    std::vector<UT_String> destinations;
    for (AS_DrawingLevelObj* const level : levels)
        destinations.push_back(level->GetDecoratedLevelName());
    int chosen = 0;
    std::vector<UT_String> mouths;
    if (!m_dialogs->AskLipSyncMapping(DialogParent(), sound->GetLevelName(), destinations, chosen, mouths))
        return;
    if (chosen < 0 || chosen >= static_cast<int>(levels.size()) || mouths.empty())
        return;
    DC_ApplyLipsync::Mapping frames;
    for (int frame = 0; frame <= sound->LastFrame(); ++frame)
    {
        // Shapes are numbered from 1; a frame without one, or with a number past the names, rests (X).
        int const shape = sound->GetLipSyncInfo(frame) - 1;
        bool const named = shape >= 0 && shape < static_cast<int>(mouths.size());
        frames.emplace_back(true, named ? mouths[static_cast<std::size_t>(shape)] : mouths.back());
    }
    // The dialog ran the event loop: the chosen level is found again by walking the sheet.
    AS_CellIterator target(AS_GlobalCellIteratorObservable);
    bool found = false;
    if (target.BeginVisibleFullIteration(true))
        do
            found = target.GetCurrentLevelPtr() == levels[static_cast<std::size_t>(chosen)];
        while (!found && target.NextLevel());
    if (!found)
        return;
    DC_ApplyLipsync command(Project(), true, target, frames, scene->GetDopeSheetId());
    Run(command, Label("Modify Lip-Sync Mapping..."));
}
