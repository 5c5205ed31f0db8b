#include "DopeSheetCmdLogging.h"

Q_LOGGING_CATEGORY(lcDopeSheetCmd, "zvs.DopeSheetCmd", QtInfoMsg)
