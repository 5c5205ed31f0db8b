#include "BitmapLibLogging.h"

Q_LOGGING_CATEGORY(lcBitmapLib, "zvs.BitmapLib", QtInfoMsg)
