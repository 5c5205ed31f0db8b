#include "ImageAcquisitionUILogging.h"

Q_LOGGING_CATEGORY(lcImageAcquisitionUI, "zvs.ImageAcquisitionUI", QtInfoMsg)
