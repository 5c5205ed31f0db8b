#include "DT_SwapTextLayerCommand.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CDopeSheetObj.h"
#include "DT_DrawingToolManager.h"
#include "DT_VectorDrawingCommand.h"
#include "FUI_FontPropObservable.h"
#include "GR_PageElementObj.h"
#include "GR_PageObj.h"
#include "GR_VectorDrawingObj.h"
#include "UT_Node.h"
#include "ZVSAppCommandInterface.h"

#include <stdexcept>

namespace
{
DT_DrawingToolManager* AppToolManager()
{
    ZVSAppCommandInterface* const app = ZVSAppCommandInterface::_instance;
    return app ? dynamic_cast<DT_DrawingToolManager*>(app->GetCurrentToolManager()) : nullptr;
}

bool IsFound(AS_DrawingKey const& key)
{
    return key.m_scene.GetId() != -1 && key.m_level.GetId() != -1 && key.m_drawing.GetId() != -1;
}
} // namespace

DT_SwapTextLayerCommand::DT_SwapTextLayerCommand(UT_Node const* node, UT_NodePosition const& position,
                                                 GR_VectorDrawingObj* drawing, int type,
                                                 std::unique_ptr<DB_MemFile> toolSelection,
                                                 UT_NodePosition const& otherPosition)
    : UT_StreamCommand(AS_DopeSheetId(-1), nullptr), m_nodePosition(position), m_otherPosition(otherPosition),
      m_drawingKey(GetDrawingId(drawing)), m_type(type),
      m_levelsSelection(AS_GlobalCellIteratorObservable.GetAbsoluteSelection()),
      m_cellPosition(AS_GlobalCellIteratorObservable.GetCurrentPos()),
      m_toolSelection(std::move(toolSelection))
{
    if (type != eErase && node && drawing)
        m_storedNode = DT_VectorDrawingCommand::StoreNode(node, *drawing);
}

DT_SwapTextLayerCommand::~DT_SwapTextLayerCommand() = default;

AS_DrawingKey DT_SwapTextLayerCommand::GetDrawingId(GR_VectorDrawingObj const* drawing)
{
    AS_DrawingKey key = DT_VectorDrawingCommand::GetDrawingId(drawing);
    if (!IsFound(key))
    {
        // A drawing no cell exposes yet is the one the tools are editing; a key that can never be found
        // would only fail at undo.
        DT_DrawingToolManager* const manager = AppToolManager();
        if (manager && drawing && manager->GetDrawingObj() == drawing)
            key = manager->GetCurrentDrawingId();
    }
    return key;
}

GR_VectorDrawingObj* DT_SwapTextLayerCommand::GetDrawingWithInfo()
{
    CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    auto* const level =
        scene ? dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtrByCommonId(m_drawingKey.m_level))
              : nullptr;
    if (!level)
        throw std::runtime_error("DT_VectorDrawingCommand::GetDrawingWithInfo invalid level");
    AS_DopeSheetDrawingObj* const cell = level->GetDrawing(m_drawingKey.m_drawing);
    if (!cell)
        throw std::runtime_error("DT_VectorDrawingCommand::GetDrawingWithInfo invalid drawing");
    GR_VectorDrawingObj* drawing = nullptr;
    GR_DrawingObj* const object = cell->GetDrawingObj();
    if (auto* const vector = dynamic_cast<GR_VectorDrawingObj*>(object))
        drawing = vector;
    else if (auto* const page = dynamic_cast<GR_PageObj*>(object))
    {
        // A page whose element is gone is never replaced by a new drawing: that would lose the page.
        GR_PageElementObj* const element = page->GetPageElementByID(m_drawingKey.m_id);
        drawing = element ? element->GetDrawing() : nullptr;
        if (!drawing)
            throw std::runtime_error("DT_VectorDrawingCommand::GetDrawingWithInfo invalid retval");
    }
    else
    {
        drawing = dynamic_cast<GR_VectorDrawingObj*>(object ? object : cell->CreateDrawing());
        if (!drawing)
            throw std::runtime_error("DT_VectorDrawingCommand::GetDrawingWithInfo invalid retval");
    }
    bool const selectionDiffers =
        !(m_levelsSelection == AS_GlobalCellIteratorObservable.GetAbsoluteSelection());
    bool const positionDiffers = !(m_cellPosition == AS_GlobalCellIteratorObservable.GetCurrentPos());
    m_selectionChanged = selectionDiffers || positionDiffers;
    if (selectionDiffers)
        AS_GlobalCellIteratorObservable.SetAbsoluteSelection(m_levelsSelection);
    if (positionDiffers)
        AS_GlobalCellIteratorObservable.SetCurrentPos(m_cellPosition.m_frame, m_cellPosition.m_idx);
    return drawing;
}

UT_Command* DT_SwapTextLayerCommand::Execute()
{
    GR_VectorDrawingObj* const drawing = GetDrawingWithInfo();
    DT_DrawingToolManager* const manager = AppToolManager();
    auto capture = [manager]() { return DT_VectorDrawingCommand::StoreCurrentToolSelection(manager); };
    DT_SwapTextLayerCommand* inverse = nullptr;
    switch (m_type)
    {
    case eModify:
    case eMove:
        if (UT_Node* const present = drawing->GetTextNodeAt(m_nodePosition); present && m_storedNode)
        {
            inverse = new DT_SwapTextLayerCommand(present, m_nodePosition, drawing, m_type, capture(),
                                                  UT_NodePosition());
            UT_Node* const restored = DT_VectorDrawingCommand::LoadNode(*m_storedNode, *drawing);
            present->AddBefore(*restored);
            drawing->Erase(present);
            OB_FontPropUpdateData data(OB_FontPropUpdateData::eRefresh, false);
            FUI_GlobalFontPropObservable.UpdateAllObserver(nullptr, data);
        }
        break;
    case eErase:
        if (UT_Node* const present = drawing->GetTextNodeAt(m_nodePosition))
        {
            inverse = new DT_SwapTextLayerCommand(present, m_nodePosition, drawing, eInsert, capture(),
                                                  UT_NodePosition());
            drawing->Erase(present);
        }
        break;
    case eInsert:
    {
        UT_Node* const node =
            m_storedNode ? DT_VectorDrawingCommand::LoadNode(*m_storedNode, *drawing) : new UT_Node();
        if (drawing->InsertTextNodeAt(m_nodePosition, *node))
            inverse = new DT_SwapTextLayerCommand(node, m_nodePosition, drawing, eErase, capture(),
                                                  UT_NodePosition());
        else
            delete node;
        break;
    }
    case eReorder:
        if (UT_Node* const node = drawing->GetTextNodeAt(m_otherPosition))
        {
            node->DetachFromGraph();
            if (drawing->InsertTextNodeAt(m_nodePosition, *node))
                inverse = new DT_SwapTextLayerCommand(node, m_otherPosition, drawing, eReorder, capture(),
                                                      m_nodePosition);
            else
                delete node;
        }
        break;
    default:
        break;
    }
    if (manager)
    {
        manager->ResetCurrentTool();
        if (m_selectionChanged)
        {
            AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
            data.m_value = -1;
            AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
        }
        if (m_toolSelection)
        {
            manager->ClearSelection(false);
            DT_VectorDrawingCommand::RestoreCurrentToolSelection(manager, *m_toolSelection);
        }
    }
    drawing->UpdateModificationFlags();
    return inverse;
}
