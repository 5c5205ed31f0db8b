#include "CPasteSpecialDlgIntr.h"

CPasteSpecialDlgIntr::~CPasteSpecialDlgIntr() = default;

void CPasteSpecialDlgIntr::SetPars(SP_SplinePointPasteSpec* spec, AS_PegLevelBase* peg, bool isKeyFrame)
{
    m_spec = spec;
    m_peg = peg;
    m_isKeyFrame = isKeyFrame;
}
