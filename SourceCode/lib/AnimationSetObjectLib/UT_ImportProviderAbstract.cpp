#include "UT_ImportProviderAbstract.h"

UT_ImportProviderAbstract* UT_ImportProviderAbstract::_instance = nullptr;
