// Feeds outside bytes to the lip-sync recogniser's data readers: the first byte picks the reader (model
// definition, grammar, bigram), the rest is served under that reader's stream name. Every failure must end
// in the engine's error, never in a crash or a runaway allocation.
#include "LS_Model.h"
#include "LS_Network.h"
#include "LS_Runtime.h"
#include "LipSyncConfigAdaptor.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{
class BytesAdaptor : public LipSyncConfigAdaptor
{
public:
    std::string name;
    std::string bytes;
    void get_stream(char const* wanted, std::istringstream& stream) override
    {
        if (name != wanted)
            return LipSyncConfigAdaptor::get_stream(wanted, stream);
        stream.str(bytes);
        stream.clear();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    using namespace LipSyncEngine;
    LipsyncMemoryManager manager;
    InitLabel();
    BytesAdaptor adaptor;
    adaptor.bytes.assign(reinterpret_cast<char const*>(data + 1), size - 1);
    try
    {
        switch (data[0] % 3)
        {
        case 0:
        {
            adaptor.name = "A";
            HMMDef def{};
            HOpen("A", adaptor, &def, true);
            break;
        }
        case 1:
            adaptor.name = "network";
            ParseNetwork("network", adaptor);
            break;
        default:
            adaptor.name = "bigram";
            ParseNetwork("network", adaptor);
            LoadBigram("bigram", adaptor);
            break;
        }
    }
    catch (LS_EngineError const&)
    {
    }
    return 0;
}
