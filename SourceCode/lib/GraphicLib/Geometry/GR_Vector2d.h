#pragma once
// The vector lives with the point, its inseparable partner.
#include "GR_Point2d.h"
