#include "SoftRenderRendLogging.h"

Q_LOGGING_CATEGORY(lcSoftRenderRend, "zvs.SoftRenderRend", QtInfoMsg)
