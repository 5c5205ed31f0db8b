#pragma once
// The render data of one composed frame: a sorted set of render entries (one per visible level, with its
// world matrix, accumulated colour transform, deformation and sort keys), the nested render data of effect
// groups and linked scenes, the deformation records of skeletons, the bones of the frame and the bounding
// cube of what was composed.
//
// Entries sort as they are drawn: keyed sub-group entries first (ascending key, then ascending index), then
// by prime order (see CalculatePrimeOrder); ordinary drawings (prime 1) far to near by their depth rounded to
// 1/1024, ties and every other prime order by descending composition-order index.

#include "AS_DopeSheetId.h"
#include "CGraphicOps.h"
#include "GR_Deform.h"
#include "SP_Cube.h"
#include "UT_ShareBase.h"
#include "UT_SharedPtr.h"
#include "VS_Matrix.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class AS_DopeSheetLevelObj;
class CM_PaletteList;

class AS_DopeSheetRenderData
{
public:
    // A skeleton deformation and the skeleton's world matrix; the graphic context draws with the same pair.
    using DeformationRecord = CGraphicOps::DeformationRecord;

    struct RestingAndDeformedBone
    {
        GR_Deform::Bone m_restingBone;
        double m_restingAttachX = 0.0;
        double m_restingAttachY = 0.0;
        GR_Deform::Bone m_deformedBone;
        double m_deformedAttachX = 0.0;
        double m_deformedAttachY = 0.0;
        GR_Deform::InfluenceInfo m_restingInfluence;
    };

    // The bones of one composition, shared by the render data and its bone entries.
    class ShareableBoneCol : public UT_ShareBase
    {
    public:
        std::map<AS_DopeSheetLevelObj const*, RestingAndDeformedBone> m_bones;
    };

    struct LevelInfo
    {
        VS_Matrix m_matrix = VS_Matrix::CreateIdentity();
        VS_Matrix m_pegMatrix = VS_Matrix::CreateIdentity();
        VS_Matrix m_shadowMatrix = VS_Matrix::CreateIdentity();
        int m_index = 0;
        AS_DopeSheetLevelObj* m_level = nullptr;
        float m_multColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float m_addColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        AS_DopeSheetRenderData* m_nestedData = nullptr;
        int m_groupKey = 0;
        bool m_editingInside = false;
        int m_primeOrder = 1;
        int m_frame = 0;
        UT_SharedPtr<ShareableBoneCol> m_boneCol;
        DeformationRecord* m_deformation = nullptr;
        bool m_boneAtRest = false;
        bool m_showRoot = true;

        unsigned CalculatePrimeOrder() const;
        bool operator<(LevelInfo const& other) const;
        bool NeedDepthClipping() const;
    };

    using RenderingList = std::set<LevelInfo>;

    AS_DopeSheetRenderData();
    AS_DopeSheetRenderData(AS_DopeSheetRenderData const&) = delete;
    AS_DopeSheetRenderData& operator=(AS_DopeSheetRenderData const&) = delete;
    ~AS_DopeSheetRenderData();

    RenderingList& GetRenderingList() { return m_renderingList; }
    RenderingList const& GetRenderingList() const { return m_renderingList; }
    // Inserts a copy; an entry equivalent to one already present is dropped, and so is one whose depth is
    // not finite (it lies beyond the far limit).
    void Insert(LevelInfo const& entry);

    void UpdateBoundingCube(SP_Cube const& cube);
    void UpdateBoundingCube(VS_Vector const& a, VS_Vector const& b);
    void GetBoundingCube(SP_Cube& cube) const { cube = m_boundingCube; }

    DeformationRecord* createDeformation();
    AS_DopeSheetRenderData* CreateNestedRenderData();

    void Clear();
    // Moves every entry of other here with its index raised by offset, and with them other's nested render
    // data, deformation records and bones; other is left cleared. The bounding cube is not merged.
    void Merge(AS_DopeSheetRenderData& other, unsigned offset);

    std::vector<std::unique_ptr<AS_DopeSheetRenderData>> m_nestedDataList;
    std::vector<std::unique_ptr<DeformationRecord>> m_deformations;
    RenderingList m_renderingList;
    CM_PaletteList* m_paletteList = nullptr;
    AS_DopeSheetId m_sceneId;
    SP_Cube m_boundingCube;
    int m_frame = 0;
    UT_SharedPtr<ShareableBoneCol> m_boneCol;
};
