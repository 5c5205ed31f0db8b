#pragma once
// The factories an importer builds its result through: bitmaps (one per layer or image, with its placement in
// the document) and vector drawings (pages and layers of strokes with their colours). The order of the
// virtual operations is the plug-in contract; never reorder.

#include "SDK_Types.h"

#include <vector>

class CM_BaseColorObj;
class GR_Matrix2x3;
class SDK_Framework;

class SDK_BitmapFactory
{
public:
    virtual SDK_Framework* GetFramework() = 0;
    // True once the user asked to stop; lets the progress window process its events.
    virtual bool CancelImport() = 0;
    // One image with its placement: horizontal and vertical offset of its centre from the document's centre
    // (in document heights), then its horizontal and vertical scale.
    virtual void AddBitmap(char16_t const* name, int width, int height, std::vector<double> scaleOffset,
                           bool visible, SDK_RGBA_Base<unsigned char> const* pixels) = 0;
    virtual void AddBitmap(char16_t const* name, int width, int height, std::vector<double> scaleOffset,
                           bool visible, SDK_RGBA_Base<short> const* pixels) = 0;
    virtual ~SDK_BitmapFactory() = 0;
};
inline SDK_BitmapFactory::~SDK_BitmapFactory() = default;

class SDK_DrawingFactory
{
public:
    // The two sides of a stroke, whose colours fill the regions on either side.
    enum StrokeSide : int
    {
        eSide0 = 0,
        eSide1 = 1
    };
    // The vector model's line types; 2 to 4 are drawn lines.
    enum StrokeStyle : int
    {
        eStyle0 = 0,
        eStyle1 = 1,
        eStyle2 = 2,
        eStyle3 = 3,
        eStyle4 = 4
    };

    virtual void BeginDrawing() = 0;
    virtual void EndDrawing(char16_t const* name) = 0;
    virtual bool MultiLayerEnabled() = 0;
    virtual void BeginLayer() = 0;
    virtual void EndLayer(char16_t const* name) = 0;
    virtual void SetCurrentColor(StrokeSide side, SDK_ColorID const* color) = 0;
    virtual void SetCurrentColor(StrokeSide side, SDK_GradientID const* gradient,
                                 SDK_Matrix2x3 const& matrix) = 0;
    virtual void SetCurrentColor(StrokeSide side, SDK_TextureID const* texture,
                                 SDK_Matrix2x3 const& matrix) = 0;
    virtual void SetCurrentStrokeStyle(StrokeStyle style) = 0;
    virtual void SetCurrentStrokeColor(SDK_ColorID const* color) = 0;
    virtual void SetCurrentStrokeWidth(float width) = 0;
    // anchors: anchorCount ascending indexes into points; the points between two anchors are control points.
    virtual SDK_StrokeID* AddStroke(SDK_LayerID* layer, int anchorCount, int const* anchors,
                                    SDK_Point* points) = 0;
    virtual SDK_StrokeID* copyStroke(SDK_LayerID* layer, SDK_StrokeID* stroke) = 0;
    virtual int getLayerType(SDK_LayerID* layer) = 0;
    virtual void beginOperations() = 0;
    virtual SDK_LayerID* createLayerAbove(int type) = 0;
    virtual void endOperations() = 0;
    virtual SDK_LayerID* getDrawingLayer(int index) = 0;
    virtual int getNumLayer() = 0;
    virtual SDK_StrokeID* getFirstStroke(SDK_LayerID* layer) = 0;
    virtual SDK_StrokeID* getNextStroke(SDK_LayerID* layer, SDK_StrokeID* stroke) = 0;
    virtual SDK_ShaderID* createShaderWith(SDK_ColorID const* color) = 0;
    virtual SDK_ShaderID* createShaderWith(SDK_GradientID const* gradient, SDK_Matrix2x3 const& matrix) = 0;
    virtual SDK_ShaderID* createShaderWith(SDK_TextureID const* texture, SDK_Matrix2x3 const& matrix) = 0;
    virtual SDK_ShaderID* createEraser() = 0;
    virtual SDK_Framework* GetFramework() = 0;
    // The width, in model units, an importer scales its content to.
    virtual double GetModelWidth() = 0;
    // The quantisation step of model coordinates.
    virtual double GetRoundingQuantum() = 0;
    virtual bool CancelImport() = 0;
    virtual SDK_box getModelBox() = 0;
    virtual void changeLineStyle(SDK_StrokeID* stroke, StrokeStyle style) = 0;
    virtual void setShader(SDK_StrokeID* stroke, StrokeSide side, SDK_ShaderID* shader) = 0;
    virtual SDK_ShaderID* getCurrentColor(StrokeSide side) = 0;
    virtual void getStrokeData(SDK_StrokeID* stroke) = 0;
    virtual SDK_StrokeID* InsertStroke(SDK_LayerID* layer) = 0;
    virtual void setCurrentShader(StrokeSide side, SDK_ShaderID* shader) = 0;
    virtual SDK_ShaderID* createClipShader() = 0;
    virtual void clearStrokeData() = 0;
    virtual void AppendPoint(SDK_Point const& point, bool onCurve) = 0;
    virtual bool closePath() = 0;
    // The application's own form behind the three createShaderWith above.
    virtual SDK_ShaderID* createShaderWith(CM_BaseColorObj const* color, GR_Matrix2x3 const& matrix) = 0;

protected:
    // The application owns every factory; an importer never deletes one.
    ~SDK_DrawingFactory() = default;
};
