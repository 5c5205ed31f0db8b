#include "GR_GlobalElementStyleObservable.h"

GR_ElementStyleObserverInterface::~GR_ElementStyleObserverInterface() = default;

GR_GlobalElementStyleObservable::GR_GlobalElementStyleObservable() = default;

GR_GlobalElementStyleObservable::~GR_GlobalElementStyleObservable() = default;

GR_GlobalElementStyleObservable& GR_GlobalElementStyleObservable::Instance()
{
    static GR_GlobalElementStyleObservable instance;
    return instance;
}

UT_Id GR_GlobalElementStyleObservable::GetStyleId(int type) const
{
    auto const found = m_styles.find(type);
    return found == m_styles.end() ? UT_Id(-1) : found->second;
}
