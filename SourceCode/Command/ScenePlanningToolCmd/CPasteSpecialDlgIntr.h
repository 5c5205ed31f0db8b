#pragma once
// The paste-special dialog for motion-path points as the scene tools drive it: they get it as a plain
// dialog, test that it is one of these, hand it the choices to fill, the peg pasted onto and whether the
// target point is a key frame (locked in time), run it, and paste only when it was accepted.
#include "UT_Dialog.h"

class AS_PegLevelBase;
struct SP_SplinePointPasteSpec;

class CPasteSpecialDlgIntr : public UT_Dialog
{
public:
    explicit CPasteSpecialDlgIntr(SP_SplinePointPasteSpec* spec) : m_spec(spec) {}
    ~CPasteSpecialDlgIntr() override;

    // The choices to fill on acceptance and the target belong to the caller.
    virtual void SetPars(SP_SplinePointPasteSpec* spec, AS_PegLevelBase* peg, bool isKeyFrame);

protected:
    SP_SplinePointPasteSpec* m_spec = nullptr;
    AS_PegLevelBase* m_peg = nullptr;
    bool m_isKeyFrame = false;
};
