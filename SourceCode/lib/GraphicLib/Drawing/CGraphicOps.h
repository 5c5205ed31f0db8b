#pragma once
// The graphic context: everything a drawing call needs to know besides the drawing. It holds the model, view
// and projection matrices and the window rectangle, from which it converts between model, world and device
// coordinates; the palettes through which colour ids become colours; the colour transform every colour goes
// through; and the state flags the renderers set while they draw (picking, flattening, shadows, outlines,
// deformation). The drawing itself is done by a renderer part that the rendering library makes for each
// context (GraphicOpsAbstrFactory); without it the context still converts and resolves colours.
//
// Matrices follow VS_Matrix: points are row vectors, so in a product the left factor applies first.
// - world to device = view x projection x viewport, where the viewport takes normalised device coordinates
//   (-1..1, y up) to the pixels of the window rectangle (y down): x' = left + (x + 1) w / 2,
//   y' = top + (1 - y) h / 2; depth passes unchanged;
// - model to device = model x world to device.
// Derived matrices and lengths are worked out when first asked for after a change.

#include "AS_DopeSheetId.h"
#include "CM_ColorId.h"
#include "CM_StylizedColor.h"
#include "GR_Box2d.h"
#include "GR_Deform.h"
#include "GR_GraphicOpsColorTransform.h"
#include "GR_Matrix2x3.h"
#include "GR_Point2d.h"
#include "UT_Rect.h"
#include "VS_Matrix.h"
#include "VS_RGBA.h"
#include "VS_Vector.h"

#include <utility>

class CGraphicOpsInteractIntrf;
class CM_PaletteList;
class GR_DeformedDrawingInfoCache;
class GR_DiscretizeAndShadeDrawingInterface;
class GR_PickingColorTransform;
class UT_Point;

class CGraphicOps
{
public:
    // What a picking pass draws for: the scene views pick levels (1); the picking canvases of the drawing
    // tools pick drawing objects (2, and 4 for the tool manager's own pass).
    enum PickMode
    {
        eNoPicking = 0,
        eScenePicking = 1,
        ePicking = 2,
        eToolPicking = 4
    };
    // What is being drawn, for renderers that draw some objects differently.
    enum ObjectKind
    {
        eAnyObject = 0,
        eElementObject = 1,
        eClipMaskObject = 4
    };
    // A skeleton deformation and the matrix of the referential its bones are given in.
    using DeformationRecord = std::pair<GR_Deform::Deformation, VS_Matrix>;

    CGraphicOps();
    // Copies every value; the copy gets a renderer part of its own that shares the source part's renderer,
    // view and canvas.
    CGraphicOps(CGraphicOps const& other);
    CGraphicOps& operator=(CGraphicOps const& other);
    ~CGraphicOps();

    // State the renderers read and write directly. The pick mode must stay the first member.
    int m_pickMode = eNoPicking;
    int m_objectKind = eAnyObject;
    // True in the drawing views (one drawing, edited), false when a scene is rendered through a camera.
    bool m_drawingMode = true;
    // Set between the canvas's begin and end of a flattened group.
    bool m_flatten = false;
    // Set by the compositor around the flattened group of an effect.
    bool m_effectFlatten = false;
    // Set while a drop shadow is drawn.
    bool m_shadow = false;
    // Drawings drawn as outlines.
    bool m_outline = false;
    // Effect groups walked back to front.
    bool m_reverseOrder = false;
    bool m_texturedFills = true;
    // Set by the compositor for the levels of a skeleton; not owned.
    DeformationRecord* m_deformation = nullptr;
    GR_DeformedDrawingInfoCache* m_deformationCache = nullptr;
    // Set while a deformed drawing is drawn; not owned.
    GR_DiscretizeAndShadeDrawingInterface* m_drawingInterface = nullptr;
    // The window in device pixels; set it with SetWindowCoord so that the conversions follow.
    UT_Rect m_windowCoord;

    int GetPickMode() const { return m_pickMode; }
    void SetPickMode(int mode) { m_pickMode = mode; }
    bool IsPicking() const { return m_pickMode != eNoPicking; }
    void SetRenderMode(bool drawing) { m_drawingMode = drawing; }
    bool IsInDrawingMode() const { return m_drawingMode; }

    void SetWindowCoord(UT_Rect const& window);
    UT_Rect const& GetWindowCoord() const { return m_windowCoord; }

    // Matrices. The renderer part receives the model matrix and the product of view and projection.
    void SetModelMatrix(VS_Matrix const& m);
    VS_Matrix const& GetModelMatrix() const { return m_model; }
    // The 2D transform applies first, then the model matrix as it was.
    void TransformModel(GR_Matrix2x3 const& transform);
    void SetViewMatrix(VS_Matrix const& m);
    VS_Matrix const& GetViewMatrix() const { return m_view; }
    void SetProjectionMatrix(VS_Matrix const& m);
    VS_Matrix const& GetProjectionMatrix() const { return m_projection; }
    VS_Matrix GetViewportMatrix() const;
    // World to device.
    VS_Matrix const& GetMatrix() const;
    // Device to world; the identity while world to device cannot be inverted (an empty window).
    VS_Matrix const& GetInvMatrix() const;
    VS_Matrix const& GetModelToDeviceMatrix() const;

    // World and device. Device points are pixels with y down and the depth in z.
    void WorldToDevice(VS_Vector const& world, VS_Vector& device) const;
    void DeviceToWorld(VS_Vector const& device, VS_Vector& world) const;
    // The point of the world plane z = 0 under a pixel; false (and the origin) when no point of the plane
    // shows there.
    bool DeviceToWorld(UT_Point const& device, GR_Point2d& world) const;
    bool DeviceToWorld(GR_Point2d const& device, GR_Point2d& world) const;
    // A device length in world units (see ModelToDevice(double)).
    double DeviceToWorld(double d) const;
    // A device point in normalised device coordinates with the view's pan, zoom, rotation and aspect undone.
    void DeviceToUnzoomedNormalizedDevice(GR_Point2d const& device, GR_Point2d& out) const;
    // A world-space transform as seen in model space: M x world x M^-1 with M the model matrix.
    void WorldToModel(VS_Matrix const& world, VS_Matrix& out) const;

    // Model and device. Points go through the model-to-device matrix in single precision, as the canvases
    // take them; vectors without translation (the image of the vector minus the image of the origin, in
    // double precision). The reverse conversions take the model plane z = 0 under the device point.
    void ModelToDevice(GR_Point2d const& model, GR_Point2d& device) const;
    // Rounded to the nearest pixel.
    void ModelToDevice(GR_Point2d const& model, UT_Point& device) const;
    void ModelToDevice(GR_Vector2d const& model, GR_Vector2d& device) const;
    // The box holding the four transformed corners; empty stays empty.
    void ModelToDevice(GR_Box2d const& model, GR_Box2d& device) const;
    // The pixels the box covers, outward to whole pixels.
    void ModelToDevice(GR_Box2d const& model, UT_Rect& device) const;
    // A model-space transform as seen in device space.
    void ModelToDevice(GR_Matrix2x3 const& model, GR_Matrix2x3& device) const;
    // d times the device length of the model vector (sqrt(1/2), sqrt(1/2)), in single precision.
    float ModelToDevice(double d) const;
    bool DeviceToModel(GR_Point2d const& device, GR_Point2d& model) const;
    bool DeviceToModel(UT_Point const& device, GR_Point2d& model) const;
    bool DeviceToModel(GR_Vector2d const& device, GR_Vector2d& model) const;
    bool DeviceToModel(GR_Box2d const& device, GR_Box2d& model) const;
    // A device-space transform as seen in model space.
    bool DeviceToModel(GR_Matrix2x3 const& device, GR_Matrix2x3& model) const;
    // The inverse of ModelToDevice(double); 0 when model lengths vanish on the device.
    double DeviceToModel(double d) const;
    // The flattening tolerance at the current zoom: 1.25 times the device length of the model vector
    // (sqrt(1/2), sqrt(1/2)), at most 4.
    double GetDiscretizationScale() const;

    // Colours. Answers the list that was attached before.
    CM_PaletteList const* AttachPalettes(CM_PaletteList const* palettes, AS_DopeSheetId const& scene);
    CM_PaletteList const* GetPaletteList() const { return m_palettes; }
    AS_DopeSheetId const& GetSceneId() const { return m_sceneId; }
    // The colour object of an id as the scene shows it, with the style it is shown in. With palettes
    // attached there is always one (the built-in NoColor at worst); without, the object is null.
    CM_StylizedColor GetColor(CM_ColorId_t const& id) const;
    // The colour to draw with: 0x00BBGGRR (the high byte ignored, alpha 255), or the colour of an id in the
    // scene's style (opaque black for textures and unresolved ids), through the colour transform. While
    // picking, the pick colour of the object being drawn whatever the colour.
    VS_RGBA ApplyColor(unsigned long colorRef) const;
    VS_RGBA ApplyColor(CM_ColorId_t const& id) const;

    // Installs a transform (not owned; null puts back the context's own) and answers the previous one.
    GR_GraphicOpsColorTransform* SetColorTransform(GR_GraphicOpsColorTransform* transform);
    // Never null.
    GR_GraphicOpsColorTransform* GetColorTransform() const { return m_colorTransform; }
    // Whether the context's own transform is installed.
    bool IsDefaultColorTransform() const { return m_colorTransform == &m_defaultTransform; }
    // The installed transform when it is a picking transform, else null.
    GR_PickingColorTransform* GetPickingTransform() const;

    // The renderer part as the rendering library's part class, which callers name (the model does not know
    // it); null while no factory is installed.
    template <class Part> Part* RendPart() const { return static_cast<Part*>(m_rendPart); }
    CGraphicOpsInteractIntrf* GetRendInterface() const { return m_rendPart; }

private:
    struct Derived
    {
        bool valid = false;
        VS_Matrix worldToDevice;
        VS_Matrix deviceToWorld;
        VS_Matrix modelToDevice;
        // Device length of the diagonal unit vector from model and from world space.
        float modelUnit = 0.0f;
        float worldUnit = 0.0f;
        double discretizationScale = 0.0;
    };

    Derived const& GetDerived() const;
    void MatricesChanged() { m_derived.valid = false; }
    void SendProjection();
    VS_RGBA PickColor() const;

    VS_Matrix m_model;
    VS_Matrix m_view;
    VS_Matrix m_projection;
    mutable Derived m_derived;

    CM_PaletteList const* m_palettes = nullptr;
    AS_DopeSheetId m_sceneId;
    GR_GraphicNormalColorTransform m_defaultTransform;
    GR_GraphicOpsColorTransform* m_colorTransform = &m_defaultTransform;

    CGraphicOpsInteractIntrf* m_rendPart = nullptr;
};
