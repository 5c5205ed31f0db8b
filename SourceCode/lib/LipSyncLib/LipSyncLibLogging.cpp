#include "LipSyncLibLogging.h"

Q_LOGGING_CATEGORY(lcLipSyncLib, "zvs.LipSyncLib", QtInfoMsg)
