#include "CM_StreamChecks.h"

#include "CPersistentStore.h"
#include "DB_Exception.h"

#include <QCoreApplication>

int CM_ReadCount(CPersistentStore& store, unsigned long long minBytesPerItem)
{
    int count = 0;
    store >> count;
    if (count < 0)
        store.FailPastEnd();
    store.RequireBytes(static_cast<unsigned long long>(count) * minBytesPerItem);
    return count;
}

void CM_ThrowUnexpectedData(CPersistentStore& store)
{
    throw DB_Exception(
        UT_String(QCoreApplication::translate("QObject", "Unexpected data found while reading")) +
        UT_String(" ") + store.GetStreamName() + UT_String(".\n[E1026]"));
}
