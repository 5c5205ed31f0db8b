#pragma once
// Base of the levels that show artwork and can be placed in the scene-planning views on their own (drawing,
// page and media link levels). Beside the clonable level and the transform part, an element owns its own
// animatable peg data, so it moves, rotates, scales, skews and animates like a peg without a peg level, and
// keeps a rotation pivot, a scaling pivot, a peg-ghost point, an element type and a deformable flag.
//
// The peg data is the library's shared peg record (stored class "AS_CommonPegLevel"), made through the
// stored-class registry so that this library never names the class; the element sees it as an
// AS_CommonPegSource. Where no such class is registered the element has no peg data and its transform is
// the placement alone.

#include "AS_ClonableLevel.h"
#include "AS_PegLevelBase.h"
#include "SP_Points.h"
#include "UT_SharedPtr.h"

class AS_BaseLevelElement : public AS_ClonableLevel, public AS_PegLevelBase
{
public:
    // Files may carry kinds this version does not name; the fixed underlying type keeps them
    // representable so they are stored back unchanged.
    enum enElementType_t : int
    {
        eDefaultElement = 0
    };

    // The name of every element's own peg data.
    static UT_String PegDataName();

    // pegSource: the peg data to start from (a copy is made); null starts with empty peg data.
    AS_BaseLevelElement(AS_CommonLevel* common, AS_DopeSheetLevelType const& type,
                        AS_CommonPegSource const* pegSource = nullptr);
    AS_BaseLevelElement(AS_CommonLevel* common, DopeSheetLevelId const& id, AS_DopeSheetLevelType const& type,
                        AS_CommonPegSource const* pegSource = nullptr);
    ~AS_BaseLevelElement() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void StoreWithoutCommon(CPersistentStore& store) const override;
    void LoadWithoutCommon(CPersistentStore& store) override;
    void Accept(BaseVisitor& visitor) override;
    UT_String GetDecoratedLevelName() const override { return AS_ClonableLevel::GetDecoratedLevelName(); }
    void ClearModifiedFlag(bool) override {}

    // Transform part.
    void GetMatrix(VS_Matrix& m, double frame, bool withOrientRotation) override;
    void GetMatrix(VS_Matrix& m, double frame) override { GetMatrix(m, frame, true); }
    void GetMatrixWithoutOrientRotation(VS_Matrix& m, double frame) override { GetMatrix(m, frame, false); }
    void GetTranslationRotationMatrix(VS_Matrix& m, double frame) override;
    void GetInvTranslationRotationMatrix(VS_Matrix& m, double frame) override;
    virtual bool CanBuildDisplayList() const { return false; }
    DopeSheetLevelId const& GetLevelId() const override { return AS_ClonableLevel::GetLevelId(); }
    AS_CommonPegSource* GetCommonPegLevel() const override { return m_pegSource; }
    // The peg data as the stored object it is; null without peg data.
    AS_CommonLevel* GetPegData() const { return m_pegData.get(); }

    // Placement.
    void SetElementOffsetNS(double v) { SetOffsetNS(v); }
    void SetElementOffsetEW(double v) { SetOffsetEW(v); }
    void SetElementOffsetFB(double v) { SetOffsetFB(v); }
    void SetElementRotationAngle(double v) { SetPegStaticRotation(v); }
    void SetElementSkewAngle(double v) { SetPegStaticSkewing(v); }
    void SetElementScaleNS(double v) { SetPegStaticScaleNS(v); }
    void SetElementScaleEW(double v) { SetPegStaticScaleEW(v); }
    void SetElementProportionalScaling(bool v) { SetProportionalScaling(v); }
    void SetElementType(enElementType_t type) { m_elementType = type; }
    enElementType_t GetElementType() const { return m_elementType; }
    bool IsDeformable() const { return m_deformable; }
    void SetDeformable(bool deformable) { m_deformable = deformable; }
    C3DPoint const& GetRotationPivot() const { return m_rotationPivot; }
    void SetRotationPivot(C3DPoint const& p) { m_rotationPivot = p; }
    C3DPoint const& GetScalingPivot() const { return m_scalingPivot; }
    void SetScalingPivot(C3DPoint const& p) { m_scalingPivot = p; }
    C3DPoint const& GetPegGhost() const { return m_pegGhost; }
    void SetPegGhost(C3DPoint const& p) { m_pegGhost = p; }

    // The level base's copy, then the placement record of this element into target.
    void CloneCore(AS_BaseLevelElement* target);
    // Pivots, element type and deformable flag (not the peg ghost).
    void CloneData(AS_BaseLevelElement* target) const;

    // The element's block of the level properties; dropped: read as dropped data of a drag payload.
    void PropertyStore(CPersistentStore& store) const;
    void PropertyLoad(CPersistentStore& store, bool dropped, bool apply);

private:
    void MakePegData(AS_CommonPegSource const* source);
    void LoadPegData(CPersistentStore& store);
    void StorePegData(CPersistentStore& store) const;
    void Compose(VS_Matrix& m, double frame, bool orient, bool translationRotationOnly);

    bool m_deformable = true;
    C3DPoint m_rotationPivot;
    C3DPoint m_scalingPivot;
    C3DPoint m_pegGhost;
    enElementType_t m_elementType = eDefaultElement;
    // The peg data held as the stored object and seen through its peg interface.
    UT_SharedPtr<AS_CommonLevel> m_pegData;
    AS_CommonPegSource* m_pegSource = nullptr;
};
