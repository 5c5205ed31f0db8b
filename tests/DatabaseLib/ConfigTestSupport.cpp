#include "ConfigTestSupport.h"

#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

void RegisterConfigUnder(QString const& tmpDir, UT_ConfigCore* table)
{
    QByteArray const previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmpDir.toUtf8());
    UT_Config<UT_ConfigCore>::Register(table);
    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
}
