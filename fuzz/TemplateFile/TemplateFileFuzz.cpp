// Reads untrusted bytes as a template file (".zvt"), as the library does when a template is opened or
// dropped: the header, then the level descriptors and levels of the body, then the header facts the template
// node keeps. Template files come from anywhere. Every failure must be the storage layer's DB_Exception;
// nothing may crash, hang or leak.
//
// Seeds: the template writer's own output (TB_ZorvaneTemplateTest writes them when ZVS_TEMPLATE_SEEDS names
// a folder).

#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "FuzzSupport.h"
#include "TB_ZorvaneTemplate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz_support::Init();
    std::vector<unsigned char> bytes(data, data + size);
    DB_BufferFile stream;
    stream.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
    CPersistentStore store(&stream, false);
    try
    {
        TB_ZorvaneTemplateReader const reader(store, TB_ZorvaneTemplateReader::eHeaderAndBody);
    }
    catch (DB_Exception const&)
    {
    }
    // The node's own reading of the header from its contents never throws.
    TB_ZorvaneTemplate node(nullptr, UT_String("T.zvt"), UT_String(), UT_String(), std::string(), bytes);
    node.ExtractInfo();
    return 0;
}
