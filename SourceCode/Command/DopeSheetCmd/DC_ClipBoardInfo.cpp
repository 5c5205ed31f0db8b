#include "DC_ClipBoardInfo.h"

#include "CAnimationSetObj.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DD_CellItrDragAdapter.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "DD_DragUtilCmd.h"
#include "PL_Clipboard.h"
#include "UT_Command.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>

#include <new>

namespace
{
UT_String PasteLabel()
{
    return UT_String(QCoreApplication::translate("DC_ClipBoardInfo", "Paste"));
}
} // namespace

UT_String DC_ClipBoardInfo::Format()
{
    return UT_String("Zorvane Technologies Dope Object (Animation)");
}

UT_String DC_ClipBoardInfo::CellPasteRefused()
{
    return UT_String(QCoreApplication::translate("DC_ClipBoardInfo", "Paste not allowed here.\n[E1172]"));
}

UT_String DC_ClipBoardInfo::ColumnPasteRefused()
{
    return UT_String(QCoreApplication::translate("DC_ClipBoardInfo", "Paste not allowed here.\n[E1173]"));
}

bool DC_ClipBoardInfo::IsClipboardDataAvailable()
{
    return PL_Clipboard::IsDataAvailable(Format());
}

bool DC_ClipBoardInfo::SetClipboardData(DB_MemFile& file)
{
    return PL_Clipboard::SetData(file, Format());
}

bool DC_ClipBoardInfo::GetClipboardData(DB_MemFile& file)
{
    return PL_Clipboard::GetData(file, Format());
}

bool DC_ClipBoardInfo::SetDragObjectToClipboard(DD_DragObject const& object, DD_DropMode const& dropMode)
{
    DB_MemFile file;
    {
        CPersistentStore store(&file, true);
        if (!DD_DragUtilCmd::StoreDragObjectToStore(store, object, dropMode))
            return false;
    }
    file.Reset();
    return SetClipboardData(file);
}

std::unique_ptr<DD_DragObject> DC_ClipBoardInfo::GetDragObjectFromClipboard(DD_DropMode& dropMode,
                                                                            bool keepOptions)
{
    DB_MemFile file;
    if (!GetClipboardData(file))
        return nullptr;
    file.Reset();
    try
    {
        CPersistentStore store(&file, true);
        return DD_DragUtilCmd::GetDragObjectFromStore(store, dropMode, keepOptions);
    }
    catch (DB_Exception const&)
    {
        return nullptr;
    }
    // A payload that asks for more memory than there is counts as damaged: nothing leaves the paste.
    catch (std::bad_alloc const&)
    {
        return nullptr;
    }
}

bool DC_ClipBoardInfo::PasteFromClipboard(CAnimationSetObj* project, AS_CellIterator& iterator,
                                          DD_DropMode const& dropMode, bool keepOptions,
                                          unsigned int& frameCount, unsigned int& columnCount)
{
    frameCount = 0;
    columnCount = 0;
    DB_MemFile file;
    if (!GetClipboardData(file))
        return false;
    file.Reset();
    DD_DropMode copy(dropMode);
    copy.m_copy = true;
    UT_Command* command = nullptr;
    try
    {
        CPersistentStore store(&file, true);
        command = DD_DragUtilCmd::LoadSelection(false, project, iterator, store, copy, false, true,
                                                keepOptions, columnCount, frameCount);
    }
    catch (DB_Exception const&)
    {
        command = nullptr;
    }
    catch (std::bad_alloc const&)
    {
        command = nullptr;
    }
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    if (command && undo)
    {
        undo->AddUndo(command, PasteLabel());
        return true;
    }
    delete command;
    UT_WarningMessage(CellPasteRefused());
    return false;
}

bool DC_ClipBoardInfo::PasteFromClipboard(CAnimationSetObj* project, CDopeSheetObj& scene,
                                          AS_SPCompositionOrder& order, AS_COVisIdxCol const& columns,
                                          int frame, DD_DropMode const& dropMode, bool keepOptions)
{
    DB_MemFile file;
    if (!GetClipboardData(file))
        return false;
    file.Reset();
    DD_DropMode copy(dropMode);
    copy.m_copy = true;
    std::unique_ptr<DD_DragObject> object;
    try
    {
        CPersistentStore store(&file, true);
        object = DD_DragUtilCmd::GetDragObjectFromStore(store, copy, keepOptions);
    }
    catch (DB_Exception const&)
    {
        UT_WarningMessage(ColumnPasteRefused());
        return false;
    }
    catch (std::bad_alloc const&)
    {
        UT_WarningMessage(ColumnPasteRefused());
        return false;
    }
    if (!object)
        return false;
    DD_DragLevelDescriptorList* levelDescriptors = nullptr;
    DD_DragLevelList* levels = nullptr;
    DD_DragExternalFileDescriptor* externalFiles = nullptr;
    DD_DragFileDescriptor* fileDescriptor = nullptr;
    DD_DragFile* dragFile = nullptr;
    DD_DragObjectDescriptorList* descriptorList = nullptr;
    DD_DragObjectDataList* dataList = nullptr;
    DD_DragBmpList* bitmaps = nullptr;
    DD_DragUtil::GetDragInfo(*object, levelDescriptors, levels, externalFiles, fileDescriptor, dragFile,
                             descriptorList, dataList, bitmaps);
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    bool const openedMark = undo && !undo->IsUndoMarkOpen();
    if (openedMark)
        undo->OpenUndoMark();
    UT_Command* command = nullptr;
    if (levelDescriptors && levels)
    {
        std::string const target = DD_CellItrDragAdapter::CreateCompareInfo(order, columns);
        // The target holds the given columns only: the rule is tested from the first of them.
        DD_DropMode const mode =
            DD_CellItrDragAdapter::CanDrop(copy, levelDescriptors->GetDragCompareInfo(), target);
        if (mode.IsDrop())
        {
            DD_CellItrDragAdapter adapter(levels, levelDescriptors, bitmaps);
            try
            {
                command =
                    adapter.DropToDopsheetObject(project, scene, order, mode, columns, frame, false, true);
            }
            catch (DB_Exception const&)
            {
                command = nullptr;
            }
            catch (std::bad_alloc const&)
            {
                command = nullptr;
            }
            adapter.ReleaseParts();
        }
    }
    if (command && undo)
    {
        undo->AddUndo(command, PasteLabel());
        if (openedMark)
            undo->CloseUndoMark(PasteLabel());
        return true;
    }
    delete command;
    UT_WarningMessage(ColumnPasteRefused());
    if (openedMark)
        undo->CancelUndoMark();
    return false;
}
