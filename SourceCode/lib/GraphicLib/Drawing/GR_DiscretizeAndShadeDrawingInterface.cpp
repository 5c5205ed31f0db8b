#include "GR_DiscretizeAndShadeDrawingInterface.h"

GR_DiscretizeAndShadeDrawingInterface::~GR_DiscretizeAndShadeDrawingInterface() = default;
