#pragma once
// One filled region of a vector layer as a shaded object: a shader chosen from the region's inside colour
// (plain colour, gradient or texture) over a polygon of the region's flattened outline and holes.
//
// The strokes of the layer are flattened once per drawing call into one point vector (drawing space); each
// stroke's points are found there through its SR_DiscretizedVectorStrokeInfo.
//
// Regions of drawings bent by bones (a deformation interface is given) are filled with triangulations
// instead (SR_Triangulation::createForContour), so that their textures and gradients follow the bend.

#include "GR_Point2d.h"

#include <map>
#include <vector>

class CGraphicOps;
class GR_Contour;
class GR_DiscretizeAndShadeDrawingInterface;
class GR_VectorStroke;
class SR_Matrix;
class SR_Polygon;
class SR_ShadedObject;
class SR_Shader;
class SR_ShaderBackProjectors;
class SR_TextureManager;

// Where one stroke's flattened points lie in the layer's point vector.
struct SR_DiscretizedVectorStrokeInfo
{
    int m_first = 0;
    int m_count = 0;
};

using SR_StrokeInfoMap = std::map<GR_VectorStroke const*, SR_DiscretizedVectorStrokeInfo>;

// The shaded object of one contour (owned by the caller), or null for an outline contour, one without
// inside colour, or the colour id -1. F maps drawing to pixel coordinates, I is its inverse; orientation
// becomes the polygon's reverse flag. texturedFills and the context's own switch must both be on for
// textures and gradients to be drawn as such. option3 is passed along and not read. With a deformation
// interface the region is triangulated and bent; the back projectors of its shader are kept in projectors.
SR_ShadedObject* CreatePolygon(CGraphicOps& ops, GR_Contour const* contour,
                               SR_StrokeInfoMap const& strokeInfos, std::vector<GR_Point2d> const& points,
                               SR_Matrix const& F, SR_Matrix const& I, bool texturesInUse,
                               SR_TextureManager* manager, bool orientation, bool option3, bool texturedFills,
                               GR_DiscretizeAndShadeDrawingInterface* deformation = nullptr,
                               SR_ShaderBackProjectors* projectors = nullptr);

// Adds the contour's boundary as one outline of the polygon, mapped by F; nothing when its strokes give
// fewer than three points.
void FeedContourPointsToPolygon(GR_Contour const* contour, SR_StrokeInfoMap const& strokeInfos,
                                std::vector<GR_Point2d> const& points, SR_Polygon& polygon,
                                SR_Matrix const& F);

// Hands the context's colour transform to the shader (nothing for the identity).
void SetShaderColourTransform(CGraphicOps& ops, SR_Shader& shader);
