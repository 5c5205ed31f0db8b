#include "DC_TemplateCommands.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "DB_ErrorLog.h"
#include "DB_RegisterObjList.h"
#include "DC_DrawingToolsService.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingDragAdapter.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_DrawingUpdateInfo.h"
#include "DD_FileDragAdapter.h"
#include "DD_TemplateUpdateDragAdapter.h"
#include "GR_Box2d.h"
#include "GR_DrawingAccess.h"
#include "GR_LayerNode.h"
#include "GR_Matrix2x3.h"
#include "GR_PageElementObj.h"
#include "GR_PageObj.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "PL_FileSpec.h"
#include "TB_CatalogNode.h"
#include "TB_Commands.h"
#include "TB_NodeRegistry.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_ComplexCommand.h"
#include "UT_MessageHandler.h"
#include "UT_NodePosition.h"
#include "UT_Rect.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <set>
#include <string_view>

std::map<DC_ImportAndMergeTemplateCommand::OffsetKey, GR_Vector2d>
    DC_ImportAndMergeTemplateCommand::m_offsetMap;

namespace
{
GR_Point2d Midpoint(GR_Point2d const& a, GR_Point2d const& b)
{
    return GR_Point2d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
}

GR_Point2d ToModel(CGraphicOps const& ops, UT_Point const& device)
{
    GR_Point2d model;
    ops.DeviceToModel(device, model);
    return model;
}

// A name that becomes the template's file name must be one path component of our own kind.
UT_String SafeFileBase(UT_String const& name)
{
    if (ValidateZVSName(name) && !name.empty() && name != UT_String(".") && name != UT_String(".."))
        return name;
    UT_String result;
    std::u16string_view const forbidden(u"\\/:*?\"<>|");
    for (unsigned short c : name)
        result.push_back(forbidden.find(static_cast<char16_t>(c)) == std::u16string_view::npos ? c : u'_');
    if (result.size() > 200)
        result.resize(200);
    if (result.empty() || result == UT_String(".") || result == UT_String(".."))
        result = UT_String("Template");
    return result;
}

UT_NodePosition TopPosition(unsigned int index)
{
    UT_NodePosition position;
    position.Append(0);
    position.Append(index);
    return position;
}

// The selected strokes, layer by layer, and the selected text layers, copied into the drawing moved by the
// offset: each source layer becomes a layer of its type above the ones copied before it.
void CopySelection(DC_TemplateSelection const& selection, DC_DrawingToolsService& tools, CGraphicOps* ops,
                   GR_VectorDrawingObj& target, GR_Vector2d const& offset)
{
    std::vector<DC_TemplateSelection::LayerStrokes> layers;
    selection.GetOriginalStrokes(layers);
    GR_DrawingAccess access(ops);
    access.SetCurrentDrawing(&target);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    DC_DrawingToolsService::MovedColours moved;
    unsigned int n = 0;
    for (DC_TemplateSelection::LayerStrokes& layer : layers)
    {
        tools.ApplyOffsetToObjects(offset, layer.m_strokes, moved);
        GR_LayerNode* node = access.CreateLayerNodeAt(layer.m_type, TopPosition(n++));
        if (node && node->GetLayer())
            access.Insert(layer.m_strokes, node->GetLayer());
        for (GR_StrokeData* left : layer.m_strokes)
            delete left;
        layer.m_strokes.clear();
    }
    unsigned int m = 0;
    for (GR_TextLayer const* text : selection.GetTextLayers())
    {
        if (!text)
            continue;
        GR_TextNode* node = access.CreateTextNodeAt(TopPosition(m++));
        if (!node)
            continue;
        auto* copy = new GR_TextLayer(*text);
        copy->setTransform(text->getTransform() * GR_Matrix2x3::CreateTranslate(offset));
        node->SetTextLayer(copy);
    }
    access.EndOperations(true);
}

// The drawing of the template's first frame, read with the colours of the level it goes into; null when the
// template holds none that can be read.
std::unique_ptr<GR_DrawingObj> LoadTemplateDrawing(TB_ZorvaneTemplate& templateNode,
                                                   AS_DrawingLevelObj& level, AS_DopeSheetId const& sceneId)
{
    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
    templateNode.GetDragLevelList(levels, descriptors, bitmaps, version);
    if (!levels)
        return nullptr;
    for (int i = 0; i < levels->CountLevel(); ++i)
    {
        DD_DragLevel const* dragged = levels->GetLevel(static_cast<unsigned int>(i));
        if (!dragged)
            continue;
        for (int s = 0; s < dragged->CountSequences(); ++s)
        {
            auto const* sequence =
                dynamic_cast<DD_DragSequence const*>(dragged->GetSequence(static_cast<unsigned int>(s)));
            if (!sequence)
                continue;
            for (int f = 0; f < sequence->CountFrames(); ++f)
            {
                auto const* frame =
                    dynamic_cast<DD_DragFrame const*>(sequence->GetFrame(static_cast<unsigned int>(f)));
                if (!frame)
                    continue;
                DB_RegisterObjList registers;
                std::set<UT_String> names;
                std::unique_ptr<CPersistentObjBase> loaded(DD_LoadDrawingFromDataStore(
                    *frame, registers, level.GetPalettes(), false, sceneId, names));
                if (auto* drawing = dynamic_cast<GR_DrawingObj*>(loaded.get()))
                {
                    loaded.release();
                    return std::unique_ptr<GR_DrawingObj>(drawing);
                }
                return nullptr;
            }
        }
    }
    return nullptr;
}

// Hands a drawing to a level for the length of one merge, giving the level back what it held before.
class HandedDrawing
{
public:
    HandedDrawing(AS_DrawingLevelObj* level, GR_DrawingObj* drawing)
        : m_level(level), m_previous(level ? level->GetDroppedVectorDrObj() : nullptr)
    {
        if (m_level && drawing)
            m_level->SetDroppedVectorDrObj(drawing);
    }
    ~HandedDrawing()
    {
        if (m_level)
            m_level->SetDroppedVectorDrObj(m_previous);
    }
    HandedDrawing(HandedDrawing const&) = delete;
    HandedDrawing& operator=(HandedDrawing const&) = delete;

private:
    AS_DrawingLevelObj* m_level;
    GR_DrawingObj* m_previous;
};
} // namespace

// --- merge ---

DC_ImportAndMergeTemplateCommand::DC_ImportAndMergeTemplateCommand(
    TB_Node* templateNode, CAnimationSetObj* project, AS_DopeSheetId const& sceneId,
    AS_CellIterator const& iterator, bool notify, UT_Rect const& viewRect, GR_Box2d const& pasteBox,
    CGraphicOps* graphicOps, bool pageFlag, UT_Progress*)
    : DC_Command(project, notify, sceneId), m_template(dynamic_cast<TB_ZorvaneTemplate*>(templateNode)),
      m_selection(iterator), m_viewRect(viewRect), m_pasteBox(pasteBox), m_graphicOps(graphicOps),
      m_pageFlag(pageFlag)
{
}

DC_ImportAndMergeTemplateCommand::~DC_ImportAndMergeTemplateCommand() = default;

void DC_ImportAndMergeTemplateCommand::ClearOffsets()
{
    m_offsetMap.clear();
}

void DC_ImportAndMergeTemplateCommand::CalcOffset()
{
    AS_DopeSheetLevelObj const* level = m_selection.GetCurrentLevelPtr();
    bool const pageMode =
        m_pageFlag && level && level->GetLevelType() == AS_DopeSheetLevelType(AS_DopeSheetLevelType::ePage);
    GR_PageElementObj const* element = pageMode ? m_selection.GetCurrentPageElement() : nullptr;
    OffsetKey const key(m_template ? m_template->GetId() : UT_Id(0),
                        std::make_pair(m_selection.GetCurrentFrame(), element ? element->GetID() : UT_Id(0)));
    DC_DrawingToolsService* tools = DC_DrawingToolsService::_instance;
    GR_Point2d const centre = m_pasteBox.GetCenter();
    auto const found = m_offsetMap.find(key);
    if (found == m_offsetMap.end())
    {
        m_offset = GR_Vector2d(0.0, 0.0);
        if (element && m_graphicOps)
        {
            GR_Box2d const box = element->GetDeviceBBox(*m_graphicOps);
            GR_Point2d first;
            GR_Point2d second;
            m_graphicOps->DeviceToModel(box.GetMin(), first);
            m_graphicOps->DeviceToModel(box.GetMax(), second);
            GR_Point2d const middle = Midpoint(first, second);
            m_offset = GR_Vector2d(middle.x, middle.y);
        }
        else if (m_graphicOps)
        {
            GR_Box2d view;
            view.AddClosed(ToModel(*m_graphicOps, m_viewRect.TopLeft()));
            view.AddClosed(ToModel(*m_graphicOps, m_viewRect.BottomRight()));
            if (!view.IsContaining(GR_Point2d(0.0, 0.0)) && tools)
            {
                DC_DrawingToolsService::OffsetPair pair(GR_Vector2d(0.0, 0.0),
                                                        GR_Vector2d(-centre.x, -centre.y));
                tools->CalculateFinalPastePos(*m_graphicOps, centre, m_viewRect, true, pair, m_offset);
            }
        }
    }
    else
    {
        m_offset = found->second;
        if (m_graphicOps && tools)
        {
            DC_DrawingToolsService::OffsetPair pair(GR_Vector2d(0.0, 0.0), found->second);
            if (tools->CalculateFinalPastePos(*m_graphicOps, centre, m_viewRect, true, pair, m_offset))
                return;
        }
    }
    m_offsetMap[key] = m_offset;
}

UT_Command* DC_ImportAndMergeTemplateCommand::Execute()
{
    CalcOffset();
    CDopeSheetObj* scene = GetDopeSheet();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!m_template || !order)
        return nullptr;
    DD_DropMode mode;
    mode.m_writeMode = DD_DropMode::eMerge;
    mode.m_reverseMode = 3;
    mode.m_link = false;
    mode.SetTemplateSource(m_template->GetId(), m_template->GetVersionId());
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(m_selection.GetCurrentLevelPtr());
    if (level)
        level->SetDropOffset(m_offset);
    // The merge rewrites the selected cells, each taking in the drawing the level is handed: that is the
    // template's own drawing. A caller that handed one already keeps it.
    std::unique_ptr<GR_DrawingObj> templateDrawing;
    if (level && !level->GetDroppedVectorDrObj())
    {
        templateDrawing = LoadTemplateDrawing(*m_template, *level, GetSceneId());
        if (!templateDrawing)
            return nullptr;
    }
    HandedDrawing const handed(level, templateDrawing.get());
    // Someone who has only been drawing has no cells selected: the template goes into the drawing at the
    // current cell, the one being edited.
    if (AS_GlobalCellIteratorObservable.IsEmptySelection() && m_selection.GetCurrentFrame() >= 0)
    {
        AS_CellIterator current(m_selection);
        current.SetSelectionToCurrentPos();
        AS_GlobalCellIteratorObservable.CopySelection(current);
    }
    UT_Command* result = DD_FileDragAdapter::DropTemplateNode(
        *m_template, *scene, *order, mode, false, m_selection.GetCurrentLevelIdx(AS_COVisIdx::eAllGroup),
        m_selection.GetCurrentFrame(), false, GetProject(), IsNotify(), nullptr);
    // A drop that changed nothing is no merge: it must not stand on the undo list as one.
    if (auto* steps = dynamic_cast<UT_ComplexCommand*>(result); steps && steps->IsEmpty())
    {
        delete steps;
        result = nullptr;
    }
    if (IsNotify())
        if (DC_DrawingToolsService* tools = DC_DrawingToolsService::_instance)
        {
            tools->ResetCurrentTool();
            tools->RefreshAllEditors();
        }
    return result;
}

void DC_ImportAndMergeTemplateCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_selection);
}

// --- new template ---

DC_NewTemplateFromSelectionCommand::DC_NewTemplateFromSelectionCommand(
    CAnimationSetObj* project, AS_DopeSheetId const& sceneId, bool notify, TB_CatalogNode* catalog,
    DC_TemplateSelection const& drawingSelection, CGraphicOps* graphicOps, AS_CellIterator const& iterator,
    UT_String const& name, TB_RightListCtrlIntr* rightList, TB_LeftTreeCtrlIntr* leftTree)
    : DC_Command(project, notify, sceneId), m_selection(iterator), m_drawingSelection(drawingSelection),
      m_graphicOps(graphicOps), m_catalog(catalog), m_name(name), m_rightList(rightList), m_leftTree(leftTree)
{
}

DC_NewTemplateFromSelectionCommand::~DC_NewTemplateFromSelectionCommand() = default;

UT_Command* DC_NewTemplateFromSelectionCommand::Execute()
{
    std::vector<GR_PageElementObj*> const elements = m_drawingSelection.GetPageElements();
    if (m_drawingSelection.CountPrimaryObjects() == 0 && m_drawingSelection.CountPrimaryTextObjects() == 0 &&
        elements.empty())
        return nullptr;
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(m_selection.GetCurrentLevelPtr());
    CDopeSheetObj* scene = GetDopeSheet();
    if (!level || !scene || !m_catalog)
        return nullptr;
    DC_DrawingToolsService* tools = DC_DrawingToolsService::_instance;
    int const frame = m_selection.GetCurrentFrame();
    // Held from here on, so that what the persistence layer logs while the template is made stays in it.
    SmPtr<DB_ErrorLog> const errors = CDatabaseManager::GetErrorLog();

    AS_DopeSheetDrawingObj* drawing = level->CreateDopeSheetDrawingObj();
    if (!drawing)
        return nullptr;
    DopeSheetDrawingId const drawingId = drawing->GetDrawingId();
    // The drawing exists only while the template is made from it.
    struct Discard
    {
        AS_DrawingLevelObj& level;
        DopeSheetDrawingId id;
        ~Discard() { level.DeleteDrawing(id); }
    } const discard{*level, drawingId};

    if (!elements.empty())
    {
        if (AS_DopeSheetDrawingObj* source = level->GetDrawing(frame))
            source->GetDrawingObj();
        auto* page = dynamic_cast<GR_PageObj*>(drawing->CreateDrawing());
        if (!page)
            return nullptr;
        for (GR_PageElementObj const* element : elements)
        {
            std::unique_ptr<GR_PageElementObj> copy(element ? element->Dupliate() : nullptr);
            if (copy && copy->SetOwner(page, true))
                copy.release();
        }
    }
    else
    {
        GR_VectorDrawingObj* target = nullptr;
        if (level->GetLevelType() == AS_DopeSheetLevelType(AS_DopeSheetLevelType::ePage))
        {
            target = new GR_VectorDrawingObj;
            drawing->SetDrawingObj(target);
        }
        else
        {
            AS_DopeSheetDrawingObj* source = level->GetDrawing(frame);
            if (!source || !dynamic_cast<GR_VectorDrawingObj*>(source->GetDrawingObj()))
                return nullptr;
            target = dynamic_cast<GR_VectorDrawingObj*>(drawing->CreateDrawing());
        }
        if (!target || !tools || !m_graphicOps)
            return nullptr;
        UT_Rect const& view = m_graphicOps->GetWindowCoord();
        GR_Point2d const viewCentre = ToModel(*m_graphicOps, view.CenterPoint());
        GR_Point2d const selectionCentre = m_drawingSelection.GetBoundingBox().GetCenter();
        CopySelection(m_drawingSelection, *tools, m_graphicOps, *target,
                      GR_Vector2d(selectionCentre, viewCentre));
    }

    DD_DrawingDragAdapter adapter(*scene, *level, *drawing);
    UT_String levelName = level->GetLevelName();
    bool renameWanted = false;
    UT_String const extension =
        m_catalog->DetermineFileName(levelName, adapter, DD_DropMode(), nullptr, renameWanted);
    m_name = m_catalog->GetUniqName(SafeFileBase(m_name.empty() ? levelName : m_name) + UT_String(".") +
                                    extension);
    TB_ZorvaneTemplate node(m_catalog, m_name, adapter);
    TB_NewNodeCommand create(&node, m_rightList, m_leftTree, m_catalog->GetId(), m_name, GetSceneId());
    if (errors && !errors->IsEmpty())
    {
        UT_MessageBox(0, UT_String(QCoreApplication::translate("QObject", "Error")),
                      UT_String(QCoreApplication::translate("QObject", "Cannot create template.\n[E1177]")),
                      UT_String(), UT_String(), UT_String());
        return nullptr;
    }
    return create.Execute();
}

// --- update ---

DC_UpdateFromTemplate::DC_UpdateFromTemplate(CAnimationSetObj* project, AS_CellIterator const& iterator,
                                             AS_COVisIdxCol const& columns)
    : m_selection(iterator), m_project(project), m_columns(columns)
{
}

void DC_UpdateFromTemplate::GetTemplateIds(AS_DopeSheetLevelObj const& level, std::vector<UT_Id>& ids)
{
    auto const* drawings = dynamic_cast<AS_DrawingLevelObj const*>(&level);
    AS_CommonDrawingLevel* bank = drawings ? drawings->GetCommon() : nullptr;
    if (!bank)
        return;
    for (auto it = bank->BeginDrawing(); it != bank->EndDrawing(); ++it)
        ids.push_back(it->second.GetTemplateId());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

namespace
{
// Each drawing level of the columns with each template its drawings came from, as the library holds it now.
template <typename Visit>
void ForEachTemplate(AS_CellIterator const& selection, AS_COVisIdxCol const& columns, Visit const& visit)
{
    AS_SPCompositionOrder const* order = selection.GetCompOrder();
    if (!order)
        return;
    for (AS_COVisIdx const& column : columns)
    {
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelVisiblePtr(column));
        if (!level)
            continue;
        std::vector<UT_Id> ids;
        DC_UpdateFromTemplate::GetTemplateIds(*level, ids);
        for (UT_Id const& id : ids)
        {
            // The library's nodes are found where the library registers them, whether or not a media object
            // of the project uses them.
            auto* node =
                dynamic_cast<TB_ZorvaneTemplate*>(TB_NodeRegistry::GetCurrent()->FindTemplateNode(id));
            if (!node)
                continue;
            std::unique_ptr<DD_DragLevelList> levels;
            std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
            std::unique_ptr<DD_DragBmpList> bitmaps;
            int version = 0;
            node->GetDragLevelList(levels, descriptors, bitmaps, version);
            if (!levels || !descriptors)
                continue;
            DD_DropMode mode;
            mode.SetTemplateSource(id, node->GetVersionId());
            DD_TemplateUpdateDragAdapter adapter(levels.release(), descriptors.release(), bitmaps.release());
            visit(adapter, mode, *level);
        }
    }
}
} // namespace

void DC_UpdateFromTemplate::CheckChangedDrawings(DD_DrawingUpdateInfoCol& infos)
{
    ForEachTemplate(m_selection, m_columns,
                    [&infos](DD_TemplateUpdateDragAdapter const& adapter, DD_DropMode const& mode,
                             AS_DrawingLevelObj& level) { adapter.QueryUpdateDrawings(mode, level, infos); });
}

UT_ComplexCommand* DC_UpdateFromTemplate::Update(DD_DrawingUpdateInfoCol& infos, bool updateColours)
{
    CDopeSheetObj* scene = m_selection.GetDopeSheet();
    if (!scene)
        return nullptr;
    auto group = std::make_unique<UT_ComplexCommand>();
    bool any = false;
    ForEachTemplate(m_selection, m_columns,
                    [&](DD_TemplateUpdateDragAdapter const& adapter, DD_DropMode const& templateMode,
                        AS_DrawingLevelObj& level)
                    {
                        DD_DropMode mode(templateMode);
                        mode.m_updateColors = updateColours;
                        if (UT_Command* inverse =
                                adapter.DropToLevel(m_project, *scene, m_selection, mode, level, infos))
                        {
                            group->AddCommand(inverse);
                            any = true;
                        }
                    });
    return any ? group.release() : nullptr;
}
