#include "GraphicLibLogging.h"

Q_LOGGING_CATEGORY(lcGraphicLib, "zvs.GraphicLib", QtInfoMsg)
