#pragma once
// Base of every object a palette holds (colours, corrected colours, textures): its colour id, its name and
// its deformable flag (whether texture and gradient shaders follow deformations of the drawing).
//
// Stored form, written first by every derived class: the id (UT_Id), the name (UT_String) and, from file
// version 65 on, the deformable flag (bool); older files read it as true.

#include "CM_ColorId.h"
#include "CPersistentObjBase.h"
#include "UT_String.h"

class CPersistentStore;

class CM_BaseColorObj : public CPersistentObjBase
{
public:
    enum enKindOfColor
    {
        eColor = 0,
        eTexture = 1
    };

    // A new unique id, an empty name, deformable.
    CM_BaseColorObj();
    // The id given (no new one is made), an empty name, deformable.
    explicit CM_BaseColorObj(CM_ColorId_t const& id);
    CM_BaseColorObj(CM_BaseColorObj const&) = default;
    CM_BaseColorObj& operator=(CM_BaseColorObj const&) = default;
    ~CM_BaseColorObj() override;

    // 0 for colours, 1 for textures; a corrected colour answers for the colour it derives from.
    virtual int GetKindOfColor() const = 0;
    virtual bool IsCorrection() const { return false; }
    // A deep copy with the same id and name; the caller owns it.
    virtual CM_BaseColorObj* Clone() const = 0;
    // Per-style values, for the objects that have them (corrected colours follow their original and have
    // none): give style `to` a copy of style `from`, or forget a style.
    virtual void DuplicateStyle(CM_StyleId const& from, CM_StyleId const& to);
    virtual bool RemoveStyle(CM_StyleId const& style);

    CM_ColorId_t const& GetColorId() const { return m_id; }
    void SetColorId(CM_ColorId_t const& id) { m_id = id; }
    // Gives the object a new unique id.
    void initBaseColorId();

    UT_String const& GetName() const { return m_name; }
    void SetName(UT_String const& name) { m_name = name; }

    bool IsDeformable() const { return m_deformable; }
    void SetDeformable(bool deformable) { m_deformable = deformable; }

protected:
    void StoreBase(CPersistentStore& store) const;
    void LoadBase(CPersistentStore& store);

private:
    CM_ColorId_t m_id;
    UT_String m_name;
    bool m_deformable = true;
};
