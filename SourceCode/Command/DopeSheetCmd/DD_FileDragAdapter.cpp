#include "DD_FileDragAdapter.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteListCmd.h"
#include "DB_Exception.h"
#include "DC_AbstractFileImporter.h"
#include "DC_CellCommands.h"
#include "DC_DrawingSelection.h"
#include "DC_ImportCommands.h"
#include "DD_CellItrDragAdapter.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DropInverse.h"
#include "DD_DropTemplateNodeUtil.h"
#include "DD_SharedCellsBank.h"
#include "DD_TemplateLibraryPath.h"
#include "PL_FileSpec.h"
#include "TB_FileNodes.h"
#include "TB_NodeRegistry.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_ComplexCommand.h"
#include "UT_ImportOptionDlg.h"
#include "UT_MessageHandler.h"

#include <memory>
#include <vector>

namespace
{
constexpr std::size_t kCodeSize = 3;

// The template library's node a dragged item names; null once it left the catalogs.
TB_Node* FindNode(DD_DragFile const& file)
{
    return TB_NodeRegistry::GetCurrent()->FindTemplateNode(file.GetGuid());
}

void SetSource(DD_DropMode& mode, TB_Node const& node)
{
    auto const* templateNode = dynamic_cast<TB_TemplateNode const*>(&node);
    mode.SetTemplateSource(node.GetId(), templateNode ? templateNode->GetVersionId() : UT_Id(0));
}
} // namespace

DD_FileDragAdapter::DD_FileDragAdapter(DD_DragFile* file, DD_DragFileDescriptor* descriptor,
                                       DD_DragBmpList* bitmaps, UT_ImportOptionDlg* importOptions,
                                       UT_Progress* progress)
    : DD_DragObject(file, descriptor, bitmaps), m_progress(progress), m_importOptions(importOptions)
{
}

DD_FileDragAdapter::DD_FileDragAdapter(DD_DragObjectDataList* data, DD_DragExternalFileDescriptor* descriptor,
                                       UT_ImportOptionDlg* importOptions, UT_Progress* progress)
    : DD_DragObject(data, descriptor, nullptr, 0), m_progress(progress), m_importOptions(importOptions)
{
}

DD_FileDragAdapter::~DD_FileDragAdapter() = default;

void DD_FileDragAdapter::ReleaseParts()
{
    ReleaseDragDataObject();
    ReleaseDragObjectDescriptor();
    ReleaseDragBmpList();
}

DD_DropMode DD_FileDragAdapter::CanDrop(DD_DropMode const& mode, std::string const& source,
                                        std::string const& target, AS_COVisIdx const& column)
{
    if (target.size() < kCodeSize || column.m_index < 0 ||
        kCodeSize * static_cast<std::size_t>(column.m_index) >= target.size())
        return DD_DropMode();
    std::size_t const pos = kCodeSize * static_cast<std::size_t>(column.m_index);
    std::string const code = target.substr(pos, kCodeSize);
    if (code == "MML" && source.size() == kCodeSize)
    {
        DD_DropMode link(mode);
        link.m_copy = false;
        link.m_move = false;
        link.m_link = true;
        return link;
    }
    if (mode.m_link)
        return DD_DropMode();
    if (code == "BMP" && source == "EFL")
        return mode;
    if (target.size() - pos >= source.size() && target.compare(pos, source.size(), source) == 0)
        return mode;
    return DD_DropMode();
}

UT_Command* DD_FileDragAdapter::DropToDopsheetObject(CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                                     DD_DropMode const& mode, bool asNewLevels,
                                                     AS_COVisIdx const& column, int frame, bool asChildren,
                                                     CAnimationSetObj* project, bool recordUndo) const
{
    bool const copiesTemplate =
        dynamic_cast<DD_DragTemplateFileDescriptor const*>(GetDragObjectDescriptor()) && !mode.m_link;
    if (!copiesTemplate)
        return DropNode(scene, order, mode, asNewLevels, column, frame, asChildren, project, recordUndo);
    // A copied template belongs to the project from now on: its drawings must find their colours in the
    // project's palettes, or they draw unfilled, whatever the paste settings say about updating colours.
    DD_DropMode copy(mode);
    copy.m_updateColors = true;
    if (!recordUndo)
        return DropNode(scene, order, copy, asNewLevels, column, frame, asChildren, project, false);
    // The colours come and go with the drop: one undo step. A drop that leaves nothing to undo, or throws,
    // takes them away again as the collector goes.
    CM_PaletteListCmd::RecoveryCollector colours;
    std::unique_ptr<UT_Command> dropped(
        DropNode(scene, order, copy, asNewLevels, column, frame, asChildren, project, true));
    if (!dropped)
        return nullptr;
    std::vector<std::unique_ptr<UT_Command>> recovered = colours.Take();
    if (recovered.empty())
        return dropped.release();
    // The group runs its last command first: the drop's own undo, then the colours, latest first.
    auto group = std::make_unique<UT_ComplexCommand>();
    for (std::unique_ptr<UT_Command>& undo : recovered)
        group->AddCommand(undo.release());
    group->AddCommand(dropped.release());
    return group.release();
}

UT_Command* DD_FileDragAdapter::DropNode(CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                         DD_DropMode const& mode, bool asNewLevels, AS_COVisIdx const& column,
                                         int frame, bool asChildren, CAnimationSetObj* project,
                                         bool recordUndo) const
{
    if (dynamic_cast<DD_DragExternalFileDescriptor*>(GetDragObjectDescriptor()))
        return DropExtFile(scene, order, mode, asNewLevels, column, frame, asChildren, project, recordUndo);
    auto const* file = dynamic_cast<DD_DragFile const*>(GetDragDataObject());
    auto const* descriptor = dynamic_cast<DD_DragFileDescriptor const*>(GetDragObjectDescriptor());
    if (!file || !descriptor)
        return nullptr;
    DD_DropMode working(mode);
    working.m_drawingMode = 0;
    TB_Node* node = FindNode(*file);
    if (!node)
        return nullptr;
    SetSource(working, *node);

    if (dynamic_cast<DD_DragMovieFileDescriptor const*>(descriptor) && !working.m_link && asNewLevels)
    {
        // Movies come in through the import services, which answer for their own undo.
        DD_MovieImportOptions options;
        DD_DropTemplateNodeUtil::DropMovieSequence(*node, options, scene, project, nullptr);
        return nullptr;
    }
    bool const isTemplate = dynamic_cast<DD_DragTemplateFileDescriptor const*>(descriptor) != nullptr;
    if (isTemplate && !working.m_link && asNewLevels)
        return DropTemplateSequence(*node, scene, order, working, true, column, frame, asChildren, project,
                                    recordUndo);

    DD_TemplateLibraryPath::ExtractTemplateBitmaps(GetDragBmpList());
    AS_DopeSheetLevelObj* level = nullptr;
    if (asNewLevels)
        level = DD_DropTemplateNodeUtil::CreateNewLevel(*node, scene, *descriptor, working.m_link);
    else
    {
        level = order.GetLevelVisiblePtr(column);
        bool const mediaLink = level && level->GetLevelType() == AS_DopeSheetLevelType::eMedia;
        if (!mediaLink && isTemplate && !working.m_link)
            return DropTemplateSequence(*node, scene, order, working, false, column, frame, asChildren,
                                        project, recordUndo);
    }

    unsigned int count = 0;
    DD_SharedCellsBankList banks;
    DC_LevelLengths lengths;
    if (auto const* drawingLevel = dynamic_cast<AS_DrawingLevelObj const*>(level))
        lengths.emplace_back(drawingLevel->GetLevelId(), drawingLevel->GetCellCount());
    bool dropped = false;
    try
    {
        dropped = level && DD_DropTemplateNodeUtil::DropTemplateToLevel(*node, *descriptor, level, frame,
                                                                        working, count, banks);
    }
    catch (DB_Exception const&)
    {
        dropped = false;
    }
    if (!dropped)
    {
        UT_InfoMessage(UT_String("Cannot import template.\n[E1178]"));
        if (asNewLevels && level)
            scene.DeleteLevel(level->GetLevelId(), true);
        return nullptr;
    }
    if (asNewLevels)
    {
        DD_DropTemplateNodeUtil::DropTemplateReorderLevel(*level, order, column, asChildren);
        if (!recordUndo)
            return nullptr;
        std::vector<DopeSheetLevelId> const ids{level->GetLevelId()};
        if (project && project->GetDopeSheetNotifProxy())
            project->GetDopeSheetNotifProxy()->NotifyLevelList(nullptr, 15, scene, ids,
                                                               {level->GetCommonLevelId()});
        // Also when nothing was written: the level was made and placed, and undo takes it away again.
        return DD_DropInverse::RemoveLevels(project, scene.GetDopeSheetId(), ids);
    }
    if (count == 0)
        return nullptr;
    AS_CellIterator iterator(&scene, &order);
    iterator.SetSelection(frame, column, frame + static_cast<int>(count) - 1, column);
    iterator.SetCurrentPos(frame, column);
    if (!recordUndo)
        return nullptr;
    if (project && project->GetDopeSheetNotifProxy())
        project->GetDopeSheetNotifProxy()->NotifyTiming(nullptr, 25, AS_CellIterator(iterator));
    DC_DrawingSelection drawings;
    banks.BuildDrawingSelection(scene.GetDopeSheetId(), drawings);
    DD_DropMode reversed;
    working.Reverse(reversed);
    return DD_DropInverse::RemoveCellsAndDrawings(project, true, iterator, reversed, drawings,
                                                  scene.GetDopeSheetId(), lengths);
}

UT_Command* DD_FileDragAdapter::DropExtFile(CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                            DD_DropMode const&, bool asNewLevels, AS_COVisIdx const& column,
                                            int frame, bool asChildren, CAnimationSetObj* project,
                                            bool recordUndo) const
{
    // Files from the system are imported by the import services; without them nothing is imported.
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    auto const* descriptor = dynamic_cast<DD_DragExternalFileDescriptor const*>(GetDragObjectDescriptor());
    if (!importer || !descriptor || !project)
        return nullptr;
    // Layered bitmap files keep their layers as levels, drawing files become vector levels, Flash movies
    // the levels of their objects and sounds, images become levels or cells; other files are passed over.
    std::vector<PL_FileSpec> layered;
    std::vector<PL_FileSpec> drawings;
    std::vector<PL_FileSpec> flash;
    std::vector<PL_FileSpec> images;
    int groups = 0;
    for (UT_String const& path : descriptor->GetFilePaths())
    {
        PL_FileSpec const file(path);
        UT_String const extension = file.GetExtension();
        if (importer->IsFormatSupported(extension, DC_AbstractFileImporter::eBitmapImporters))
        {
            layered.push_back(file);
            groups |= UT_ImportOptionDlg::eLayeredOptions | UT_ImportOptionDlg::eImageOptions;
        }
        else if (importer->IsFormatSupported(extension, DC_AbstractFileImporter::eDrawing))
        {
            drawings.push_back(file);
            groups |= UT_ImportOptionDlg::eIllustratorOptions;
        }
        else if (importer->IsFormatSupported(extension, DC_AbstractFileImporter::eFlash))
            flash.push_back(file);
        else if (importer->IsFormatSupported(extension, DC_AbstractFileImporter::eImage))
        {
            images.push_back(file);
            groups |= UT_ImportOptionDlg::eImageOptions;
        }
    }
    float scale = 100.0f;
    bool keepLayers = false;
    bool keepDrawingLayers = false;
    bool scaled = false;
    // Files none of whose options apply (Flash movies alone) are not asked about.
    if (m_importOptions && asNewLevels && groups != 0)
    {
        m_importOptions->SetEnabled(groups);
        if (!m_importOptions->ExecOverriden())
            return nullptr;
        scale = m_importOptions->GetAlphaScale();
        keepLayers = m_importOptions->GetPsdLayerPreserve();
        keepDrawingLayers = m_importOptions->GetIllustratorLayerPreserve();
        scaled = m_importOptions->GetIfImageScaled();
    }
    // A column past the visible ones means after the last of them, as a sibling.
    AS_COVisIdx at = column;
    bool insert = true;
    int const visible = order.GetVisibleSize(column.m_group);
    if (column.m_index < 0 || column.m_index >= visible)
    {
        at.m_index = visible - 1;
        insert = false;
        asChildren = false;
    }
    AS_CellIterator iterator(&scene, &order);
    iterator.SetSelection(frame, at, frame, at);
    iterator.SetCurrentPos(frame, at);

    auto result = std::make_unique<UT_ComplexCommand>();
    if (!layered.empty())
        importer->AddAndInsertIllustratorFile(DC_AbstractFileImporter::eBitmapImporters, layered, keepLayers,
                                              result.get(), iterator, insert, m_progress, false, asChildren,
                                              asNewLevels, scaled);
    iterator.SetSelection(frame, at, frame, at);
    iterator.SetCurrentPos(frame, at);
    if (!drawings.empty())
        importer->AddAndInsertIllustratorFile(DC_AbstractFileImporter::eDrawing, drawings, keepDrawingLayers,
                                              result.get(), iterator, insert, m_progress, false, asChildren,
                                              asNewLevels, false);
    iterator.SetSelection(frame, at, frame, at);
    iterator.SetCurrentPos(frame, at);
    if (!flash.empty())
        importer->ImportFlashFile(flash, iterator, result.get(), true, m_progress);
    iterator.SetSelection(frame, at, frame, at);
    iterator.SetCurrentPos(frame, at);
    bool done = true;
    if (images.empty())
        importer->ShowError(DC_InsertFileCommand::ErrorHeading());
    else if (asNewLevels)
    {
        CDopeSheetObj const* current = project->GetCurrentDopeSheet();
        DC_InsertFileCommand command(project, recordUndo, iterator,
                                     current ? current->GetDopeSheetId() : scene.GetDopeSheetId(), images,
                                     insert, asChildren, scale, scaled, m_progress);
        result->AddCommand(command.Execute());
    }
    else
        done = importer->ImportImageFile(images, iterator, result.get(), true, m_progress, false);
    importer->ClearError();
    return done ? result.release() : nullptr;
}

UT_Command* DD_FileDragAdapter::DropTemplateSequence(TB_Node& node, CDopeSheetObj& scene,
                                                     AS_SPCompositionOrder& order, DD_DropMode const& mode,
                                                     bool asNewLevels, AS_COVisIdx const& column, int frame,
                                                     bool asChildren, CAnimationSetObj* project,
                                                     bool recordUndo)
{
    auto* tpl = dynamic_cast<TB_ZorvaneTemplate*>(&node);
    if (!tpl)
        return nullptr;
    if (mode.m_writeMode == DD_DropMode::eMerge)
    {
        AS_CellIterator const selection(AS_GlobalCellIteratorObservable);
        DD_CellItrDragAdapter const adapter(selection, DD_CellItrDragAdapter::s_dragMode);
        return adapter.DropToDopsheetObject(scene, order, mode, false, column, frame, asChildren, project,
                                            false, recordUndo);
    }
    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
    tpl->GetDragLevelList(levels, descriptors, bitmaps, version);
    if (!levels || !descriptors)
        return nullptr;
    DD_CellItrDragAdapter const adapter(levels.release(), descriptors.release(), bitmaps.release());
    return adapter.DropToDopsheetObject(scene, order, mode, asNewLevels, column, frame, asChildren, project,
                                        false, recordUndo);
}

UT_Command* DD_FileDragAdapter::DropTemplateNode(TB_Node& node, CDopeSheetObj& scene,
                                                 AS_SPCompositionOrder& order, DD_DropMode const& mode,
                                                 bool asNewLevels, AS_COVisIdx const& column, int frame,
                                                 bool asChildren, CAnimationSetObj* project, bool recordUndo,
                                                 UT_Progress*)
{
    return DropTemplateSequence(node, scene, order, mode, asNewLevels, column, frame, asChildren, project,
                                recordUndo);
}
