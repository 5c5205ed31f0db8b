#include "AS_LevelKeyframeInterface.h"

AS_LevelKeyframeInterface::~AS_LevelKeyframeInterface() = default;
