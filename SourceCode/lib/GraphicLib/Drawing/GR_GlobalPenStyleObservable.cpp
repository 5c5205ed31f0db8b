#include "GR_GlobalPenStyleObservable.h"

GR_PenStyleObserverInterface::~GR_PenStyleObserverInterface() = default;

GR_GlobalPenStyleObservable::GR_GlobalPenStyleObservable() = default;

GR_GlobalPenStyleObservable::~GR_GlobalPenStyleObservable() = default;

GR_GlobalPenStyleObservable& GR_GlobalPenStyleObservable::Instance()
{
    static GR_GlobalPenStyleObservable instance;
    return instance;
}
