// The movie export settings as the preferences hand them back: read strictly, and what reads is written and
// read again to the same bytes. Links MultimediaExSrv.

#include "DB_Exception.h"
#include "QT_Handle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::vector<unsigned char> const bytes(data, data + size);
    QT_AtomContainer settings;
    try
    {
        settings.FromBytes(bytes);
    }
    catch (DB_Exception const&)
    {
        return 0;
    }
    QT_AtomContainer again;
    again.FromBytes(settings.ToBytes());
    if (again.ToBytes() != settings.ToBytes())
        __builtin_trap();
    return 0;
}
