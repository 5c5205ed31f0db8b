#include "UT_Number.h"

UT_Number::~UT_Number() = default;
