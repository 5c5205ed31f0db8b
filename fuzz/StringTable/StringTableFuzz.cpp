// A localized string table (".strings" text) parsed as the string lookup parses it.

#include "FuzzSupport.h"
#include "UT_StringTable.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    UT_StringTable table;
    QString error;
    table.Parse(QByteArray(reinterpret_cast<char const*>(data), static_cast<qsizetype>(size)), &error);
    return 0;
}
