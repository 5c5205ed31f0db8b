#include "ExportSrvLogging.h"

Q_LOGGING_CATEGORY(lcExportSrv, "zvs.ExportSrv", QtInfoMsg)
