#include "FlashLogging.h"

Q_LOGGING_CATEGORY(lcFlash, "zvs.Flash", QtInfoMsg)
