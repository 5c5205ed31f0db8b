#include "WebMessageLogging.h"

Q_LOGGING_CATEGORY(lcWebMessage, "zvs.WebMessage", QtInfoMsg)
