#include "ZVS_CanvasDropAdapter.h"

#include "CDopeSheetObj.h"
#include "DB_Exception.h"
#include "DD_CellItrDragAdapter.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_FileDragAdapter.h"
#include "UT_Command.h"
#include "UT_ImportOptionDlg.h"
#include "UT_MessageHandler.h"

namespace
{
// A drop runs inside a Qt event handler: a stored drawing that does not read ends the drop, with its message,
// not the program.
template <class Drop> std::unique_ptr<UT_Command> Guarded(Drop drop)
{
    try
    {
        return std::unique_ptr<UT_Command>(drop());
    }
    catch (DB_Exception const& error)
    {
        UT_WarningMessage(UT_String(error.what()));
        return nullptr;
    }
}

// The window may not have a current cell yet (no exposure sheet has shown the scene): the scene's own order.
AS_SPCompositionOrder* OrderOf(CCanvasDropAdapter::Target const& target)
{
    if (target.order)
        return target.order;
    return target.scene ? target.scene->GetSPCompositionOrder() : nullptr;
}
} // namespace

std::unique_ptr<UT_Command> ZVS_CanvasDropAdapter::DropFile(DD_DragFileDescriptor& descriptor,
                                                            DD_DragFile& file, DD_DragBmpList* bitmaps,
                                                            DD_DropMode const& mode, Target const& target)
{
    AS_SPCompositionOrder* const order = OrderOf(target);
    if (!target.scene || !order)
        return nullptr;
    // The adapter only borrows the drag's parts.
    DD_FileDragAdapter adapter(&file, &descriptor, bitmaps, nullptr, nullptr);
    std::unique_ptr<UT_Command> command = Guarded(
        [&]
        {
            return adapter.DropToDopsheetObject(*target.scene, *order, mode, true, target.column,
                                                target.frame, false, target.project, true);
        });
    adapter.ReleaseParts();
    return command;
}

std::unique_ptr<UT_Command> ZVS_CanvasDropAdapter::DropExternalFiles(std::list<UT_String> const& paths,
                                                                     DD_DropMode const& mode,
                                                                     Target const& target)
{
    AS_SPCompositionOrder* const order = OrderOf(target);
    if (!target.scene || !order)
        return nullptr;
    // Files from the system are always asked about, whatever the program's settings say.
    std::unique_ptr<UT_ImportOptionDlg> const options = UT_ImportOptionDlg::Make();
    DD_FileDragAdapter const adapter(new DD_DragObjectDataList,
                                     new DD_DragExternalFileDescriptor(paths, false), options.get(), nullptr);
    return Guarded(
        [&]
        {
            return adapter.DropExtFile(*target.scene, *order, mode, true, target.column, target.frame, false,
                                       target.project, true);
        });
}

std::unique_ptr<UT_Command> ZVS_CanvasDropAdapter::DropLevels(DD_DragLevelList& levels,
                                                              DD_DragLevelDescriptorList& descriptors,
                                                              DD_DragBmpList* bitmaps,
                                                              DD_DropMode const& mode, Target const& target)
{
    AS_SPCompositionOrder* const order = OrderOf(target);
    if (!target.scene || !order)
        return nullptr;
    DD_CellItrDragAdapter adapter(&levels, &descriptors, bitmaps);
    std::unique_ptr<UT_Command> command = Guarded(
        [&]
        {
            return adapter.DropToDopsheetObject(*target.scene, *order, mode, true, target.column,
                                                target.frame, false, target.project, false, true);
        });
    adapter.ReleaseParts();
    return command;
}
