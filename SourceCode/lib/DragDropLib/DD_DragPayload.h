#pragma once
// The bytes of a drag placed on a platform drag under the program's own mime type: the sender's drop mode,
// the payload version, from version 58 an optional bitmap list, the preview extents, the drag identifier,
// the descriptor and the data object. Any program on the desktop can offer bytes under that type, so the
// reader takes only versions the program reads, only descriptor and payload classes where they belong, and
// fails with the persistence layer's DB_Exception on anything else.

#include "DD_DropMode.h"
#include "UT_Id.h"
#include "VS_Vector.h"

#include <QByteArray>

#include <memory>

class CPersistentObjBase;
class DD_DragBmpList;
class DD_DragObject;
class DD_DragObjectDescriptor;

class DD_DragPayload
{
public:
    // What precedes the data object.
    struct Head
    {
        Head();
        Head(Head&&) noexcept;
        Head& operator=(Head&&) noexcept;
        ~Head();

        DD_DropMode senderMode;
        int version = 0;
        std::unique_ptr<DD_DragBmpList> bmpList;
        VS_Vector previewMin;
        VS_Vector previewMax;
        UT_Id guid = UT_Id(0);
        std::unique_ptr<DD_DragObjectDescriptor> descriptor;
    };

    // The version from which a payload carries the bitmap-list byte.
    static constexpr int kBitmapListVersion = 58;

    static QByteArray Write(DD_DropMode const& mode, DD_DragObject const& object, VS_Vector const& previewMin,
                            VS_Vector const& previewMax, UT_Id const& guid);
    // Throws DB_Exception on bytes that are not a payload the program reads.
    static Head ReadHead(QByteArray const& bytes);
    // The data object after the head, read under the given payload version; the caller owns it. Throws
    // DB_Exception as ReadHead does, and when the version differs from the one the bytes carry.
    static CPersistentObjBase* ReadDataObject(QByteArray const& bytes, int version);
};
