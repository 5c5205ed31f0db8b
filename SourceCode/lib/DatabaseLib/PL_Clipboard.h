#pragma once
// Puts a binary payload on the system clipboard under a named format and reads
// it back. On the clipboard a payload is the marker byte 1 followed by the
// stream's bytes. GUI thread only.

#include "UT_String.h"

class DB_MemFile;

class PL_Clipboard
{
public:
    // True when the clipboard holds data of the format.
    static bool IsDataAvailable(UT_String const& format);
    // Replaces the clipboard's content with the stream's unread bytes (the
    // read position ends at the end). False, with the clipboard unchanged,
    // when the payload could not be built.
    static bool SetData(DB_MemFile& stream, UT_String const& format);
    // Appends the payload after the marker to the stream. True whenever the
    // format is present, also when nothing was appended.
    static bool GetData(DB_MemFile& stream, UT_String const& format);
    // The format of a copied motion-path point.
    static UT_String GetSplinePointClipboardFormat();
};
