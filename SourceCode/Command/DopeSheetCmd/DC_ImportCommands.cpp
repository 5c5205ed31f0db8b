#include "DC_ImportCommands.h"

#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_EffectLevel.h"
#include "BM_PixelMap.h"
#include "BM_UncompressedBitmap.h"
#include "BM_Util.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_AbstractFileImporter.h"
#include "DC_CellCommands.h"
#include "DC_DrawingCommands.h"
#include "DC_DrawingSelection.h"
#include "DC_LevelCommands.h"
#include "DC_SceneLookup.h"
#include "DopeSheetCmdLogging.h"
#include "GR_BitmapDrawingObj.h"
#include "UT_ComplexCommand.h"
#include "UT_Progress.h"
#include "UT_UndoRedoManager.h"

DC_AbstractFileImporter* DC_AbstractFileImporter::_instance = nullptr;

DC_AbstractFileImporter::~DC_AbstractFileImporter() = default;

UT_TWAINListener::~UT_TWAINListener() = default;

// --- one image ---

DC_ImportImageCommand::DC_ImportImageCommand(CAnimationSetObj* project, bool notify,
                                             AS_CellIterator const& iterator, PL_FileSpec const& file,
                                             DD_DropMode dropMode, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_file(file), m_iterator(iterator),
      m_dropMode(std::move(dropMode))
{
}

DC_ImportImageCommand::DC_ImportImageCommand(CAnimationSetObj* project, bool notify,
                                             AS_CellIterator const& iterator, BM_ZVTBitmap* bitmap,
                                             DD_DropMode dropMode, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId), m_bitmap(bitmap), m_iterator(iterator),
      m_dropMode(std::move(dropMode))
{
}

DC_ImportImageCommand::~DC_ImportImageCommand() = default;

UT_Command* DC_ImportImageCommand::Execute()
{
    std::unique_ptr<BM_ZVTBitmap> bitmap = std::move(m_bitmap);
    if (!bitmap)
    {
        if (!m_file.IsValid())
            return nullptr;
        bitmap = std::make_unique<BM_ZVTBitmap>();
        if (!bitmap->Load(m_file, false, false, UT_String()))
            return nullptr;
    }
    auto* level = dynamic_cast<AS_BitmapLevelObj*>(m_iterator.GetCurrentLevelPtr());
    // Only a bitmap level takes an image: elsewhere nothing is inserted and nothing is to be undone.
    if (!level)
        return nullptr;
    int const frame = m_iterator.GetCurrentFrame();
    if (frame < 0)
        return nullptr;
    DC_DrawingSelection drawings;
    AS_CellIterator cell(m_iterator);
    cell.SetSelectionToCurrentPos();
    DC_LevelLengths const lengths = DC_DrawingLevelLengths(cell);
    level->CreateCells(frame, true, 1);
    DopeSheetDrawingId const drawingId = level->CreateDrawing();
    drawings.AddDrawing(m_iterator, drawingId);
    level->SetCellDrawingId(drawingId, frame, 1);
    if (AS_DopeSheetDrawingObj* drawing = level->GetDrawing(drawingId))
    {
        drawing->DeleteDrawing();
        drawing->SetDrawingObj(new GR_BitmapDrawingObj(bitmap.release()));
    }
    if (CDopeSheetObj* scene = m_iterator.GetDopeSheet())
        scene->InvalidateFrameRange();
    AS_GlobalCellIteratorObservable.SetCurrentPos(frame, m_iterator.GetCurrentPos().m_idx);
    AS_GlobalCellIteratorObservable.SetSelectionToCurrentPos();
    AS_CellIteratorObserverData const moved(AS_CellIteratorObserverData::ePositionMoved);
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, moved);
    NotifyTiming(m_iterator);

    DD_DropMode reverse;
    m_dropMode.Reverse(reverse);
    // The image always went into a new cell, whatever write mode the caller's drop mode names: its undo
    // always takes that cell out and closes the gap, or the later cells would stay one frame down.
    reverse.m_reverseMode = 0;
    return DC_CreateRemoveCellsAndDrawingsCommand(GetProject(), true, cell, reverse, drawings, GetSceneId(),
                                                  lengths);
}

void DC_ImportImageCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}

// --- scans ---

DC_TWAINAcquireImageCommandCreator::DC_TWAINAcquireImageCommandCreator(CAnimationSetObj* project, bool notify,
                                                                       AS_CellIterator* iterator,
                                                                       DD_DropMode const& dropMode,
                                                                       AS_DopeSheetId const& sceneId)
    : m_project(project), m_notify(notify), m_iterator(iterator), m_dropMode(dropMode), m_sceneId(sceneId)
{
}

DC_TWAINAcquireImageCommandCreator::~DC_TWAINAcquireImageCommandCreator()
{
    // A scan that never started (no scanner, or cancelled before the first page) gave nothing.
    RevertLeading();
}

void DC_TWAINAcquireImageCommandCreator::SetLeadingInverse(std::unique_ptr<UT_Command> inverse)
{
    m_leading = std::move(inverse);
}

void DC_TWAINAcquireImageCommandCreator::RevertLeading()
{
    if (!m_leading)
        return;
    m_leading->RestoreContext();
    std::unique_ptr<UT_Command> const redo(m_leading->Execute());
    m_leading.reset();
}

void DC_TWAINAcquireImageCommandCreator::Start()
{
    UT_UndoRedoManager* undo = m_project ? m_project->GetUndoRedoManager() : nullptr;
    if (!undo)
        return;
    m_started = true;
    undo->OpenUndoMark();
    if (m_leading)
        undo->AddUndo(m_leading.release(), DC_Label("Import Image"));
}

void DC_TWAINAcquireImageCommandCreator::AddImage(BM_UncompressedBitmap* bitmap)
{
    qCDebug(lcDopeSheetCmd) << "DC_TWAINAcquireImageCommandCreator::AddImage";
    std::unique_ptr<BM_Bitmap> image(bitmap);
    if (!image || !m_iterator || !m_project)
        return;
    if (image->GetDepth() != 24)
    {
        qCDebug(lcDopeSheetCmd) << "DC_TWAINAcquireImageCommandCreator::AddImage---convert to 24";
        auto converted = std::make_unique<BM_PixelMap<BM_PixelRgb24>>(image->GetWidth(), image->GetHeight());
        if (!BM_Util::Convert(*converted, *image))
            return;
        image = std::move(converted);
    }
    qCDebug(lcDopeSheetCmd) << "DC_TWAINAcquireImageCommandCreator::AddImage --- Import image";
    DC_ImportImageCommand command(m_project, m_notify, *m_iterator, new BM_ZVTBitmap(image.release()),
                                  m_dropMode, m_sceneId);
    if (UT_Command* inverse = command.Execute())
    {
        m_anyImage = true;
        m_project->GetUndoRedoManager()->AddUndo(inverse, DC_Label("Import Image"));
        m_iterator->NextFrameUnbounded();
    }
    qCDebug(lcDopeSheetCmd) << "DC_TWAINAcquireImageCommandCreator::AddImage --- end";
}

void DC_TWAINAcquireImageCommandCreator::End()
{
    UT_UndoRedoManager* undo = m_project ? m_project->GetUndoRedoManager() : nullptr;
    if (!undo)
        return;
    if (!m_started)
        return;
    m_started = false;
    if (m_anyImage)
        undo->CloseUndoMark(DC_Label("Import Image"), nullptr);
    else
        // Nothing came: what the mark gathered (the element made for the images) is taken back.
        undo->RevertUndoMark();
}

// --- files ---

namespace
{
// At most 16 characters of the name, never half of a character stored as two units.
UT_String LevelNameOf(PL_FileSpec const& file)
{
    UT_String const name = file.GetDisplayName();
    constexpr unsigned long kLength = 16;
    if (name.size() <= kLength)
        return name;
    unsigned long cut = kLength;
    unsigned short const last = name[cut - 1];
    if (last >= 0xD800 && last <= 0xDBFF)
        --cut;
    return name.substr(0, cut);
}

// Moves the iterator to the level's column at the same frame, with only that cell selected.
void MoveToLevel(AS_CellIterator& iterator, DopeSheetLevelId const& id)
{
    AS_SPCompositionOrder* order = iterator.GetCompOrder();
    if (!order)
        return;
    AS_COVisIdx const column = order->GetVisIdxFromLevelId(iterator.GetSelectionGroup(), id);
    if (column.m_index < 0)
        return;
    iterator.SetCurrentPos(iterator.GetCurrentFrame(), column);
    iterator.SetSelectionToCurrentPos();
}

DopeSheetLevelId CurrentCellLevel()
{
    AS_DopeSheetLevelObj* level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    return level ? level->GetLevelId() : DopeSheetLevelId();
}

enum class FileKind
{
    eImage,
    eSound,
    eFlash,
    eMovie,
    eOther
};

FileKind KindOf(DC_AbstractFileImporter const& importer, PL_FileSpec const& file)
{
    UT_String const extension = file.GetExtension();
    if (importer.IsFormatSupported(extension, DC_AbstractFileImporter::eImage))
        return FileKind::eImage;
    if (importer.IsFormatSupported(extension, DC_AbstractFileImporter::eSound))
        return FileKind::eSound;
    if (importer.IsFormatSupported(extension, DC_AbstractFileImporter::eFlash))
        return FileKind::eFlash;
    if (importer.IsFormatSupported(extension, DC_AbstractFileImporter::eMovie))
        return FileKind::eMovie;
    return FileKind::eOther;
}
} // namespace

DC_InsertFileCommand::DC_InsertFileCommand(CAnimationSetObj* project, bool notify,
                                           AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId,
                                           std::vector<PL_FileSpec> const& files, bool addElement,
                                           bool reparent, float moviePercentage, bool imageOption,
                                           UT_Progress* progress)
    : DC_Command(project, notify, sceneId), m_files(files), m_iterator(iterator), m_progress(progress),
      m_moviePercentage(moviePercentage), m_imageOption(imageOption), m_reparent(reparent),
      m_addElement(addElement)
{
}

DC_InsertFileCommand::DC_InsertFileCommand(CAnimationSetObj* project, bool notify,
                                           AS_CellIterator const& iterator, AS_DopeSheetId const& sceneId,
                                           std::vector<PL_FileSpec> const& files, float moviePercentage,
                                           bool imageOption, UT_Progress* progress)
    : DC_InsertFileCommand(project, notify, iterator, sceneId, files, true, false, moviePercentage,
                           imageOption, progress)
{
}

UT_String DC_InsertFileCommand::ErrorHeading()
{
    return DC_Label("Following errors occurred during insertion:");
}

UT_Command* DC_InsertFileCommand::GetReverseAddElementCommand(DopeSheetLevelId const& levelId) const
{
    if (!GetProject())
        return nullptr;
    return new DC_RemoveLevelCommand(GetProject(), true, GetSceneId(), {levelId});
}

UT_Command* DC_InsertFileCommand::Execute()
{
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    CDopeSheetObj* scene = GetDopeSheet();
    if (!importer || !scene || !scene->GetSPCompositionOrder())
        return nullptr;
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    auto result = std::make_unique<UT_ComplexCommand>();
    std::vector<DopeSheetLevelId> added;
    std::vector<AS_CommonLevelId> addedShared;
    UT_String const caption = DC_Label("Insert Files");
    if (m_progress)
    {
        m_progress->setCaption(caption);
        m_progress->SetRange(0, static_cast<unsigned>(m_files.size()), 1);
        m_progress->SetMsg(caption);
        m_progress->PeekAndPump();
        m_progress->Show();
    }
    if (m_iterator.IsEmptySelection())
    {
        m_iterator.SetCurrentPos(m_iterator.GetCurrentFrame(), AS_COVisIdx(AS_COVisIdx::eAllGroup, 0));
        m_iterator.SetSelectionToCurrentPos();
    }
    AS_DopeSheetLevelObj* current = m_iterator.GetCurrentLevelPtr();
    DopeSheetLevelId const parentLevel = current ? current->GetLevelId() : DopeSheetLevelId();
    bool addElement = m_addElement;
    bool reparent = m_reparent;

    for (std::size_t i = 0; i < m_files.size(); ++i)
    {
        if (m_progress && m_progress->Cancelled())
            break;
        PL_FileSpec const& file = m_files[i];
        auto levelStep = std::make_unique<UT_ComplexCommand>();
        auto contentStep = std::make_unique<UT_ComplexCommand>();
        unsigned lower = 0;
        unsigned upper = 0;
        unsigned step = 1;
        if (m_progress)
        {
            m_progress->SetMsg(file.GetName(true));
            lower = m_progress->GetLower();
            upper = m_progress->GetUpper();
            step = m_progress->GetStep();
        }
        UT_String const name = scene->UniqLevelName(LevelNameOf(file));
        std::vector<PL_FileSpec> const one{file};
        FileKind const kind = KindOf(*importer, file);
        if (kind == FileKind::eImage || kind == FileKind::eSound)
        {
            bool made = false;
            if (kind == FileKind::eImage)
            {
                // Inside a parameter group new levels neither become elements nor change parent.
                if (dynamic_cast<AS_ParamGroupLevel*>(DC_FindLiveLevel(scene, parentLevel)))
                {
                    addElement = false;
                    reparent = false;
                }
                made =
                    importer->AddBitmapElement(1, name, 10, m_iterator, false, levelStep.get(), addElement);
            }
            else
                made = importer->AddElement(1, name, AS_DopeSheetLevelType::eSound, false, 10, m_iterator,
                                            false, levelStep.get(), true);
            if (made)
            {
                DopeSheetLevelId const newLevel = CurrentCellLevel();
                MoveToLevel(m_iterator, newLevel);
                bool const imported =
                    kind == FileKind::eImage
                        ? importer->ImportImageFile(one, m_iterator, contentStep.get(), false, m_progress,
                                                    m_imageOption)
                        : importer->ImportSoundFile(one, m_iterator, contentStep.get(), false, m_progress);
                if (imported && DC_FindLiveLevel(scene, newLevel))
                {
                    result->AddCommand(GetReverseAddElementCommand(newLevel));
                    added.push_back(newLevel);
                    addedShared.push_back(scene->GetLevelPtr(newLevel)->GetCommonLevelId());
                    if (kind == FileKind::eImage && reparent && DC_FindLiveLevel(scene, parentLevel))
                        order.ChangeParent(order.GetIdxFromLevelId(newLevel),
                                           order.GetIdxFromLevelId(parentLevel));
                }
                else
                    // The level made for the file goes away again.
                    delete levelStep->Execute();
            }
        }
        else if (kind == FileKind::eFlash || kind == FileKind::eMovie)
        {
            bool const imported =
                kind == FileKind::eFlash
                    ? importer->ImportFlashFile(one, m_iterator, contentStep.get(), true, m_progress)
                    : importer->ImportMovieFile(one, m_iterator, contentStep.get(), m_moviePercentage, true,
                                                m_progress, true, true);
            if (imported)
                result->AddCommand(contentStep.release());
        }
        if (m_progress)
        {
            m_progress->setCaption(caption);
            m_progress->SetRange(lower, upper, step);
            m_progress->SetPos(static_cast<unsigned>(i));
            m_progress->NextStep();
            m_progress->PeekAndPump();
        }
    }
    if (result->IsEmpty())
    {
        importer->ShowError(ErrorHeading());
        return nullptr;
    }
    AS_DopeSheetNotifProxy* proxy = GetProxy();
    if (IsNotify() && proxy && !added.empty())
        proxy->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, *scene, added, addedShared);
    importer->ShowError(ErrorHeading());
    return result.release();
}

void DC_InsertFileCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_iterator);
}
