#include "AS_VectorGraphicLevelObj.h"

#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_DrawingFileErrors.h"
#include "CDatabaseManager.h"
#include "CM_PaletteList.h"
#include "GR_VectorDrawingObj.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

template <> unsigned short const CPersistentType<AS_VectorGraphicLevelObj>::s_id = 3;
template <> unsigned short const CPersistentType<AS_CommonVectorDrawingLevel>::s_id = 6;
static CPersistentType<AS_VectorGraphicLevelObj> s_vectorLevelType("AS_VectorGraphicLevelObj");
static CPersistentType<AS_CommonVectorDrawingLevel> s_vectorBankType("AS_CommonVectorDrawingLevel");
static AS_LevelBuilderRegistration
    s_vectorBuilder(AS_DopeSheetLevelType::eVectorDrawing,
                    [](UT_String const& name, DopeSheetLevelId const& id, int, int, int)
                    { return AS_VectorGraphicLevelObj::BuildLevel(name, id); });

// --- bank ---

AS_CommonVectorDrawingLevel::AS_CommonVectorDrawingLevel(UT_String const& name, AS_CommonLevelId const& id)
    : AS_CommonDrawingLevel(name, id)
{
}

UT_String AS_CommonVectorDrawingLevel::GetExtension() const
{
    UT_String const configured = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::DrawingExtension);
    return configured.empty() ? UT_String("zvd") : configured;
}

UT_String AS_CommonVectorDrawingLevel::GetSubDir() const
{
    return UT_String("Drawing");
}

GR_DrawingObj* AS_CommonVectorDrawingLevel::Create()
{
    return new GR_VectorDrawingObj();
}

void AS_CommonVectorDrawingLevel::Load(GR_DrawingObj* drawing, UT_String const& name)
{
    PL_FileSpec path;
    auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing);
    if (vector && GetFullFileSpec(name, path))
        CDatabaseManager::LoadVectorObj(path, vector, GetPalettes());
}

void AS_CommonVectorDrawingLevel::Save(GR_DrawingObj* drawing, UT_String const& name,
                                       AS_DopeSheetId const& scene)
{
    auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing);
    if (!vector)
        return;
    PL_FileSpec path;
    if (!GetFullFileSpec(name, path))
        AS_FailDrawingFile(name);
    CDatabaseManager::StoreVectorObj(path, vector, GetPalettes(), scene);
}

bool AS_CommonVectorDrawingLevel::DeleteDrawingFiles(UT_String const& name)
{
    PL_FileSpec path;
    if (!GetFullFileSpec(name, path))
        return false;
    CDatabaseManager::AddDeleteFileEntry(path);
    return true;
}

void AS_CommonVectorDrawingLevel::UpdateCachePath(GR_DrawingObj*, UT_String const&, bool) {}

// --- level ---

AS_VectorGraphicLevelObj::AS_VectorGraphicLevelObj()
    : AS_DrawingLevelObj(nullptr, DopeSheetLevelId(), AS_DopeSheetLevelType::eVectorDrawing)
{
}

AS_VectorGraphicLevelObj::AS_VectorGraphicLevelObj(DopeSheetLevelId const& id,
                                                   AS_CommonVectorDrawingLevel* bank,
                                                   AS_CommonPegSource const* pegSource)
    : AS_DrawingLevelObj(bank, id, AS_DopeSheetLevelType::eVectorDrawing, pegSource)
{
}

AS_DopeSheetLevelObj* AS_VectorGraphicLevelObj::BuildLevel(UT_String const& name, DopeSheetLevelId const& id)
{
    return new AS_VectorGraphicLevelObj(id, new AS_CommonVectorDrawingLevel(name, id));
}

AS_DopeSheetLevelObj* AS_VectorGraphicLevelObj::Clone(DopeSheetLevelId const& id, bool withData)
{
    auto* bank = static_cast<AS_CommonVectorDrawingLevel*>(GetCommon());
    if (!bank)
        return nullptr;
    return FinishClone(new AS_VectorGraphicLevelObj(id, bank, GetCommonPegLevel()), withData);
}

AS_DopeSheetLevelObj* AS_VectorGraphicLevelObj::Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                                          bool withData)
{
    return FinishDuplicate(
        new AS_VectorGraphicLevelObj(id, new AS_CommonVectorDrawingLevel(name, id), GetCommonPegLevel()),
        withData);
}

void AS_VectorGraphicLevelObj::CopyPivotToDrawing(GR_DrawingObj* drawing)
{
    auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing);
    if (vector && !vector->HasPivot())
        vector->SetPivot(GR_Point2d(0.0, 0.0));
}

bool AS_VectorGraphicLevelObj::IsOwnBank(AS_CommonLevel const* common) const
{
    return dynamic_cast<AS_CommonVectorDrawingLevel const*>(common) != nullptr;
}
