#include "DT_DSLevelModifier.h"

#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PageLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "DC_CellCommands.h"
#include "DT_DrawingSelection.h"
#include "DT_DrawingToolManager.h"
#include "DT_PageElementCommand.h"
#include "DT_SelectToolClipboard.h"
#include "DT_SelectionManipulator.h"
#include "DT_SwapTextLayerCommand.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_Matrix2x3.h"
#include "GR_PageElementObj.h"
#include "GR_PageObj.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "UT_ComplexCommand.h"
#include "UT_Node.h"
#include "UT_NodePosition.h"
#include "ZVSAppCommandInterface.h"

#include <memory>
#include <vector>

namespace
{
UT_NodePosition TopPosition(unsigned int index)
{
    UT_NodePosition position;
    position.Append(0);
    position.Append(index);
    return position;
}

unsigned int TopNodes(UT_Node const* root)
{
    return root ? root->CountImmediateChildren() : 0u;
}
} // namespace

void DT_DSLevelModifier::MergeIn(AS_DrawingLevelObj& level, int frame, GR_DrawingObj const& object,
                                 DD_DropMode const& mode, CAnimationSetObj* project,
                                 AS_SPCompositionOrder* order, AS_DopeSheetId const& scene,
                                 UT_ComplexCommand* command)
{
    m_project = project;
    m_sceneId = scene;
    m_offset = level.GetDropOffset();
    m_compositionOrder = order;
    m_frame = frame;
    m_dropMode = mode;
    m_level = &level;
    // The merge draws with the level's colours.
    CGraphicOps ops;
    ops.AttachPalettes(level.GetPalettes(), scene);
    m_graphicOps = &ops;
    if (dynamic_cast<AS_VectorGraphicLevelObj*>(&level))
        MergeIntoVector(level, object, command);
    else if (dynamic_cast<AS_PageLevelObj*>(&level))
        MergeIntoPage(level, object, command);
    m_graphicOps = nullptr;
}

AS_DopeSheetDrawingObj* DT_DSLevelModifier::CellDrawing(AS_DrawingLevelObj& level, bool& existed,
                                                        UT_ComplexCommand* command)
{
    AS_DopeSheetDrawingObj* drawing = level.GetDrawing(m_frame);
    existed = drawing != nullptr;
    if (UT_Command* inverse = AddNewCell(drawing))
    {
        if (command)
            command->AddCommand(inverse);
        else
            delete inverse;
        drawing = level.GetDrawing(m_frame);
    }
    return drawing;
}

void DT_DSLevelModifier::MergeIntoVector(AS_DrawingLevelObj& level, GR_DrawingObj const& object,
                                         UT_ComplexCommand* command)
{
    auto const* dropped = dynamic_cast<GR_VectorDrawingObj const*>(&object);
    if (!dropped)
        return;
    bool existed = false;
    AS_DopeSheetDrawingObj* cell = CellDrawing(level, existed, command);
    if (!cell)
        return;
    auto* target = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
    if (!target)
        target = dynamic_cast<GR_VectorDrawingObj*>(cell->CreateDrawing());
    if (!target)
        return;
    UT_ComplexCommand* merged = PrepareDroppedDrawingForMerge(*dropped, existed, *target);
    if (command)
        command->AddCommand(merged);
    else
        delete merged;
}

void DT_DSLevelModifier::MergeIntoPage(AS_DrawingLevelObj& level, GR_DrawingObj const& object,
                                       UT_ComplexCommand* command)
{
    auto const* dropped = dynamic_cast<GR_VectorDrawingObj const*>(&object);
    auto const* droppedPage = dynamic_cast<GR_PageObj const*>(&object);
    if (!dropped && !droppedPage)
        return;
    bool existed = false;
    AS_DopeSheetDrawingObj* cell = CellDrawing(level, existed, command);
    auto* const page = cell ? dynamic_cast<GR_PageObj*>(cell->GetDrawingObj()) : nullptr;
    if (!page)
        return;
    if (droppedPage)
    {
        UT_Command* const inserted = PrepareDroppedPageForMerge(*droppedPage, *page);
        if (command && inserted)
            command->AddCommand(inserted);
        else
            delete inserted;
        return;
    }
    GR_PageElementObj* element = AS_GlobalCellIteratorObservable.GetCurrentPageElement();
    GR_VectorDrawingObj* target = element ? element->GetDrawing() : nullptr;
    if (!target)
        return;
    UT_ComplexCommand* merged = PrepareDroppedDrawingForMerge(*dropped, existed, *target);
    if (command)
        command->AddCommand(merged);
    else
        delete merged;
}

UT_Command* DT_DSLevelModifier::PrepareDroppedPageForMerge(GR_PageObj const& dropped, GR_PageObj& target)
{
    ZVSAppCommandInterface* const app = ZVSAppCommandInterface::_instance;
    auto* const tools = app ? dynamic_cast<DT_DrawingToolManager*>(app->GetCurrentToolManager()) : nullptr;
    if (!tools)
        return nullptr;
    // The list runs from the back element to the front one, so that inserting each in front of those before
    // it keeps the dropped page's stacking.
    DT_PageElementCommand::Elements elements;
    GR_Matrix2x3 const move = GR_Matrix2x3::CreateTranslate(m_offset);
    for (UT_Id const& id : dropped.GetOrderList())
        if (GR_PageElementObj const* const element = dropped.GetPageElementByID(id))
        {
            GR_PageElementObj* const copy = element->Dupliate();
            copy->AddTransformation(move, false);
            elements.insert(elements.begin(), copy);
        }
    DT_InsertPageElementCommand insert(m_sceneId, elements, &target, tools);
    UT_Command* const inverse = insert.Execute();
    // What the page refused is still the merge's own.
    for (GR_PageElementObj* const element : elements)
        if (target.GetPageElementByID(element->GetID()) != element)
            delete element;
    return inverse;
}

UT_Command* DT_DSLevelModifier::AddNewCell(AS_DopeSheetDrawingObj* cellDrawing)
{
    if (cellDrawing || !m_project || !m_compositionOrder || !m_level)
        return nullptr;
    CDopeSheetObj* scene = m_project->GetDopeSheet(m_sceneId);
    int const index = m_compositionOrder->GetIdxFromLevelId(m_level->GetLevelId());
    if (!scene || index < 0)
        return nullptr;
    AS_COVisIdx const column(AS_COVisIdx::eAllGroup,
                             m_compositionOrder->GetVisIdxFromIdx(AS_COVisIdx::eAllGroup, index));
    AS_CellIterator iterator(scene, m_compositionOrder);
    iterator.SetSelection(m_frame, column, m_frame, column);
    iterator.SetCurrentPos(m_frame, column);
    DD_DropMode mode = m_dropMode;
    mode.m_reverseMode = 1;
    mode.m_drawingMode = 0;
    mode.m_writeMode = DD_DropMode::eOverwrite;
    DC_CreateCellsCommand create(m_project, true, 1, true, iterator, mode, m_sceneId, true);
    return create.Execute();
}

UT_ComplexCommand* DT_DSLevelModifier::PrepareDroppedDrawingForMerge(GR_VectorDrawingObj const& dropped,
                                                                     bool record, GR_VectorDrawingObj& target)
{
    auto result = std::make_unique<UT_ComplexCommand>();
    DT_DrawingSelection selection;
    for (GR_Layer* layer : dropped.GetLayers())
        if (layer)
            selection.AddToSelection(*layer);
    DT_SelectionManipulator::StrokeMap strokes;
    DT_SelectionManipulator().GetOriginalStrokes(selection, strokes);

    GR_DrawingAccess access(m_graphicOps);
    access.SetCurrentDrawing(&target);
    DT_Util::UndoListener listener(nullptr, m_sceneId, false);
    if (record)
        access.AddListener(&listener);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);

    // The merged layers stay together as one group above the drawing's own, as grouping them would leave
    // them; a single object is not grouped.
    std::size_t objects = 0;
    for (auto const& [position, container] : strokes)
        objects += container.strokes.size();
    unsigned int next = TopNodes(target.GetRootnode());
    UT_NodePosition const groupAt = TopPosition(next);
    bool const grouped = objects >= 2 && access.CreateGroupNodeAt(groupAt) != nullptr;
    unsigned int child = 0;
    DT_SelectToolClipboard::MovedColours moved;
    for (auto& [position, container] : strokes)
    {
        GR_Layer const* source = dropped.GetLayerAt(position);
        if (!source)
            continue;
        DT_SelectToolClipboard::ApplyOffsetToObjects(m_offset, container.strokes, moved);
        UT_NodePosition at = grouped ? groupAt : TopPosition(next++);
        if (grouped)
            at.Append(child++);
        GR_LayerNode* node = access.CreateLayerNodeAt(source->GetLayerType(), at);
        if (node && node->GetLayer())
            access.Insert(container.strokes, node->GetLayer());
    }
    DT_SelectionManipulator::ClearContainer(strokes);

    unsigned int nextText = TopNodes(target.GetTextRootnode());
    GR_Matrix2x3 const move = GR_Matrix2x3::CreateTranslate(m_offset);
    for (int i = 0; i < dropped.GetTextLayerCount(); ++i)
    {
        GR_TextLayer const* text = dropped.GetTextLayerAt(i);
        if (!text)
            continue;
        UT_NodePosition const at = TopPosition(nextText);
        GR_TextNode* node = access.CreateTextNodeAt(at);
        if (!node)
            continue;
        auto* copy = new GR_TextLayer(*text);
        copy->setTransform(text->getTransform() * move);
        node->SetTextLayer(copy);
        result->AddCommand(new DT_SwapTextLayerCommand(node, at, &target, DT_SwapTextLayerCommand::eErase,
                                                       nullptr, UT_NodePosition()));
        ++nextText;
    }
    access.EndOperations(true);

    if (record)
    {
        access.RemoveListener(&listener);
        result->AddCommand(listener.Retrieve());
    }
    return result.release();
}

void DT_DSLevelModifier::Install()
{
    // Lives until exit: a drop may merge up to the last moment.
    static DT_DSLevelModifier merger;
    _instance = &merger;
}
