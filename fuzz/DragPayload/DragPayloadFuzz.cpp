// Reads untrusted bytes as a drag payload offered under the program's own mime type, as a drop receiver does:
// first the head (drop mode, version, bitmap list, preview, identifier, descriptor), then the data object
// under the version the head carried. Any program on the desktop can offer such bytes. Every failure must be
// the storage layer's DB_Exception; nothing may crash, hang or leak.
//
// Seeds: the payload writer's own output (DD_DragPayloadTest writes them when ZVS_DRAGDROP_SEEDS names a
// folder).

#include "CPersistentObjBase.h"
#include "DB_Exception.h"
#include "DD_DragPayload.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    QByteArray const bytes(reinterpret_cast<char const*>(data), static_cast<qsizetype>(size));
    try
    {
        DD_DragPayload::Head const head = DD_DragPayload::ReadHead(bytes);
        std::unique_ptr<CPersistentObjBase> const object(DD_DragPayload::ReadDataObject(bytes, head.version));
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
