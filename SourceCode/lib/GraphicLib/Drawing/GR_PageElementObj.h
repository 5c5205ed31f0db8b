#pragma once
// A panel or speech bubble of a comic page: a vector drawing (its content, in page units), the frame of its
// style placed on the page by the element's matrix (the style's unit square goes to the element's box), the
// pen its border is drawn with, and the page it belongs to.
//
// Stored form (type id 207): the element's id (int64), its style id (int64), its pen style as a typed object
// (210), its matrix (six doubles: x axis, y axis, origin), a presence flag (bool) and, when set, the content
// drawing as a typed object (202).

#include "CPersistentObjBase.h"
#include "CPersistentType.h"
#include "GR_BezierPath2d.h"
#include "GR_Box2d.h"
#include "GR_Matrix2x3.h"
#include "GR_PageElmPenStyle.h"
#include "GR_StyleableElement.h"
#include "UT_Id.h"
#include "VS_CanvasObjId.h"

#include <memory>
#include <vector>

class CGraphicOps;
class GR_PageObj;
class GR_VectorDrawingObj;

class GR_PageElementObj : public CPersistentObjBase, public GR_StyleableElement
{
public:
    // The side of the box an element takes when its drawing has none.
    static constexpr double kDefaultSize = 1000.0;

    // A new id, no content drawing, no style, its frame on the default box at the origin.
    GR_PageElementObj();
    // Takes the drawing (null: none); the frame goes onto the drawing's box, or the default box when the
    // drawing is empty.
    explicit GR_PageElementObj(GR_VectorDrawingObj* drawing);
    GR_PageElementObj(GR_PageElementObj const&) = delete;
    GR_PageElementObj& operator=(GR_PageElementObj const&) = delete;
    ~GR_PageElementObj() override;

    // A copy with an id of its own and no page: same style, pen, matrix and a deep copy of the drawing. The
    // caller owns it.
    virtual GR_PageElementObj* Dupliate() const;

    UT_Id const& GetID() const { return m_id; }
    GR_PageObj* GetOwner() const { return m_owner; }
    // With add, the element is also put on the page, in front of the others (GR_PageObj::AddPageElement),
    // which then owns it; false, with the element still the caller's and without owner, when the page
    // refuses it.
    bool SetOwner(GR_PageObj* page, bool add);

    GR_VectorDrawingObj* GetDrawing() const { return m_drawing.get(); }
    // Takes the drawing, deleting the one held.
    void SetDrawing(GR_VectorDrawingObj* drawing);

    GR_PageElmPenStyle const& GetPenStyle() const { return m_penStyle; }
    void SetPenStyle(GR_PageElmPenStyle const& pen);
    unsigned int GetLineWidth() const { return m_penStyle.GetLineWidth(); }

    // Maps the style's unit square onto the page.
    GR_Matrix2x3 const& GetMatrix() const { return m_matrix; }
    void SetMatrix(GR_Matrix2x3 const& matrix);
    // Puts the frame's unit square onto the box, unturned; an empty box changes nothing.
    void SetBBox(GR_Box2d const& box);
    // Appends the transformation after the element's own, so the frame moves on the page. Canvas objects
    // built for the old place are dropped; with markModified the content drawing takes a new stamp, so that
    // what was built from it is rebuilt too.
    void AddTransformation(GR_Matrix2x3 const& matrix, bool markModified);

    // The frame paths of the style (the unit square without a style) placed on the page.
    void GetFrameContour(std::vector<GR_BezierPath2d>& paths) const;
    // The box of the placed frame.
    GR_Box2d GetWorldBBox() const;
    // The same box in the context's device pixels.
    GR_Box2d GetDeviceBBox(CGraphicOps const& ops) const;
    // Whether the point lies inside the frame or less than tolerance from its outline.
    bool IsIntersecting(GR_Point2d const& point, double tolerance) const;
    // Whether a closed selection path crosses the frame, holds it, or lies inside it.
    bool IsIntersecting(GR_BezierPath2d const& path) const;

    // Set when border and background must be built again (new style, pen or place).
    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }
    VS_CanvasObjId GetCanvasObjId() const { return m_canvasId; }

    // Drawings generated from the frame, owned by the element and kept until it is dirty: the inside, for
    // the renderer to fill with the style's background colour (null when that colour is transparent), and
    // the outline as lines of the pen's width (null for a width of 0). The renderer colours them itself.
    GR_VectorDrawingObj* GetBackground(CGraphicOps& ops) const;
    GR_VectorDrawingObj* GetBorder(CGraphicOps& ops) const;

    void Store(CPersistentStore& store) const override;
    // On damaged data throws the persistence layer's exception and keeps the element as it was.
    void Load(CPersistentStore& store) override;

protected:
    void StyleChanged() override { m_dirty = true; }

private:
    void DestroyCanvasObjects() const;
    void BuildGeneratedDrawings() const;

    UT_Id m_id;
    GR_PageObj* m_owner = nullptr;
    GR_PageElmPenStyle m_penStyle;
    GR_Matrix2x3 m_matrix;
    std::unique_ptr<GR_VectorDrawingObj> m_drawing;
    VS_CanvasObjId m_canvasId;
    mutable bool m_dirty = true;
    mutable std::unique_ptr<GR_VectorDrawingObj> m_background;
    mutable std::unique_ptr<GR_VectorDrawingObj> m_border;
};

template <> unsigned short const CPersistentType<GR_PageElementObj>::s_id;
