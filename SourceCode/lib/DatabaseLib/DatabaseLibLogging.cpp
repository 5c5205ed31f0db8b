#include "DatabaseLibLogging.h"

Q_LOGGING_CATEGORY(lcDatabaseLib, "zvs.DatabaseLib", QtInfoMsg)
