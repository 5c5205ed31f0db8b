#pragma once
// The colour transform of a picking pass. Each object drawn for picking is appended to the transform's list
// (which owns it) and drawn in the colour that numbers it: the list's length then. Reading a pixel back gives
// the object (At). Colour 0 is the background: no object.

#include "GR_CodingColorTransform.h"

#include <cstddef>
#include <vector>

class GR_PickableObj;

class GR_PickingColorTransform : public GR_CodingColorTransform
{
public:
    // Objects beyond the largest number are kept but draw as the background: a code that wrapped round would
    // pick the wrong object.
    static constexpr std::size_t kMaxPickableCount = kMaxNumber;

    // What BeginPickableObj hands back: the pick colour to restore at the end of the object.
    struct Context
    {
        VS_RGBA m_previous;
    };

    GR_PickingColorTransform() = default;
    GR_PickingColorTransform(GR_PickingColorTransform const&) = delete;
    GR_PickingColorTransform& operator=(GR_PickingColorTransform const&) = delete;
    ~GR_PickingColorTransform() override;

    // Deletes the objects, empties the list and makes the current colour 0.
    void ClearPickingObjCol();
    // Appends the object (the list owns it from now on; null is allowed and picks as nothing) and makes the
    // colour of the list's new length current; returns the previous colour.
    Context BeginPickableObj(GR_PickableObj* object);
    void EndPickableObj(Context const& context);

    // The object a colour numbers (its low 24 bits, 1-based), or null for 0 or a number beyond the list.
    GR_PickableObj* At(VS_RGBA const& colour) const;
    GR_PickableObj* At(std::size_t number) const;
    std::size_t GetPickableCount() const { return m_objects.size(); }

    // The current pick colour; every colour drawn becomes it.
    VS_RGBA const& GetColor() const { return m_current; }

    using GR_GraphicOpsColorTransform::ApplyColorTransform;
    VS_RGBA ApplyColorTransform(VS_RGBA const& colour) const override;
    VS_RGBA ApplyColorTransform(VS_RGBA const& colour, CM_ColorId_t const& id) const override;

private:
    std::vector<GR_PickableObj*> m_objects;
    VS_RGBA m_current;
};
