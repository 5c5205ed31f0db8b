// Seeds of the template file and template catalog readers, from the program's own writers.

#include "AS_BoneLevelObj.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DB_RegisterObjList.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_DropMode.h"
#include "FuzzSupport.h"
#include "GR_VectorDrawingObj.h"
#include "PL_FileSpec.h"
#include "Seeds.h"
#include "TB_CatalogRootNode.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"

#include <QFile>

#include <memory>
#include <string>

namespace
{

// A template file image written by the program's own writer under the store version.
QByteArray TemplateBytes(char const* versionString, int storeVersion, DD_DragBmpList const* bmpList = nullptr)
{
    DD_DragLevelDescriptorList descriptors;
    DD_DragLevelList levels;
    DB_MemFile memory;
    CPersistentStore store(&memory, false);
    store.SetFileVersion(storeVersion);
    TB_ZorvaneTemplateWriter const writer(store, TB_Version::kSignature(), UT_String("(c) Me"),
                                          UT_String("Artist"), versionString, &descriptors, &levels, bmpList);
    return QByteArray(reinterpret_cast<char const*>(memory.GetBuffer()),
                      static_cast<int>(memory.GetLength()));
}

// The catalog the program stores for the root, read back from a scratch file.
QByteArray CatalogBytes(TB_CatalogRootNode* root, char const* name)
{
    std::string const path = fuzz_support::PrivateFolder() + "/" + name;
    CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(path.c_str())), root);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

CDopeSheetObj* AddScene(CAnimationSetObj& project, char const* name)
{
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = project.GetNextDopeSheetId();
    scene->Initialize(id, UT_String(name), project.GetMainPaletteList());
    project.AddDopeSheet(scene, -1);
    project.GetMainPaletteList()->AddNewScene(id);
    return scene;
}

// The contents of a template made from the cells of a level as the library makes one from dragged levels:
// the level "Walk" of the scene "Source", drawing 1 held two frames, then drawing 2. Its body carries the
// drawings, so that a drop of it reads them.
QByteArray TemplateWithDrawings()
{
    CAnimationSetObj project;
    AddScene(project, "Scene");
    project.SetCurrentDopeSheet(project.GetDopeSheetOrder().front(), CAnimationSetObj::eScene);
    CAnimationSetObj* const previous = CAnimationSetObj::s_pAS;
    CAnimationSetObj::s_pAS = &project;
    CDopeSheetObj* source = AddScene(project, "Source");
    AddScene(project, "Target");
    auto* walk = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), source->GetNextLevelId()));
    source->AddLevel(walk, false);
    for (char const* name : {"1", "2"})
        walk->CreateDopeSheetDrawingObj(UT_String(name))->SetDrawingObj(new GR_VectorDrawingObj);
    walk->CreateCells(0, false, 3);
    walk->SetCellDrawingId(walk->GetDrawing(UT_String("1"))->GetDrawingId(), 0, 2);
    walk->SetCellDrawingId(walk->GetDrawing(UT_String("2"))->GetDrawingId(), 2);

    auto* descriptors = new DD_DragLevelDescriptorList;
    auto* levels = new DD_DragLevelList(UT_String("drag"), source->GetDopeSheetId());
    auto* descriptor = new DD_DragVectorLevelDescriptor(1, true, false);
    descriptor->AddSequence(0, walk->GetCellCount());
    descriptors->AddObjectDescriptor(descriptor, true);
    DD_DrawingLevelDrop drop(*walk);
    DB_RegisterObjList registers;
    auto* dragged = new DD_DragLevel;
    dragged->SetProperties(drop.CreateLevelProperties(), true);
    dragged->AddSequence(0,
                         drop.CreateSequence(0, walk->GetCellCount(), registers, DD_DragMode(),
                                             source->GetDopeSheetId(), nullptr),
                         true);
    levels->AddLevel(dragged, true);
    DD_DragObject drag(levels, descriptors, nullptr);
    auto const made = std::make_unique<TB_ZorvaneTemplate>(nullptr, UT_String("Walk.zvt"), drag);
    TB_TemplateNode::Bytes const* contents = made->GetContents();
    QByteArray const bytes = contents != nullptr ? QByteArray(reinterpret_cast<char const*>(contents->data()),
                                                              static_cast<qsizetype>(contents->size()))
                                                 : QByteArray();
    CAnimationSetObj::s_pAS = previous;
    return bytes;
}

// The template the library makes of a rig dragged whole: a peg holding a skeleton whose bone group holds a
// bone with a bone under it and whose skin group holds a drawing of two frames. Each level is described at
// its depth, so that a drop of it nests them again.
QByteArray TemplateWithNestedLevels()
{
    CAnimationSetObj project;
    AddScene(project, "Scene");
    project.SetCurrentDopeSheet(project.GetDopeSheetOrder().front(), CAnimationSetObj::eScene);
    CAnimationSetObj* const previous = CAnimationSetObj::s_pAS;
    CAnimationSetObj::s_pAS = &project;
    CDopeSheetObj* source = AddScene(project, "Source");
    AS_SPCompositionOrder& order = *source->GetSPCompositionOrder();
    // Each level added goes first in the order and is then moved under its parent, after its elder siblings.
    auto const add = [&](AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj const* parent)
    {
        source->AddLevel(level, false);
        int const at = order.GetIdxFromLevelId(level->GetLevelId());
        if (parent)
            order.ChangeParent(at, order.GetIdxFromLevelId(parent->GetLevelId()));
        else
            order.ReorderLevel(at, order.GetSize() - 1, false);
        return level;
    };
    AS_DopeSheetLevelObj* peg =
        add(AS_PegLevelObj::BuildPeg(UT_String("Peg"), source->GetNextLevelId(), 2), nullptr);
    AS_DopeSheetLevelObj* skeleton =
        add(AS_SkeletonLevelObj::BuildSkeleton(UT_String("Skeleton"), source->GetNextLevelId(), 2), peg);
    AS_DopeSheetLevelObj* bones =
        add(AS_ParamGroupLevel::BuildLevel(UT_String("Bone Group"), source->GetNextLevelId(),
                                           AS_ParamGroupLevel::eBoneGroup),
            skeleton);
    AS_DopeSheetLevelObj* upper =
        add(AS_BoneLevelObj::BuildBone(UT_String("Upper"), source->GetNextLevelId(), 2), bones);
    add(AS_BoneLevelObj::BuildBone(UT_String("Lower"), source->GetNextLevelId(), 2), upper);
    AS_DopeSheetLevelObj* skins =
        add(AS_ParamGroupLevel::BuildLevel(UT_String("Skin Group"), source->GetNextLevelId(),
                                           AS_ParamGroupLevel::eSkinGroup),
            skeleton);
    auto* arm = static_cast<AS_VectorGraphicLevelObj*>(
        add(AS_VectorGraphicLevelObj::BuildLevel(UT_String("Arm"), source->GetNextLevelId()), skins));
    arm->CreateDopeSheetDrawingObj(UT_String("1"))->SetDrawingObj(new GR_VectorDrawingObj);
    arm->CreateCells(0, false, 2);
    arm->SetCellDrawingId(arm->GetDrawing(UT_String("1"))->GetDrawingId(), 0, 2);

    auto* descriptors = new DD_DragLevelDescriptorList;
    auto* levels = new DD_DragLevelList(UT_String("Peg"), source->GetDopeSheetId());
    DD_CellItrDragUtil::DragAllLevels(order, DD_DragMode(), source->GetDopeSheetId(), *levels, *descriptors,
                                      nullptr);
    DD_DragObject drag(levels, descriptors, nullptr);
    auto const made = std::make_unique<TB_ZorvaneTemplate>(nullptr, UT_String("Rig.zvt"), drag);
    TB_TemplateNode::Bytes const* contents = made->GetContents();
    QByteArray const bytes = contents != nullptr ? QByteArray(reinterpret_cast<char const*>(contents->data()),
                                                              static_cast<qsizetype>(contents->size()))
                                                 : QByteArray();
    CAnimationSetObj::s_pAS = previous;
    return bytes;
}

} // namespace

void fuzz_seeds::Templates()
{
    DD_DragBmpList bmpList;
    bmpList.AddBmpPath(UT_String("/p/a.png"), UT_String("a.png"));
    QByteArray withList = TemplateBytes("v6.0", 68, &bmpList);
    DB_MemFile tail;
    CPersistentStore appended(&tail, false);
    appended << 1u << UT_String("a.png") << 3u;
    appended.StoreBuffer(reinterpret_cast<unsigned char const*>("abc"), 3);
    withList.append(reinterpret_cast<char const*>(tail.GetBuffer()), static_cast<int>(tail.GetLength()));
    Write("TemplateFile", "v6-bitmaps", withList);
    Write("TemplateFile", "v6", TemplateBytes("v6.0", 68));
    Write("TemplateFile", "v4", TemplateBytes("v4.0", 57));
    Write("TemplateFile", "v6-drawings", TemplateWithDrawings());
    Write("TemplateFile", "v6-rig", TemplateWithNestedLevels());

    TB_CatalogRootNode root(UT_String("Global"));
    auto* catalog = new TB_CatalogNode(&root, UT_String("Characters"), false);
    root.AddChild(catalog);
    auto* image = new TB_ImageFileNode(catalog, UT_String("Tree.png"), false);
    image->SetSavePath(UT_String("Tree.png"));
    catalog->AddChild(image);
    auto* zvt = new TB_ZorvaneTemplate(catalog, UT_String("Walk.zvt"), UT_String(), UT_String(),
                                       std::string(), TB_TemplateNode::Bytes());
    zvt->SetSavePath(UT_String("Walk.zvt"));
    zvt->SetThumbnailSavePath(UT_String("Walk.png"));
    catalog->AddChild(zvt);
    Write("TemplateCatalog", "library", CatalogBytes(&root, "library.catalog"));
    TB_CatalogRootNode empty(UT_String("Local"));
    Write("TemplateCatalog", "empty", CatalogBytes(&empty, "empty.catalog"));
}
