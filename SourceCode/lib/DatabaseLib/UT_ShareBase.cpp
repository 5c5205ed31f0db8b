#include "UT_ShareBase.h"

UT_ShareBase::~UT_ShareBase() = default;

// Out of line: deleting inside an inlined release makes the compiler's
// use-after-free analysis flag every later use of any holder's object.
void UT_ShareBase::ReleaseShare()
{
    if (--m_shareCount == 0)
        delete this;
}
