#include "DD_DropTemplateNodeUtil.h"

#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_SoundLevel.h"
#include "BM_Bitmap.h"
#include "BM_StoredBitmap.h"
#include "BM_System.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_Exception.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_DropMode.h"
#include "DD_SharedCellsBank.h"
#include "GR_BitmapDrawingObj.h"
#include "PL_FileSpec.h"
#include "TB_FileNodes.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_Command.h"
#include "UT_ComplexCommand.h"
#include "UT_ImportProviderAbstract.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{

// A new project's frame rate, for a movie dropped where there is no project.
constexpr int kDefaultFrameRate = 24;

// A new level for a file node, not yet in the scene: named after the node (unique in the scene), with the
// scene's next level id; a media-link level with link, otherwise the kind the descriptor calls for.
AS_DopeSheetLevelObj* MakeLevelForNode(TB_Node& node, CDopeSheetObj& scene,
                                       DD_DragFileDescriptor const& fileDescriptor, bool link)
{
    UT_String const name = scene.UniqLevelName(node.GetName());
    if (!link)
        return DD_CellItrDragUtil::CreateLevel(fileDescriptor, scene, name);
    try
    {
        return AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
            AS_DopeSheetLevelType(AS_DopeSheetLevelType::eMedia), name, scene.GetNextLevelId());
    }
    catch (DB_Exception const&)
    {
        return nullptr;
    }
}

} // namespace

bool DD_DropTemplateNodeUtil::DropTemplateToDopeSheet(TB_Node& node, CDopeSheetObj& scene,
                                                      AS_SPCompositionOrder& order, CAnimationSetObj* project,
                                                      DD_DragFileDescriptor const& fileDescriptor,
                                                      DD_DropMode const& mode, AS_COVisIdx const& position,
                                                      int frame, bool asChild,
                                                      UT_ImportProviderAbstract* importer)
{
    if (fileDescriptor.IsKindOf(*DD_DragMovieFileDescriptor::s_pObjectType))
        return DropMovieSequence(node, DD_MovieImportOptions(), scene, project, importer);
    DD_SharedCellsBankList banks;
    if (dynamic_cast<DD_DragTemplateFileDescriptor const*>(&fileDescriptor))
        return DropTemplateSequence(node, scene, order, project, true, position, frame, asChild, banks, mode);
    // The file goes into a level of its own that joins the scene only once the file's content is in it: a
    // file that cannot be dropped leaves the scene as it was.
    std::unique_ptr<AS_DopeSheetLevelObj> level(MakeLevelForNode(node, scene, fileDescriptor, mode.m_link));
    if (!level)
        return false;
    unsigned int count = 0;
    bool dropped = false;
    try
    {
        dropped = DropTemplateToLevel(node, fileDescriptor, level.get(), frame, mode, count, banks);
    }
    catch (DB_Exception const&)
    {
        dropped = false;
    }
    catch (std::runtime_error const&)
    {
        // A sound whose format cannot be read: the sound factory says so by throwing.
        dropped = false;
    }
    if (!dropped)
        return false;
    AS_DopeSheetLevelObj& added = *level;
    if (!scene.AddLevel(level.release(), false))
        return false;
    DropTemplateReorderLevel(added, order, position, asChild);
    return count > 0;
}

bool DD_DropTemplateNodeUtil::DropMovieSequence(TB_Node& node, DD_MovieImportOptions const& options,
                                                CDopeSheetObj& scene, CAnimationSetObj* project,
                                                UT_ImportProviderAbstract* importer)
{
    auto* movie = dynamic_cast<TB_MovieFileNode*>(&node);
    if (!movie || !importer)
        return false;
    if (movie->GetType() == 0)
    {
        std::unique_ptr<TB_TemplateNode::Bytes> const bytes = movie->CloneFileBuffer();
        if (!bytes || bytes->empty() || bytes->size() > std::numeric_limits<unsigned int>::max())
            return false;
        return importer->ImportFromBuffer(node.GetName(), scene, nullptr, bytes->data(),
                                          static_cast<unsigned int>(bytes->size())) &&
               scene.GetNumberOfLevel() > 0;
    }
    PL_FileSpec const source = movie->GetOrigFile();
    int const frameRate = project ? project->GetFrameRate() : kDefaultFrameRate;
    int const before = scene.GetNumberOfLevel();
    std::unique_ptr<UT_Command> const inverse = importer->ExecuteMovieClipImportCmd(
        source, source.GetName(false), frameRate, options.m_opacity, scene, project, nullptr);
    // Without a project the import leaves no inverse: the levels it added tell.
    return inverse != nullptr || scene.GetNumberOfLevel() > before;
}

AS_DopeSheetLevelObj* DD_DropTemplateNodeUtil::CreateNewLevel(TB_Node& node, CDopeSheetObj& scene,
                                                              DD_DragFileDescriptor const& fileDescriptor,
                                                              bool link)
{
    AS_DopeSheetLevelObj* level = MakeLevelForNode(node, scene, fileDescriptor, link);
    if (level && !scene.AddLevel(level, false))
    {
        delete level;
        return nullptr;
    }
    return level;
}

bool DD_DropTemplateNodeUtil::DropTemplateToLevel(TB_Node& node, DD_DragFileDescriptor const&,
                                                  AS_DopeSheetLevelObj* level, int frame,
                                                  DD_DropMode const& mode, unsigned int& count,
                                                  DD_SharedCellsBankList& banks)
{
    int const type = level ? level->GetLevelType().GetType() : -1;
    switch (type)
    {
    case AS_DopeSheetLevelType::eBitmapDrawing:
        return DropBitmapSequence(node, level, frame, mode, count, banks);
    case AS_DopeSheetLevelType::eMedia:
        return DropMediaLinkSequence(node, level, frame, mode, count);
    case AS_DopeSheetLevelType::eSound:
        return DropSoundSequence(node, level, frame, mode, count);
    default:
        count = 0;
        return false;
    }
}

bool DD_DropTemplateNodeUtil::DropBitmapSequence(TB_Node& node, AS_DopeSheetLevelObj* level, int frame,
                                                 DD_DropMode const& mode, unsigned int& count,
                                                 DD_SharedCellsBankList& banks)
{
    auto* bitmapLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
    if (!bitmapLevel || level->GetLevelType() != AS_DopeSheetLevelType::eBitmapDrawing || frame < 0)
    {
        count = 0;
        return false;
    }
    if (AS_DopeSheetDrawingObj* present = bitmapLevel->GetDrawing(frame); present && present->GetDrawingObj())
        return false;
    count = 0;
    auto* file = dynamic_cast<TB_TemplateNode*>(&node);
    std::unique_ptr<TB_TemplateNode::Bytes> const bytes = file ? file->CloneFileBuffer() : nullptr;
    if (!bytes || bytes->empty())
        return false;
    BM_StoredBitmap stored(node.GetName().utf8().c_str());
    if (!stored.Allocate(static_cast<unsigned long>(bytes->size())))
        return false;
    stored.CopyBuffer(bytes->data(), static_cast<unsigned long>(bytes->size()));
    BM_Bitmap* bitmap = BM_System::GetInstance()->Load(stored, 0);
    if (!bitmap)
        return false;
    auto* object = new GR_BitmapDrawingObj(new BM_ZVTBitmap(bitmap));
    DD_DrawingLevelDrop drop(*bitmapLevel);
    if (!drop.DropDrawing(object, frame, mode, banks))
        return false;
    count = mode.m_writeMode == DD_DropMode::eDrawingsOnly ? 0 : 1;
    return true;
}

bool DD_DropTemplateNodeUtil::DropSoundSequence(TB_Node& node, AS_DopeSheetLevelObj* level, int frame,
                                                DD_DropMode const& mode, unsigned int& count)
{
    count = 0;
    auto* sound = dynamic_cast<AS_SoundLevel*>(level);
    auto* file = dynamic_cast<TB_TemplateNode*>(&node);
    if (!sound || !file || frame < 0)
        return false;
    std::unique_ptr<TB_TemplateNode::Bytes> const bytes = file->CloneFileBuffer();
    if (!bytes || bytes->empty() || bytes->size() > std::numeric_limits<unsigned int>::max())
        return false;
    return sound->DropSound(bytes->data(), static_cast<unsigned int>(bytes->size()), node.GetName(),
                            static_cast<unsigned int>(frame), mode, count);
}

bool DD_DropTemplateNodeUtil::DropMediaLinkSequence(TB_Node& node, AS_DopeSheetLevelObj* level, int frame,
                                                    DD_DropMode const& mode, unsigned int& count)
{
    count = 0;
    auto* link = dynamic_cast<AS_MediaLinkLevelObj*>(level);
    // Only templates serve as media; another file node has nothing a media sequence can show.
    auto* media = dynamic_cast<AS_TemplateNodeInterface*>(&node);
    if (!link || !media)
        return false;
    // A level made for this drop is not in the project yet: it shows the project's media.
    if (!link->GetMediaManager())
        link->SetMediaManager(AS_MediaManager::GetInstance());
    if (!link->GetMediaManager())
        return false;
    return link->DropMedia(*media, frame, mode.m_writeMode, count);
}

void DD_DropTemplateNodeUtil::DropTemplateReorderLevel(AS_DopeSheetLevelObj const& level,
                                                       AS_SPCompositionOrder& order,
                                                       AS_COVisIdx const& position, bool asChild)
{
    // The level was added at the top of the order: the entry that was at the position's index is now one
    // further down.
    AS_COVisIdx::eVisGroup const group = position.m_group;
    DopeSheetLevelId const id = level.GetLevelId();
    int p = position.m_index + 1;
    int parent = -1;
    if (asChild && position.m_index == -1)
        p = order.GetSize();
    else if (asChild)
        parent = order.GetIdxFromVisIdx(AS_COVisIdx(group, p));
    else if (p < order.GetVisibleSize(group))
        parent = order.GetParentIdx(order.GetIdxFromVisIdx(AS_COVisIdx(group, p)));
    if (parent >= 0)
        order.ChangeParent(order.GetIdxFromLevelId(id), parent);
    int const current = order.GetIdxFromLevelId(id);
    if (current < 0 || current == order.GetIdxFromVisIdx(AS_COVisIdx(group, p)))
        return;
    if (p > 0)
    {
        int const before = order.GetIdxFromVisIdx(AS_COVisIdx(group, p - 1));
        if (current == before || before < 0)
            return;
        order.ReorderLevel(current, before, false);
    }
    else
    {
        int const first = order.GetIdxFromVisIdx(AS_COVisIdx(group, 0));
        if (first >= 0)
            order.ReorderLevel(current, first, true);
    }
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
