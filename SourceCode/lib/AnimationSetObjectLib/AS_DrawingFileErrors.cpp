#include "AS_DrawingFileErrors.h"

#include "CDatabaseManager.h"
#include "DB_ErrorLog.h"
#include "DB_Exception.h"
#include "DB_SaveLog.h"
#include "UT_FormatMessage.h"

#include <QCoreApplication>

void AS_FailDrawingFile(UT_String const& displayName)
{
    UT_String const message =
        UT_FormatMessage(UT_String(QCoreApplication::translate("AS_CommonDrawingLevel",
                                                               "Unable to access file %1$S.\n[E1020]")),
                         displayName);
    CDatabaseManager::GetSaveLog()->SetFailed(true);
    CDatabaseManager::GetErrorLog()->AddErrorMessage(message);
    throw DB_Exception(message);
}
