#pragma once
// The fill of one side of a stroke: a palette colour named by its id and, for gradients and textures, the
// matrix that places the colour's unit square (or unit axis) in drawing space. Strokes and contours share one
// GR_Color through UT_SharedPtr; a drawing writes each shared colour once.
//
// Stored form (type id 205): the colour id (UT_Id), a bool telling whether the placement is set and, when it
// is, the six doubles m00, m01, m10, m11, tx, ty.

#include "CM_ColorId.h"
#include "CM_ColorType.h"
#include "CPersistentObjBase.h"
#include "CPersistentType.h"
#include "GR_Matrix2x3.h"
#include "UT_ShareBase.h"
#include "UT_SharedPtr.h"

#include <cstdint>

class CM_BaseColorObj;
class GR_Box2d;
class GR_Point2d;

class GR_Color : public CPersistentObjBase, public UT_ShareBase
{
public:
    // The no-colour id (-1) without placement; what a stream is read into.
    GR_Color();
    explicit GR_Color(CM_ColorId_t const& id);
    GR_Color(CM_ColorId_t const& id, GR_Matrix2x3 const& placement);
    // The palette colour's id without placement; no colour for null.
    explicit GR_Color(CM_BaseColorObj const* colour);
    GR_Color(GR_Color const& other) = default;
    GR_Color& operator=(GR_Color const& other) = default;
    ~GR_Color() override;

    static UT_SharedPtr<GR_Color> CreateWith(CM_ColorId_t const& id);
    static UT_SharedPtr<GR_Color> CreateWith(CM_ColorId_t const& id, GR_Matrix2x3 const& placement);
    // A new colour of the same id whose placement is followed by the move; a colour without placement is
    // copied as it is.
    static UT_SharedPtr<GR_Color> CopyMovedVersion(GR_Color const& colour, GR_Matrix2x3 const& move);

    CM_ColorId_t const& GetColorID() const { return m_id; }
    void SetColorID(CM_ColorId_t const& id);
    // How many times a colour's id was set after its construction, all colours together: colours are shared
    // by owners they do not know, so what is derived from the ids of held colours is checked against this.
    static std::uint64_t GetIdEditCount();
    // The identity while no placement is set.
    GR_Matrix2x3 const& GetMatrix() const { return m_matrix; }
    bool IsMatrixInitialized() const { return m_matrixSet; }
    void SetMatrix(GR_Matrix2x3 const& placement);
    void ClearMatrix();

    // Same id and placement.
    bool operator==(GR_Color const& other) const;
    bool operator!=(GR_Color const& other) const { return !(*this == other); }

    // The placement that maps the unit axis from (0, 0) to (1, 0) onto the segment from start to end: scaled
    // by the segment's length, turned by its angle, moved to start.
    static GR_Matrix2x3 CalculateMatrixFrom2Point(GR_Point2d const& start, GR_Point2d const& end);
    // The placement a new gradient gets over a box: a radial gradient (type 2) is scaled by half the box's
    // width and height and centred on it; anything else is scaled uniformly by the width and moved to the
    // middle of the box's left side.
    static GR_Matrix2x3 GetDefaultMatrix(GR_Box2d const& box, CM_ColorType const& type);

    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

    // A colour reference that several owners share, through the store's shared-object table: written once as
    // a typed object, referred to by index afterwards; null as the null index.
    static void StoreShared(CPersistentStore& store, UT_SharedPtr<GR_Color> const& colour);
    // Fails with the persistence layer's exception when the object found is not a colour.
    static UT_SharedPtr<GR_Color> LoadShared(CPersistentStore& store);

private:
    CM_ColorId_t m_id;
    GR_Matrix2x3 m_matrix;
    bool m_matrixSet = false;
};

template <> unsigned short const CPersistentType<GR_Color>::s_id;
