// Reads untrusted bytes as a cell-clipboard payload, as a paste does: any program on the desktop can offer
// bytes under the clipboard format. First the strict reader alone, then the whole paste (read and drop) at
// frame 2 of a scene with two vector columns. Every failure must be the storage layer's DB_Exception;
// nothing may crash, hang or leak.
//
// Seeds: the payload writer's own output (DD_DragUtilCmdTest writes them when ZVS_CELL_CLIPBOARD_SEEDS names
// a folder).

#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DD_DragObject.h"
#include "DD_DragUtilCmd.h"
#include "DD_DropMode.h"
#include "FuzzSupport.h"
#include "UT_Command.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
AS_DrawingLevelObj* AddLevel(CDopeSheetObj& scene, char const* name)
{
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene.GetNextLevelId()));
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    for (int frame = 0; frame < 3; ++frame)
        level->SetCellDrawingId(level->CreateDrawing(UT_String(QString::number(frame + 1))), frame);
    return level;
}

void Fill(DB_MemFile& memory, uint8_t const* data, size_t size)
{
    if (size > 0)
        memory.Write(data, static_cast<unsigned long>(size));
    memory.Reset();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz_support::Init();
    static bool const configured = []
    {
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        return true;
    }();
    (void)configured;
    {
        DB_MemFile memory;
        Fill(memory, data, size);
        CPersistentStore store(&memory, true);
        DD_DropMode mode;
        try
        {
            std::unique_ptr<DD_DragObject> const object =
                DD_DragUtilCmd::GetDragObjectFromStore(store, mode, false);
        }
        catch (DB_Exception const&)
        {
        }
    }
    CAnimationSetObj project;
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = project.GetNextDopeSheetId();
    scene->Initialize(id, UT_String("Scene"), project.GetMainPaletteList());
    project.AddDopeSheet(scene, -1);
    project.GetMainPaletteList()->AddNewScene(id);
    project.SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
    AddLevel(*scene, "A");
    AddLevel(*scene, "B");
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    AS_CellIterator iterator(scene, order);
    iterator.SetSelection(2, AS_COVisIdx(AS_COVisIdx::eAllGroup, 0), 2,
                          AS_COVisIdx(AS_COVisIdx::eAllGroup, 1));
    iterator.SetCurrentPos(2, AS_COVisIdx(AS_COVisIdx::eAllGroup, 0));
    DB_MemFile memory;
    Fill(memory, data, size);
    CPersistentStore store(&memory, true);
    unsigned int columns = 0;
    unsigned int frames = 0;
    try
    {
        std::unique_ptr<UT_Command> const inverse(DD_DragUtilCmd::LoadSelection(
            false, &project, iterator, store, DD_DropMode::GetClipBoardDefault(), false, true, false, columns,
            frames));
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
