#include "MultimediaExSrvLogging.h"

Q_LOGGING_CATEGORY(lcMultimediaExSrv, "zvs.MultimediaExSrv", QtInfoMsg)
