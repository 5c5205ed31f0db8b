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
// The mesh arrives triangulated, ordered and deformed, in drawing space; the deformed-drawing side builds
// it (triangulating the contour with its settings, ordering the triangles and moving the points) and hands
// it over with createForMesh.

#include "GR_Delaunay.h"
#include "SR_DrawingObject.h"

#include <memory>

class SR_Matrix;

class SR_Triangulation : public SR_ShadedObject
{
public:
    // The mesh's points are in drawing space; with textured, its extraPoints hold the source point of each
    // point (the same count). Owns the shader. Null without a shader.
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
