#include "ImageAcquisitionSrvLogging.h"

Q_LOGGING_CATEGORY(lcImageAcquisitionSrv, "zvs.ImageAcquisitionSrv", QtInfoMsg)
