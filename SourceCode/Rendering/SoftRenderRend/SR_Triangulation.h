#pragma once
// A filled region drawn as triangles, for regions whose fill must follow a deformation: the triangle
// corners are deformed and mapped to pixels, and each pixel row is scan-converted triangle by triangle at
// quarter-pixel resolution (4 x 4 sub-sample cells). Triangles may overlap where the deformation folds the
// region: a triangle of higher index lies in front.
//
// For shaders that are not constant, every pixel also learns, per triangle, the area of the source drawing
// it shows (its source points are the undeformed ones, or the deformed ones for shaders that handle the
// deformation themselves), and the shader colours that area.
//
// createForContour triangulates a region of a bent drawing with the deformation interface's settings and
// flattened strokes, lets the interface order the triangles and bend the points; createForMesh takes a mesh
// that is already triangulated, ordered and bent.

#include "GR_Delaunay.h"
#include "SR_DrawingObject.h"

#include <memory>

class CGraphicOps;
class GR_Contour;
class GR_DiscretizeAndShadeDrawingInterface;
class SR_Matrix;

class SR_Triangulation : public SR_ShadedObject
{
public:
    // The mesh's points are in drawing space; with textured, its extraPoints hold the source point of each
    // point (the same count). Owns the shader. Null without a shader.
    // The region of a bent drawing; toPixels maps drawing to pixel coordinates. Null without a shader or
    // without a deformation interface (the region is then a plain polygon); otherwise it owns the shader.
    static SR_Triangulation* createForContour(CGraphicOps& ops,
                                              GR_DiscretizeAndShadeDrawingInterface* deformation,
                                              SR_Shader* shader, GR_ShaderBackProjector* projector,
                                              GR_Contour const* contour, SR_Matrix const& toPixels);
    static SR_Triangulation* createForMesh(SR_Shader* shader, GR_ShaderBackProjector* projector,
                                           GR_Delaunay::Triangulation mesh, SR_Matrix const& toPixels,
                                           bool textured);

    ~SR_Triangulation() override;

    bool Prepare(int height, int width, SR_Options const& options) override;
    void UnPrepare() override;
    void Shade(SR_Sampling& sampling) override;
    void Shade(SR_MaskLine& line, SR_Sampling* sampling) const override;

    // Widens the row and column limits to a pixel-space point, unrounded.
    void updateBox(GR_Point2d const& p);

    class Impl;

private:
    SR_Triangulation(SR_Shader* shader, GR_ShaderBackProjector* projector);

    std::unique_ptr<Impl> m_impl;
};
