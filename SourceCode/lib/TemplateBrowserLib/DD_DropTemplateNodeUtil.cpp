#include "DD_DropTemplateNodeUtil.h"

#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "DD_DropMode.h"
#include "DD_SharedCellsBank.h"
#include "PL_FileSpec.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_ComplexCommand.h"

#include <memory>
#include <vector>

bool DD_DropTemplateNodeUtil::DropTemplateToDopeSheet(TB_Node& node, CDopeSheetObj& scene,
                                                      AS_SPCompositionOrder& order, CAnimationSetObj* project,
                                                      DD_DragFileDescriptor const& fileDescriptor,
                                                      DD_DropMode const& mode, AS_COVisIdx const& position,
                                                      int frame, bool asChild)
{
    if (!dynamic_cast<DD_DragTemplateFileDescriptor const*>(&fileDescriptor))
        return false;
    DD_SharedCellsBankList banks;
    return DropTemplateSequence(node, scene, order, project, true, position, frame, asChild, banks, mode);
}

bool DD_DropTemplateNodeUtil::DropTemplateSequence(TB_Node& node, CDopeSheetObj& scene,
                                                   AS_SPCompositionOrder& order, CAnimationSetObj* project,
                                                   bool create, AS_COVisIdx const& position, int frame,
                                                   bool asChild, DD_SharedCellsBankList& banks,
                                                   DD_DropMode const& mode)
{
    auto* tpl = dynamic_cast<TB_ZorvaneTemplate*>(&node);
    if (!tpl)
        return false;
    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
    tpl->GetDragLevelList(levels, descriptors, bitmaps, version);
    if (!levels || !descriptors)
        return false;
    if (bitmaps && !bitmaps->m_templateFile.empty())
    {
        PL_FileSpec const file(bitmaps->m_templateFile);
        if (file.IsFile())
            TB_ZorvaneTemplate::ExtractBitmapsFromTemplate(file);
    }
    std::vector<DD_CellItrDragUtil::LevelInfo> infos;
    if (!DD_CellItrDragUtil::BuildLevel(*levels, *descriptors, scene, order, create, position, asChild,
                                        infos))
        return false;
    DD_DropMode overwrite(mode);
    overwrite.m_writeMode = DD_DropMode::eOverwrite;
    CSelection first(-1, AS_COVisIdx());
    CSelection last(-1, AS_COVisIdx());
    UT_ComplexCommand command;
    return DD_CellItrDragUtil::DropSequences(*levels, *descriptors, overwrite, scene, project, order, frame,
                                             infos, create, false, first, last, banks, &command);
}
