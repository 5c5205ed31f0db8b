#pragma once
// The page level (level type 9) and its bank: a drawing level whose drawings are comic pages, each kept in a
// file of its own in the scene's "Page" folder.

#include "AS_DrawingLevelObj.h"
#include "CPersistentType.h"

class AS_CommonPageLevel : public AS_CommonDrawingLevel
{
public:
    AS_CommonPageLevel() = default;
    AS_CommonPageLevel(UT_String const& name, AS_CommonLevelId const& id);

    UT_String GetExtension() const override;
    UT_String GetSubDir() const override;
    GR_DrawingObj* Create() override;
    void Load(GR_DrawingObj* drawing, UT_String const& name) override;
    void Save(GR_DrawingObj* drawing, UT_String const& name, AS_DopeSheetId const& scene) override;
    bool DeleteDrawingFiles(UT_String const& name) override;
    void UpdateCachePath(GR_DrawingObj* drawing, UT_String const& name, bool flag) override;
    using AS_CommonDrawingLevel::Load;
};

class AS_PageLevelObj : public AS_DrawingLevelObj
{
public:
    AS_PageLevelObj();
    // A page level's element peg data always starts empty.
    AS_PageLevelObj(DopeSheetLevelId const& id, AS_CommonPageLevel* bank);

    static AS_DopeSheetLevelObj* BuildLevel(UT_String const& name, DopeSheetLevelId const& id);
    // Clones share the pages; duplicates copy them. Neither takes the animated transform functions.
    AS_DopeSheetLevelObj* Clone(DopeSheetLevelId const& id, bool withData) override;
    AS_DopeSheetLevelObj* Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                    bool withData) override;
    bool IsClonable() const override { return true; }
    bool IsDuplicatable() const override { return true; }

protected:
    bool IsOwnBank(AS_CommonLevel const* common) const override;
};

template <> unsigned short const CPersistentType<AS_PageLevelObj>::s_id;
template <> unsigned short const CPersistentType<AS_CommonPageLevel>::s_id;
