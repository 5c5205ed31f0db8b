#pragma once
// The bitmap level (level type 1) and its bank, whose drawings wrap images kept as "tga" files in the
// scene's "Bitmap" folder.

#include "AS_DrawingLevelObj.h"
#include "CPersistentType.h"

class AS_CommonBitmapDrawingLevel : public AS_CommonDrawingLevel
{
public:
    AS_CommonBitmapDrawingLevel() = default;
    AS_CommonBitmapDrawingLevel(UT_String const& name, AS_CommonLevelId const& id);

    UT_String GetExtension() const override;
    UT_String GetSubDir() const override;
    GR_DrawingObj* Create() override;
    void Load(GR_DrawingObj* drawing, UT_String const& name) override;
    void Save(GR_DrawingObj* drawing, UT_String const& name, AS_DopeSheetId const& scene) override;
    bool DeleteDrawingFiles(UT_String const& name) override;
    // An unchanged bitmap is written when its file is missing, else it takes the file as its path.
    void UpdateCachePath(GR_DrawingObj* drawing, UT_String const& name, bool flag) override;
    using AS_CommonDrawingLevel::Load;
};

class AS_BitmapLevelObj : public AS_DrawingLevelObj
{
public:
    AS_BitmapLevelObj();
    // pegSource: the element peg data to start from (copied); null for empty peg data.
    AS_BitmapLevelObj(DopeSheetLevelId const& id, AS_CommonBitmapDrawingLevel* bank,
                      AS_CommonPegSource const* pegSource = nullptr);

    static AS_DopeSheetLevelObj* BuildLevel(UT_String const& name, DopeSheetLevelId const& id);
    AS_DopeSheetLevelObj* Clone(DopeSheetLevelId const& id, bool withData) override;
    AS_DopeSheetLevelObj* Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                    bool withData) override;
    bool IsClonable() const override { return true; }
    bool IsDuplicatable() const override { return true; }

protected:
    bool IsOwnBank(AS_CommonLevel const* common) const override;
};

template <> unsigned short const CPersistentType<AS_BitmapLevelObj>::s_id;
template <> unsigned short const CPersistentType<AS_CommonBitmapDrawingLevel>::s_id;
