#pragma once
// The vector drawing level (level type 0) and its bank, whose drawings are vector drawings kept in the
// scene's "Drawing" folder.

#include "AS_DrawingLevelObj.h"
#include "CPersistentType.h"

class AS_CommonVectorDrawingLevel : public AS_CommonDrawingLevel
{
public:
    AS_CommonVectorDrawingLevel() = default;
    AS_CommonVectorDrawingLevel(UT_String const& name, AS_CommonLevelId const& id);

    UT_String GetExtension() const override;
    UT_String GetSubDir() const override;
    GR_DrawingObj* Create() override;
    void Load(GR_DrawingObj* drawing, UT_String const& name) override;
    void Save(GR_DrawingObj* drawing, UT_String const& name, AS_DopeSheetId const& scene) override;
    bool DeleteDrawingFiles(UT_String const& name) override;
    void UpdateCachePath(GR_DrawingObj* drawing, UT_String const& name, bool flag) override;
    using AS_CommonDrawingLevel::Load;
};

class AS_VectorGraphicLevelObj : public AS_DrawingLevelObj
{
public:
    AS_VectorGraphicLevelObj();
    // pegSource: the element peg data to start from (copied); null for empty peg data.
    AS_VectorGraphicLevelObj(DopeSheetLevelId const& id, AS_CommonVectorDrawingLevel* bank,
                             AS_CommonPegSource const* pegSource = nullptr);

    static AS_DopeSheetLevelObj* BuildLevel(UT_String const& name, DopeSheetLevelId const& id);
    AS_DopeSheetLevelObj* Clone(DopeSheetLevelId const& id, bool withData) override;
    AS_DopeSheetLevelObj* Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                    bool withData) override;
    bool IsClonable() const override { return true; }
    bool IsDuplicatable() const override { return true; }
    bool CanBuildDisplayList() const override { return true; }
    // A drawing without a pivot takes the level's rotation pivot (the origin until levels carry their own).
    void CopyPivotToDrawing(GR_DrawingObj* drawing) override;

protected:
    bool IsOwnBank(AS_CommonLevel const* common) const override;
};

template <> unsigned short const CPersistentType<AS_VectorGraphicLevelObj>::s_id;
template <> unsigned short const CPersistentType<AS_CommonVectorDrawingLevel>::s_id;
