#pragma once

#include "GR_VectorModelInterface.h"

// The drawing model as the geometry library sees it: the centre-line extraction and the
// triangulation read layers, contours and strokes and edit through the facade by this seam.
class GR_VectorModel : public GR_VectorModelInterface
{
public:
    // Makes the one model instance the geometry library's current model.
    static void Install();

    GR_Contour* GetContourBegin(GR_Layer const* layer) const override;
    GR_Contour* GetNextContour(GR_Layer const* layer, GR_Contour* contour, bool skipChildren) const override;
    GR_Contour* FindContainingContour(GR_Layer const* layer, GR_Point2d const& point) const override;
    void GetStrokes(GR_Layer const* layer, std::vector<GR_VectorStroke*>& strokes) const override;

    bool IsOutlineContour(GR_Contour const* contour) const override;
    bool GetInsideColor(GR_Contour const* contour, CM_ColorId_t& colour) const override;
    GR_StrokeEnd GetStrokeAccess(GR_Contour const* contour) const override;
    void GetChildrenComponents(GR_Contour const* contour, std::vector<GR_Contour*>& children) const override;

    GR_StrokeEnd GetRightTurn(GR_StrokeEnd const& end) const override;
    GR_StrokeEnd GetLeftTurn(GR_StrokeEnd const& end) const override;
    int GetJointDegree(GR_StrokeEnd const& end) const override;
    GR_Contour* GetOutsideContour(GR_StrokeEnd const& end) const override;
    GR_Contour* FindContour(GR_StrokeEnd const& end) const override;

    GR_BezierPath2d const& GetBezierPath(GR_VectorStroke const* stroke) const override;
    GR_LineStyle GetLineStyle(GR_VectorStroke const* stroke) const override;

    void BeginOperations(GR_DrawingAccess& access, int fillType) override;
    void EndOperations(GR_DrawingAccess& access, bool apply) override;
    GR_VectorStroke* Insert(GR_DrawingAccess& access, GR_BezierPath2d const& path, GR_LineStyle const& style,
                            GR_Layer* layer) override;
    GR_VectorStroke* InsertWithAttributes(GR_DrawingAccess& access, GR_BezierPath2d const& path,
                                          GR_VectorStroke const* attributes, GR_Layer* layer) override;
    GR_VectorStroke* Copy(GR_DrawingAccess& access, GR_VectorStroke const* stroke, GR_Layer* layer) override;
    void Erase(GR_DrawingAccess& access, GR_VectorStroke* stroke) override;
    void SetLineStyle(GR_DrawingAccess& access, GR_VectorStroke* stroke, GR_LineStyle const& style) override;
    GR_Layer* CreateLayerAbove(GR_DrawingAccess& access, int layerType, UT_Node const* node) override;
    std::unique_ptr<LayerListener> AddLayerListener(GR_DrawingAccess& access, GR_Layer* layer) override;
};
