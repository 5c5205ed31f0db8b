#pragma once
// Composes one frame of a scene into render data. The walk goes once over the scene's composition order
// (levels depth first, with their nesting depths) with a stack of render states that follows the nesting;
// each level is handed to the compose strategy of its type, which adds entries and pushes the state the
// level's children inherit.
//
// Matrices are row-vector matrices: a level's own matrix m is composed as m x B x P, P the parent state's
// matrix and B the pending bone transform, if any.

#include "AS_DopeSheetRenderData.h"
#include "GR_Deform.h"
#include "VL_View.h"
#include "VS_Matrix.h"

#include <utility>
#include <vector>

class AS_CameraLevelObj;
class AS_CellIterator;
class AS_CompositionOrder;
class AS_DopeSheetLevelObj;
class DopeSheetLevelId;

class AS_DopeSheetCompositor
{
public:
    struct RenderState
    {
        VS_Matrix m_matrix = VS_Matrix::CreateIdentity();
        float m_multColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float m_addColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        int m_nestingLevel = 1;
        int m_groupKey = 0;
        bool m_inEffectGroup = false;
        AS_DopeSheetRenderData* m_targetData = nullptr;
        AS_DopeSheetRenderData::DeformationRecord* m_deformation = nullptr;
        bool m_newChain = true;
        // Resting, then deformed; a first bone whose vector is zero means no current bone.
        std::pair<GR_Deform::Bone, GR_Deform::Bone> m_bone;
        // 0 outside skeletons, 1 inside a skeleton, 2 inside its bone group, 3 inside its skin group.
        int m_skeletonMode = 0;
        AS_DopeSheetLevelObj* m_skeleton = nullptr;
        bool m_skeletonAtRest = false;
        int m_skeletonDepth = 0;

        void Init(RenderState const* parent);
        bool HasBone() const;
        void ClearBone() { m_bone = {}; }
        void getMatrixNoBone(VS_Matrix& out) const { out = m_matrix; }
        bool getBoneMatrix(VS_Matrix& out) const;
        void getCompoundMatrix(VS_Matrix& out, VS_Matrix const& m) const;
        void getMatrix(VS_Matrix& out) const;
        void applyCurrentBoneMatrix();
        void setCompoundMatrix(VS_Matrix const& m, RenderState const& parent);
    };

    AS_DopeSheetCompositor() = default;
    virtual ~AS_DopeSheetCompositor();

    void Compose(AS_DopeSheetRenderData* data, AS_CompositionOrder* order, int frame,
                 DopeSheetLevelId const& editedLevel, AS_CameraLevelObj* camera, bool includeScenePlanning,
                 bool displayAllPegs, bool disableAllEffects, bool, VL_ViewType::ViewType viewType);
    void ComposeDM(AS_DopeSheetRenderData* data, AS_CellIterator* iterator, int frame);
    // Flattens every entry's perspective onto z = 0 and drops what lies at or behind the camera, nested
    // render data included.
    void FlattenAndClipMediaList(AS_DopeSheetRenderData* data) const;
    void ApplyRenderState(AS_DopeSheetRenderData::LevelInfo& info) const;

    // The distance of the camera that a flattened linked scene is seen from: 2500 / tan(15 degrees).
    static float CameraDistance();

    std::vector<RenderState> m_renderStack;
    bool m_keepEmptyMediaLinks = false;
    bool m_includeSounds = false;
    bool m_hideEditFeedback = true;
    bool m_disableBoneTransforms = false;
    bool m_disableAllEffects = false;
    bool m_includeScenePlanning = false;
    bool m_displayAllPegs = false;
    AS_CameraLevelObj* m_viewCamera = nullptr;
};
