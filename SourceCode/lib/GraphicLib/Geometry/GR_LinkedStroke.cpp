#include "GR_LinkedStroke.h"

GR_LinkedStroke::~GR_LinkedStroke() = default;
