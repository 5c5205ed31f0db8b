#include "FlashSrvLogging.h"

Q_LOGGING_CATEGORY(lcFlashSrv, "zvs.FlashSrv", QtInfoMsg)
