#pragma once
// The edit-texture tool: how a gradient or texture lies on a painted region. A click on a region filled
// with a texture, a linear or a radial gradient shows handles for the fill's placement matrix; dragging a
// handle moves, turns, stretches or skews the fill live in the overlay, and the release writes the new
// placement into the region as one step. The placement can be copied and pasted through the clipboard.

#include "CDrawTool.h"
#include "GR_Matrix2x3.h"
#include "GR_PickableObj.h"
#include "GR_Point2d.h"
#include "UT_SharedPtr.h"

#include <list>
#include <memory>

class DT_DrawingSelection;
class GR_Contour;

// The handles of one fill placement, drawn and hit in the fill's own space mapped by the matrix.
class DT_TransformManipulator
{
public:
    enum Id : int
    {
        eNone = 0,
        eMove = 1,
        eRotate = 2,
        eXAxis = 3,
        eYAxis = 4,
        eCorner = 5,
        eSkewTop = 6,
        eSkewRight = 7
    };

    // The handle a picking pass hands back.
    class Pickable : public GR_ManipulableObj
    {
    public:
        explicit Pickable(Id id = eMove) : m_id(id) {}
        Pickable(Pickable const& other) : GR_ManipulableObj(), m_id(other.m_id) {}
        Pickable& operator=(Pickable const& other)
        {
            m_id = other.m_id;
            return *this;
        }
        ~Pickable() override;
        Id GetId() const { return m_id; }

    private:
        Id m_id;
    };

    explicit DT_TransformManipulator(GR_Matrix2x3 const& matrix) : m_matrix(matrix) {}
    // Owned through the base by the tool.
    virtual ~DT_TransformManipulator();

    virtual void Draw(CGraphicOps& ops) = 0;
    // The matrix the drag from one model point to another gives; the shown one when it would be singular.
    virtual GR_Matrix2x3 MoveManipulator(Pickable const& handle, GR_Point2d const& from,
                                         GR_Point2d const& to) = 0;
    // The handle within 3 pixels of the device point on both axes, or eNone.
    virtual Id IsOverManipulator(UT_Point const& point, CGraphicOps const& ops) const = 0;

    GR_Matrix2x3 const& GetMatrix() const { return m_matrix; }
    void SetMatrix(GR_Matrix2x3 const& matrix) { m_matrix = matrix; }
    GR_Point2d Map(double x, double y) const { return m_matrix.Transform(GR_Point2d(x, y)); }
    // Minus the screen angle, in degrees, of the handle's axis: what picks the directional cursor.
    double GetAngleInDegreeForManipulator(Id id, CGraphicOps const& ops) const;
    static void DrawControlPoint(CGraphicOps& ops, bool square, GR_Point2d const& point, Id id);

protected:
    // The rotate handle: 15 pixels beyond b on the screen, seen from a.
    static GR_Point2d RotateHandle(GR_Point2d const& a, GR_Point2d const& b, CGraphicOps const& ops);
    // Whether the device point lies within 3 pixels of the model point on both axes.
    static bool IsNear(UT_Point const& point, GR_Point2d const& model, CGraphicOps const& ops);
    // M followed by a turn about the centre by the pointer's angle change, in steps of 15 degrees with Shift.
    GR_Matrix2x3 Rotated(GR_Point2d const& centre, GR_Point2d const& from, GR_Point2d const& to) const;
    GR_Matrix2x3 Checked(GR_Matrix2x3 const& result) const;

    GR_Matrix2x3 m_matrix;
};

class DT_TextureManipulator : public DT_TransformManipulator
{
public:
    using DT_TransformManipulator::DT_TransformManipulator;
    void Draw(CGraphicOps& ops) override;
    GR_Matrix2x3 MoveManipulator(Pickable const& handle, GR_Point2d const& from,
                                 GR_Point2d const& to) override;
    Id IsOverManipulator(UT_Point const& point, CGraphicOps const& ops) const override;
    GR_Point2d HandlePosition(Id id, CGraphicOps const& ops) const;
};

class DT_RadialGradientManipulator : public DT_TextureManipulator
{
public:
    using DT_TextureManipulator::DT_TextureManipulator;
    void Draw(CGraphicOps& ops) override;
    void DrawOutlineCircle(CGraphicOps& ops);
};

class DT_LinearGradientManipulator : public DT_TransformManipulator
{
public:
    using DT_TransformManipulator::DT_TransformManipulator;
    void Draw(CGraphicOps& ops) override;
    GR_Matrix2x3 MoveManipulator(Pickable const& handle, GR_Point2d const& from,
                                 GR_Point2d const& to) override;
    Id IsOverManipulator(UT_Point const& point, CGraphicOps const& ops) const override;
    GR_Point2d HandlePosition(Id id, CGraphicOps const& ops) const;
};

class DT_EditTransformTool : public CDrawTool
{
public:
    explicit DT_EditTransformTool(DT_ToolContext& context);
    ~DT_EditTransformTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    bool OnKeyDown(PL_Keyboard::Key key, bool repeat) override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    void SerializeToStore(CPersistentStore& store) override;
    bool AddFromStore(CPersistentStore& store) override;
    bool SelectionExist() override;
    void SetEmptySelection() override;
    bool IsSupportingFeature(Feature feature) override;
    UT_String GetClipboardFormat() override;

    static UT_String GetTextureClipboardFormat();
    std::list<UT_String> const& GetSupportedClipboardNames() const;
    UT_String GetCopyClipboardName() const;

    // Reads the clipboard payload: false for another tag, no placement, or a placement that is not finite
    // or flattens the fill (determinant 0). Throws the store's error on bytes that do not read.
    static bool ReadPayload(CPersistentStore& store, GR_Matrix2x3& matrix);

    void SelectContour(GR_Contour* contour);
    void ModifySelectionPermenantly();

    DT_TransformManipulator const* GetShownManipulator() const { return m_shown.get(); }
    GR_Contour* GetContour() const { return m_contour.get(); }

private:
    // The painted region under the device point, through a picking pass of the drawing.
    GR_Contour* PickContour(UT_Point const& point);
    void DropManipulators();
    // The region again after its layer was rebuilt, found by the point that selected it.
    GR_Contour* CurrentContour();
    GR_Matrix2x3 DragMatrix(UT_Point const& point) const;
    void DrawOverlay();

    UT_SharedPtr<GR_Contour> m_contour;
    GR_Point2d m_contourPoint;
    std::unique_ptr<DT_DrawingSelection> m_selection;
    std::unique_ptr<DT_TransformManipulator> m_shown;
    std::unique_ptr<DT_TransformManipulator> m_working;
    DT_TransformManipulator::Pickable m_handle;
    int m_state = 0;
};
