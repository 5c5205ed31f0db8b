#include "AS_BitmapLevelObj.h"

#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_DrawingFileErrors.h"
#include "AnimationSetObjectLibLogging.h"
#include "BM_ZVTBitmap.h"
#include "CDatabaseManager.h"
#include "DB_BitmapInterface.h"
#include "GR_BitmapDrawingObj.h"
#include "UT_Cache.h"

#include <cstdio>

template <> unsigned short const CPersistentType<AS_BitmapLevelObj>::s_id = 13;
template <> unsigned short const CPersistentType<AS_CommonBitmapDrawingLevel>::s_id = 16;
static CPersistentType<AS_BitmapLevelObj> s_bitmapLevelType("AS_BitmapLevelObj");
static CPersistentType<AS_CommonBitmapDrawingLevel> s_bitmapBankType("AS_CommonBitmapDrawingLevel");
static AS_LevelBuilderRegistration s_bitmapBuilder(AS_DopeSheetLevelType::eBitmapDrawing,
                                                   [](UT_String const& name, DopeSheetLevelId const& id, int,
                                                      int, int)
                                                   { return AS_BitmapLevelObj::BuildLevel(name, id); });

namespace
{
// What the storage manager sees of a bitmap drawing.
class BitmapDrawingAccess final : public DB_BitmapDrawingInterface
{
public:
    explicit BitmapDrawingAccess(GR_BitmapDrawingObj& drawing) : m_drawing(drawing) {}
    DB_BitmapInterface* GetStoredBitmap() const override { return m_drawing.GetBitmap(); }

private:
    GR_BitmapDrawingObj& m_drawing;
};

// A bitmap drawing whose bitmap holds an image.
GR_BitmapDrawingObj* WithImage(GR_DrawingObj* drawing)
{
    auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(drawing);
    if (!bitmap || !bitmap->GetBitmap() ||
        !static_cast<BM_ZVTBitmap const*>(bitmap->GetBitmap())->GetBitmap())
        return nullptr;
    return bitmap;
}
} // namespace

// --- bank ---

AS_CommonBitmapDrawingLevel::AS_CommonBitmapDrawingLevel(UT_String const& name, AS_CommonLevelId const& id)
    : AS_CommonDrawingLevel(name, id)
{
}

UT_String AS_CommonBitmapDrawingLevel::GetExtension() const
{
    return UT_String("tga");
}

UT_String AS_CommonBitmapDrawingLevel::GetSubDir() const
{
    return UT_String("Bitmap");
}

GR_DrawingObj* AS_CommonBitmapDrawingLevel::Create()
{
    return new GR_BitmapDrawingObj();
}

void AS_CommonBitmapDrawingLevel::Load(GR_DrawingObj* drawing, UT_String const& name)
{
    auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(drawing);
    PL_FileSpec path;
    if (!bitmap || !GetFullFileSpec(name, path))
        return;
    if (!bitmap->GetBitmap())
        bitmap->SetBitmap(new BM_ZVTBitmap());
    BitmapDrawingAccess access(*bitmap);
    CDatabaseManager::LoadBitmapObj(path, &access);
}

void AS_CommonBitmapDrawingLevel::Save(GR_DrawingObj* drawing, UT_String const& name, AS_DopeSheetId const&)
{
    GR_BitmapDrawingObj* bitmap = WithImage(drawing);
    if (!bitmap)
        return;
    PL_FileSpec path;
    if (!GetFullFileSpec(name, path))
        AS_FailDrawingFile(name);
    BitmapDrawingAccess access(*bitmap);
    CDatabaseManager::StoreBitmapObj(path, &access);
}

bool AS_CommonBitmapDrawingLevel::DeleteDrawingFiles(UT_String const& name)
{
    PL_FileSpec path;
    if (!GetFullFileSpec(name, path))
        return false;
    UT_Cache* cache = UT_Cache::Instance();
    UT_String const temporary =
        cache ? cache->GetDeletedEntryTempPath(path.GetFilePath()) : path.GetFilePath();
    CDatabaseManager::AddDeleteCachedFileEntry(path, PL_FileSpec(temporary));
    if (cache)
        cache->ClearDeletedEntryTempPath(path.GetFilePath());
    return true;
}

void AS_CommonBitmapDrawingLevel::UpdateCachePath(GR_DrawingObj* drawing, UT_String const& name, bool flag)
{
    GR_BitmapDrawingObj* bitmap = WithImage(drawing);
    PL_FileSpec path;
    if (!bitmap || !GetFullFileSpec(name, path))
        return;
    qCDebug(lcAnimationSetObjectLib).noquote()
        << "AS_CommonBitmapDrawingLevel::UpdateCachePath" << path.GetFilePath().ToQString();
    BitmapDrawingAccess access(*bitmap);
    if (!CDatabaseManager::FileExists(path))
    {
        qCDebug(lcAnimationSetObjectLib) << "File does not exist, save it";
        CDatabaseManager::StoreBitmapObj(path, &access);
    }
    else
    {
        qCDebug(lcAnimationSetObjectLib) << "File exists, update path";
        CDatabaseManager::UpdateBitmapPath(path, &access, flag);
    }
}

// --- level ---

AS_BitmapLevelObj::AS_BitmapLevelObj()
    : AS_DrawingLevelObj(nullptr, DopeSheetLevelId(), AS_DopeSheetLevelType::eBitmapDrawing)
{
}

AS_BitmapLevelObj::AS_BitmapLevelObj(DopeSheetLevelId const& id, AS_CommonBitmapDrawingLevel* bank,
                                     AS_CommonPegSource const* pegSource)
    : AS_DrawingLevelObj(bank, id, AS_DopeSheetLevelType::eBitmapDrawing, pegSource)
{
}

AS_DopeSheetLevelObj* AS_BitmapLevelObj::BuildLevel(UT_String const& name, DopeSheetLevelId const& id)
{
    return new AS_BitmapLevelObj(id, new AS_CommonBitmapDrawingLevel(name, id));
}

AS_DopeSheetLevelObj* AS_BitmapLevelObj::Clone(DopeSheetLevelId const& id, bool withData)
{
    auto* bank = static_cast<AS_CommonBitmapDrawingLevel*>(GetCommon());
    if (!bank)
        return nullptr;
    return FinishClone(new AS_BitmapLevelObj(id, bank, GetCommonPegLevel()), withData);
}

AS_DopeSheetLevelObj* AS_BitmapLevelObj::Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                                   bool withData)
{
    return FinishDuplicate(
        new AS_BitmapLevelObj(id, new AS_CommonBitmapDrawingLevel(name, id), GetCommonPegLevel()), withData);
}

bool AS_BitmapLevelObj::IsOwnBank(AS_CommonLevel const* common) const
{
    return dynamic_cast<AS_CommonBitmapDrawingLevel const*>(common) != nullptr;
}
