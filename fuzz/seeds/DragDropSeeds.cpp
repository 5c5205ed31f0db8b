// Seeds of the drag payload and uri-list readers, from the program's own payload writer.

#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DragPayloadSamples.h"
#include "Seeds.h"

using drag_payload_samples::LevelDrag;
using drag_payload_samples::Payload;

void fuzz_seeds::DragDrop()
{
    Write("DragPayload", "levels-68", Payload(*LevelDrag(68, true)));
    Write("DragPayload", "levels-61", Payload(*LevelDrag(61, false)));
    Write("DragPayload", "levels-57", Payload(*LevelDrag(57, false)));
    DD_DragObject const file(new DD_DragFile(UT_Id(5), UT_String("Tree")), new DD_DragObjectDescriptor,
                             nullptr);
    Write("DragPayload", "library-file", Payload(file));
    Write("UriList", "two-files", "file:///home/me/a%20b.png\r\nfile:///home/me/c.bmp\r\n");
    Write("UriList", "no-line-break", "file:///tmp/x.png");
    Write("UriList", "foreign", "http://example.com/a.png\r\n\r\nfile://host/share/b.png\r\n");
}
