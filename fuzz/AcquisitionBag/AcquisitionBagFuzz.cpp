// The flat form of an acquisition parameter bag: an 8-byte length and a map of typed values.

#include "FuzzSupport.h"
#include "IMA_ParametersImpl.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    IMA_ParametersImpl bag;
    bag.load(data, size);
    // What loaded saves to a buffer that loads and saves to the same bytes (NaN values included).
    unsigned long long savedSize = 0;
    auto const* saved = static_cast<char const*>(bag.save(savedSize));
    QByteArray const first(saved, qsizetype(savedSize));
    IMA_ParametersImpl again;
    again.load(first.constData(), savedSize);
    unsigned long long againSize = 0;
    auto const* second = static_cast<char const*>(again.save(againSize));
    if (againSize != savedSize || QByteArray(second, qsizetype(againSize)) != first)
        __builtin_trap();
    (void)bag.getVectorSize("properties");
    (void)bag.getString("properties", 0);
    (void)bag.getUIntegerPair("size_px", 0);
    return 0;
}
