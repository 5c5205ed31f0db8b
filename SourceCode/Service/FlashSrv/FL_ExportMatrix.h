#pragma once
// The placements of a Flash export: the 3D staging of a scene (camera, pegs, element positions) projected
// into the 2D affine matrices SWF placements carry, and the record the export keeps for each level it is
// about to export in a frame.

#include "AS_DopeSheetId.h"
#include "GR_Deform.h"
#include "SP_Cube.h"
#include "VS_Matrix.h"

#include <utility>
#include <vector>

class AS_CameraLevelObj;
class AS_DopeSheetLevelObj;
class AS_SPCompositionOrder;
class CGraphicOps;
class CM_PaletteList;
class VL_DrawingView;
class flaColorXForm;
class flaMatrix;

class FL_ExportMatrix
{
public:
    FL_ExportMatrix(AS_CameraLevelObj* camera, AS_SPCompositionOrder const* order, double aspect);

    VS_Matrix GetViewMatrix(unsigned int frame, SP_Cube const& cube) const;
    // The placement of a flat element seen through the camera, owned by the caller; null when the element is
    // at or behind the camera.
    flaMatrix* BuildMatrix(VS_Matrix const& world, unsigned int frame, SP_Cube const& cube) const;
    // The same without a camera, through a drawing view.
    flaMatrix* BuildMatrix(VS_Matrix const& world, VL_DrawingView const& view) const;
    void initGraphicOps(CGraphicOps& ops, CM_PaletteList const* palettes, AS_DopeSheetId const& id) const;

    // Normalised movie coordinates to field coordinates, and projected coordinates back to normalised ones.
    static VS_Matrix MovieToField(double aspect);
    static VS_Matrix ProjectedToMovie(double aspect);
    // R's affine part divided by its w, or null when w is below 0.05.
    static flaMatrix* ToPlacement(VS_Matrix const& r);

private:
    void GetCameraMatrices(unsigned int frame, SP_Cube const& cube, VS_Matrix& view,
                           VS_Matrix& projection) const;

    AS_CameraLevelObj* m_camera;
    AS_SPCompositionOrder const* m_order;
    double m_aspect;
};

class FL_Info
{
public:
    // The nested levels of an effect or a linked scene; it owns their infos.
    class LevelList : public std::vector<std::pair<AS_DopeSheetLevelObj*, FL_Info*>>
    {
    public:
        LevelList() = default;
        LevelList(LevelList const&) = delete;
        LevelList& operator=(LevelList const&) = delete;
        ~LevelList() { DeleteAllInfoPtrs(); }
        void DeleteAllInfoPtrs();
    };
    using Deformation = std::pair<GR_Deform::Deformation, VS_Matrix>;

    FL_Info(float const* offsets, float const* factors, VS_Matrix const& world,
            CM_PaletteList const* palettes, AS_DopeSheetId const& id, int frame, int maskCount,
            LevelList* children, Deformation* deformation);
    FL_Info(FL_Info const&) = delete;
    FL_Info& operator=(FL_Info const&) = delete;
    ~FL_Info();

    // Multiply terms (int)(256 x factor), add terms (int)(offset).
    flaColorXForm GetFlaColorTransform() const;

    LevelList* m_children;
    VS_Matrix m_world;
    float m_offsets[4];
    float m_factors[4];
    int m_maskCount;
    CM_PaletteList const* m_palettes;
    AS_DopeSheetId m_id;
    int m_frame;
    Deformation* m_deformation;
};
