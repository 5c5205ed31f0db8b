#include "DD_DrawingDragAdapter.h"

#include "AS_CommonDrawingLevel.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CDopeSheetObj.h"
#include "DB_RegisterObjList.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingLevelDrop.h"

#include <memory>

DD_DrawingDragAdapter::DD_DrawingDragAdapter(CDopeSheetObj const& scene, AS_DrawingLevelObj& level,
                                             AS_DopeSheetDrawingObj& drawing)
    : DD_CellItrDragAdapter(Build(scene, level, &drawing))
{
}

DD_DrawingDragAdapter::DD_DrawingDragAdapter(CDopeSheetObj const& scene, AS_DrawingLevelObj& level)
    : DD_CellItrDragAdapter(Build(scene, level, nullptr))
{
}

DD_DrawingDragAdapter::~DD_DrawingDragAdapter() = default;

DD_CellItrDragAdapter::Parts DD_DrawingDragAdapter::Build(CDopeSheetObj const& scene,
                                                          AS_DrawingLevelObj& level,
                                                          AS_DopeSheetDrawingObj* drawing)
{
    auto descriptors = std::make_unique<DD_DragLevelDescriptorList>();
    auto levels = std::make_unique<DD_DragLevelList>(level.GetLevelName(), scene.GetDopeSheetId());
    auto bitmaps = std::make_unique<DD_DragBmpList>();
    std::unique_ptr<DD_DragLevelDescriptor> descriptor(GetLevelDescriptor(level, 1, true, false));
    auto dragged = std::make_unique<DD_DragLevel>();
    DD_DrawingLevelDrop drop(level);
    dragged->SetProperties(drop.CreateLevelProperties(), true);
    DB_RegisterObjList registers;
    auto sequence = std::make_unique<DD_DragSequence>();
    if (drawing)
        drop.StoreDrawingIntoSequence(drawing, UT_String(), true, *sequence, registers,
                                      scene.GetDopeSheetId(), bitmaps.get());
    else if (AS_CommonDrawingLevel* bank = level.GetCommon())
        for (auto it = bank->BeginDrawing(); it != bank->EndDrawing(); ++it)
            drop.StoreDrawingIntoSequence(&it->second, UT_String(), true, *sequence, registers,
                                          scene.GetDopeSheetId(), bitmaps.get());
    if (descriptor)
    {
        descriptor->AddSequence(0, sequence->CountFrames());
        dragged->AddSequence(0, sequence.release(), true);
        descriptors->AddObjectDescriptor(descriptor.release(), true);
        levels->AddLevel(dragged.release(), true);
    }
    Parts parts;
    parts.levels = levels.release();
    parts.descriptors = descriptors.release();
    parts.bitmaps = bitmaps.release();
    return parts;
}
