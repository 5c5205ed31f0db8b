#include "DrawToolCmdLogging.h"

Q_LOGGING_CATEGORY(lcDrawToolCmd, "zvs.DrawToolCmd", QtInfoMsg)
