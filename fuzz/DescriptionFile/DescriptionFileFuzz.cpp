// A resource description file (XML), read with the root element the caller expects.

#include "FuzzSupport.h"
#include "UT_DescriptionFile.h"

#include <QDomDocument>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    std::string const path = fuzz_support::WriteFile(data, size, "description.xml");
    QDomDocument document;
    UT_ReadDescriptionFile(QString::fromStdString(path), QStringLiteral("description"), document);
    return 0;
}
