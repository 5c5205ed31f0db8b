#include "CanvasGLRendLogging.h"

Q_LOGGING_CATEGORY(lcCanvasGLRend, "zvs.CanvasGLRend", QtInfoMsg)
