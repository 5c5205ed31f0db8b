#include "ExportDialogsUILogging.h"

Q_LOGGING_CATEGORY(lcExportDialogsUI, "zvs.ExportDialogsUI", QtInfoMsg)
