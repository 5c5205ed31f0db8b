#include "CanvasRendLogging.h"

Q_LOGGING_CATEGORY(lcCanvasRend, "zvs.CanvasRend", QtInfoMsg)
