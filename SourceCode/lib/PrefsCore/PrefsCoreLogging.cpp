#include "PrefsCoreLogging.h"

Q_LOGGING_CATEGORY(lcPrefsCore, "zvs.PrefsCore", QtInfoMsg)
