// The edit-texture tool's clipboard payload as any X11 client may offer it: the tag, the present flag and
// the six numbers of a fill placement. A read either gives a finite placement that does not flatten the fill
// or refuses the payload, failing with the storage layer's DB_Exception on bytes that do not read; nothing
// may crash, hang or take memory the bytes do not account for.
//
// Seeds: the payloads the tool writes, with and without a placement, and a flat placement.

#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DT_EditTransformTool.h"
#include "FuzzSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    std::vector<unsigned char> bytes(data, data + size);
    DB_BufferFile file;
    file.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
    try
    {
        CPersistentStore store(&file, true);
        GR_Matrix2x3 matrix;
        if (DT_EditTransformTool::ReadPayload(store, matrix))
        {
            bool const finite = std::isfinite(matrix.m00) && std::isfinite(matrix.m01) &&
                                std::isfinite(matrix.m10) && std::isfinite(matrix.m11) &&
                                std::isfinite(matrix.tx) && std::isfinite(matrix.ty);
            if (!finite || matrix.Determinant() == 0.0)
                std::abort();
        }
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
