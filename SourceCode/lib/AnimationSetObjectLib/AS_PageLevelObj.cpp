#include "AS_PageLevelObj.h"

#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_DrawingFileErrors.h"
#include "AnimationSetObjectLibLogging.h"
#include "CDatabaseManager.h"
#include "CM_PaletteList.h"
#include "GR_PageObj.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QDebug>

template <> unsigned short const CPersistentType<AS_PageLevelObj>::s_id = 22;
template <> unsigned short const CPersistentType<AS_CommonPageLevel>::s_id = 23;
static CPersistentType<AS_PageLevelObj> s_pageLevelType("AS_PageLevelObj");
static CPersistentType<AS_CommonPageLevel> s_pageBankType("AS_CommonPageLevel");
static AS_LevelBuilderRegistration s_pageBuilder(AS_DopeSheetLevelType::ePage,
                                                 [](UT_String const& name, DopeSheetLevelId const& id, int,
                                                    int, int)
                                                 { return AS_PageLevelObj::BuildLevel(name, id); });

// --- bank ---

AS_CommonPageLevel::AS_CommonPageLevel(UT_String const& name, AS_CommonLevelId const& id)
    : AS_CommonDrawingLevel(name, id)
{
}

UT_String AS_CommonPageLevel::GetExtension() const
{
    UT_String const configured = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::PageExtension);
    return configured.empty() ? UT_String("zpo") : configured;
}

UT_String AS_CommonPageLevel::GetSubDir() const
{
    return UT_String("Page");
}

GR_DrawingObj* AS_CommonPageLevel::Create()
{
    return new GR_PageObj();
}

void AS_CommonPageLevel::Load(GR_DrawingObj* drawing, UT_String const& name)
{
    PL_FileSpec path;
    auto* page = dynamic_cast<GR_PageObj*>(drawing);
    if (!page || !GetFullFileSpec(name, path))
        return;
    qCDebug(lcAnimationSetObjectLib) << "Loading page" << path.GetFilePath().utf8().c_str();
    CDatabaseManager::LoadPageObj(path, page, GetPalettes());
}

void AS_CommonPageLevel::Save(GR_DrawingObj* drawing, UT_String const& name, AS_DopeSheetId const& scene)
{
    auto* page = dynamic_cast<GR_PageObj*>(drawing);
    if (!page)
        return;
    PL_FileSpec path;
    if (!GetFullFileSpec(name, path))
        AS_FailDrawingFile(name);
    qCDebug(lcAnimationSetObjectLib) << "Saving page" << path.GetFilePath().utf8().c_str();
    CDatabaseManager::StorePageObj(path, page, GetPalettes(), scene);
}

bool AS_CommonPageLevel::DeleteDrawingFiles(UT_String const& name)
{
    PL_FileSpec path;
    if (!GetFullFileSpec(name, path))
        return false;
    CDatabaseManager::AddDeleteFileEntry(path);
    return true;
}

void AS_CommonPageLevel::UpdateCachePath(GR_DrawingObj*, UT_String const&, bool) {}

// --- level ---

AS_PageLevelObj::AS_PageLevelObj()
    : AS_DrawingLevelObj(nullptr, DopeSheetLevelId(), AS_DopeSheetLevelType::ePage)
{
}

AS_PageLevelObj::AS_PageLevelObj(DopeSheetLevelId const& id, AS_CommonPageLevel* bank)
    : AS_DrawingLevelObj(bank, id, AS_DopeSheetLevelType::ePage)
{
}

AS_DopeSheetLevelObj* AS_PageLevelObj::BuildLevel(UT_String const& name, DopeSheetLevelId const& id)
{
    return new AS_PageLevelObj(id, new AS_CommonPageLevel(name, id));
}

AS_DopeSheetLevelObj* AS_PageLevelObj::Clone(DopeSheetLevelId const& id, bool withData)
{
    auto* bank = static_cast<AS_CommonPageLevel*>(GetCommon());
    if (!bank)
        return nullptr;
    return FinishClone(new AS_PageLevelObj(id, bank), withData);
}

AS_DopeSheetLevelObj* AS_PageLevelObj::Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                                 bool withData)
{
    return FinishDuplicate(new AS_PageLevelObj(id, new AS_CommonPageLevel(name, id)), withData);
}

bool AS_PageLevelObj::IsOwnBank(AS_CommonLevel const* common) const
{
    return dynamic_cast<AS_CommonPageLevel const*>(common) != nullptr;
}
