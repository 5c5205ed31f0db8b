// The drawing import run: which importer each drawing file goes to, where the drawings land, and the one
// report of the whole run.
#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DopeSheetLevelType.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_CellCommands.h"
#include "DC_DrawingCommands.h"
#include "DC_LevelArrangeCommands.h"
#include "DC_LevelCreationCommands.h"
#include "DD_DropMode.h"
#include "GR_VectorDrawingObj.h"
#include "IM_DrawingFactoryImpl.h"
#include "IM_FrameworkImpl.h"
#include "IM_IllustratorAi.h"
#include "IM_MessageHandlerImpl.h"
#include "IM_PaletteManagerImpl.h"
#include "PL_FileSpec.h"
#include "SDK_Importers.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_Progress.h"
#include "UT_Translate.h"
#include "UT_UndoRedoManager.h"

#include <QString>

#include <algorithm>

namespace
{

// The report lists at most this many messages.
constexpr int kMessageBudget = 40;

UT_String Tr(char const* text)
{
    return UT_Translate(UT_String(text));
}

void MoveTo(AS_CellIterator& position, int frame, AS_COVisIdx const& index)
{
    position.SetSelection(frame, index, frame, index);
    position.SetCurrentPos(frame, index);
}

AS_DopeSheetId SceneIdOf(CAnimationSetObj* project)
{
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

// A PostScript or EPS file by its name: another program's PostScript, which only the Illustrator reader's
// own dialect of would be read.
bool IsPostScriptFile(PL_FileSpec const& file)
{
    QString const extension = file.GetExtension().ToQString().toLower();
    return extension == QStringLiteral("eps") || extension == QStringLiteral("ps") ||
           extension == QStringLiteral("epsf") || extension == QStringLiteral("epsi");
}

bool IsIllustratorFile(PL_FileSpec const& file)
{
    QString const extension = file.GetExtension().ToQString();
    return extension.compare(QStringLiteral("ai"), Qt::CaseInsensitive) == 0 ||
           extension.compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
}

} // namespace

void IM_DrawingFactoryImpl::InsertDrawingIntoCell(CAnimationSetObj* project, AS_CellIterator& position,
                                                  GR_VectorDrawingObj* drawing, UT_String const& label)
{
    std::unique_ptr<GR_VectorDrawingObj> owned(drawing);
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    CDopeSheetObj* scene = position.GetDopeSheet() ? position.GetDopeSheet()
                           : project               ? project->GetCurrentDopeSheet()
                                                   : nullptr;
    if (!undo || !scene || !owned)
        return;
    DD_DropMode mode(DD_DropMode::eInsert);
    mode.m_reverseMode = 0;
    DC_CreateCellsCommand create(project, true, 1, true, position, mode, scene->GetDopeSheetId(), true);
    if (!undo->ExecuteCommand(&create, label))
        return;
    AS_DopeSheetDrawingObj* cell = position.GetDrawing();
    if (!cell)
        return;
    cell->DeleteDrawing();
    cell->SetDrawingObj(owned.release());
    undo->AddUndo(new DC_RemoveDrawingCommand(project, true, position, SceneIdOf(project)), label);
}

bool IM_DrawingFactoryImpl::AddVectorLevel(CAnimationSetObj* project, AS_CellIterator& position,
                                           UT_String const& name, bool first)
{
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    if (!undo)
        return false;
    int const frame = position.GetCurrentFrame();
    AS_COVisIdx at = position.GetCurrentPos().m_idx;
    if (AS_GlobalCellIteratorObservable.IsEmptySelection())
        at.m_index = 0;
    DC_CreateLevelCommand create(project, true, 1, name,
                                 AS_DopeSheetLevelType(AS_DopeSheetLevelType::eVectorDrawing), false, at, 1,
                                 SceneIdOf(project), first);
    undo->ExecuteCommand(&create, Tr("Illustrator Import"));
    MoveTo(position, frame, AS_GlobalCellIteratorObservable.GetCurrentPos().m_idx);
    return true;
}

void IM_DrawingFactoryImpl::InsertDrawings(CAnimationSetObj* project, AS_CellIterator& position,
                                           std::vector<PageList>& pages)
{
    AS_DopeSheetLevelObj* level = position.GetCurrentLevelPtr();
    UT_String const base = level ? level->GetLevelName() : UT_String();
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    // The whole drawing of each page: its first entry flagged as a whole page.
    std::vector<GR_VectorDrawingObj*> wholes;
    for (PageList& page : pages)
    {
        GR_VectorDrawingObj* whole = nullptr;
        for (auto const& entry : page)
            if (entry.first.wholeDrawing)
            {
                whole = entry.second;
                break;
            }
        wholes.push_back(whole);
    }
    int const frame = position.GetCurrentFrame();
    AS_COVisIdx const index = position.GetCurrentPos().m_idx;
    AS_CellIterator copy(position);
    for (GR_VectorDrawingObj* whole : wholes)
    {
        if (whole)
            InsertDrawingIntoCell(project, copy, whole);
        MoveTo(copy, copy.GetCurrentFrame() + 1, copy.GetCurrentPos().m_idx);
    }
    MoveTo(copy, frame, index);
    bool used = false;
    bool const manyPages = pages.size() > 1;
    for (std::size_t i = 0; i < pages.size(); ++i)
    {
        PageList& page = pages[i];
        int k = 0;
        for (auto entry = page.rbegin(); entry != page.rend(); ++entry, ++k)
        {
            if (entry->first.wholeDrawing || !entry->second)
                continue;
            UT_String name = base;
            if (manyPages)
                name = UT_FormatMessage("%S (p.%d", name, static_cast<int>(i) + 1);
            if (page.size() > 1)
                name = UT_FormatMessage(manyPages ? "%S-%d)" : "%S (%d)", name, k + 1);
            else if (manyPages)
                name += UT_String(")");
            if (scene)
                name = scene->UniqLevelName(name);
            if (!used)
            {
                AS_DopeSheetLevelObj* current = copy.GetCurrentLevelPtr();
                if (current && undo)
                {
                    DC_RenameLevelCommand rename(project, false, current->GetLevelId(), name,
                                                 SceneIdOf(project));
                    undo->ExecuteCommand(&rename, UT_String("Rename"));
                }
            }
            else
                AddVectorLevel(project, copy, name, i == 0 && k == 0);
            InsertDrawingIntoCell(project, copy, entry->second);
            entry->second = nullptr;
            used = true;
        }
        MoveTo(copy, copy.GetCurrentFrame() + 1, copy.GetCurrentPos().m_idx);
    }
    MoveTo(position, copy.GetCurrentFrame(), position.GetCurrentPos().m_idx);
    // The cells took the drawings placed; what no cell shows goes now, and the lists are emptied.
    for (std::size_t i = 0; i < pages.size(); ++i)
        for (auto& entry : pages[i])
            if (entry.second != wholes[i])
                delete entry.second;
    pages.clear();
}

bool IM_DrawingFactoryImpl::ImportDrawingsFromList(AS_CellIterator const& position,
                                                   std::vector<PL_FileSpec> const& files,
                                                   CAnimationSetObj* project, UT_String& report,
                                                   bool keepLayers, UT_Progress* progress)
{
    std::vector<PL_FileSpec> illustrator;
    std::vector<PL_FileSpec> others;
    for (PL_FileSpec const& file : files)
        (IsIllustratorFile(file) ? illustrator : others).push_back(file);
    AS_CellIterator at(position);
    int successes = 0;
    int messageCount = 0;
    bool everythingShown = true;
    UT_String gathered;
    UT_String collected;
    if (!illustrator.empty())
    {
        IM_IllustratorAi importer(at, illustrator, project);
        if (importer.IsReady())
        {
            Import_MessageHandler handler;
            {
                UT_MsgHandlerSetter setter(&handler);
                successes += importer.Import(false, progress, keepLayers);
            }
            handler.GetMessages(collected, messageCount);
            at = importer.GetPosition();
        }
    }
    IM_FrameworkImpl* framework = IM_FrameworkImpl::GetInstance();
    IM_MessageHandlerImpl* messages = framework->GetMessageHandlerImpl();
    {
        UT_String features;
        int featureCount = 0;
        if (messages)
            messages->GetReport(features, featureCount);
        if ((!features.empty() || !collected.empty()) && messageCount < kMessageBudget)
        {
            if (!features.empty())
                gathered += Tr("PDF and Illustrator files reported the following messages:\n");
            gathered += features + collected;
            messageCount += featureCount;
        }
        everythingShown = messageCount < kMessageBudget;
        if (messages)
            messages->Reset();
    }
    std::vector<PL_FileSpec> unsupported;
    for (PL_FileSpec const& file : others)
    {
        if (progress && progress->Cancelled())
            break;
        SDK_DrawingImporter* importer = framework->GetDrawingImporterFor(file);
        if (!importer)
        {
            unsupported.push_back(file);
            continue;
        }
        IM_CancellationAdapter adapter(importer, progress);
        framework->SetCurrentProject(project);
        auto factory = std::make_unique<IM_DrawingFactoryImpl>(keepLayers, progress);
        SDK_FileSpec spec;
        if (IM_MakeFileSpec(file.GetFilePath(), spec) && importer->Import(spec, *factory) >= 0)
            ++successes;
        UT_String fileReport;
        int fileCount = 0;
        if (messages)
            messages->GetReport(fileReport, fileCount);
        everythingShown = messageCount < kMessageBudget;
        if (!fileReport.empty() && everythingShown)
        {
            gathered += file.GetFilePath() + UT_String(":\n") + fileReport;
            messageCount += fileCount;
        }
        if (messages)
            messages->Reset();
        if (!factory->GetPageLists().empty())
        {
            InsertDrawings(project, at, factory->GetPageLists());
        }
        if (IM_PaletteManagerImpl* palettes = framework->GetPaletteManagerImpl())
            palettes->ResetUndoRedo();
    }
    if (!gathered.empty())
        report += gathered;
    if (!unsupported.empty())
    {
        int const room = std::max(0, kMessageBudget - messageCount);
        std::size_t const n = std::min(unsupported.size(), static_cast<std::size_t>(room));
        everythingShown = n >= unsupported.size();
        report += UT_String("\n");
        for (std::size_t i = 0; i < n; ++i)
            report +=
                UT_FormatMessage(IsPostScriptFile(unsupported[i])
                                     ? Tr("The file %S is of an unsupported file format: PostScript and "
                                          "EPS files are not read. Only the PostScript that Adobe "
                                          "Illustrator or FreeHand saves as an Illustrator file (.ai) "
                                          "can be imported.\n[E1213]")
                                     : Tr("The file %S is of an unsupported file format.\n[E1213]"),
                                 unsupported[i].GetFilePath()) +
                UT_String("\n");
    }
    if (!everythingShown)
        report += UT_String("...");
    return successes != 0;
}
