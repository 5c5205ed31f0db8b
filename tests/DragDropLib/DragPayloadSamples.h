#pragma once

// Drag payloads made by the program's own writer, shared by the payload tests and the fuzz seed tool.

#include <QByteArray>

#include <memory>

class DD_DragObject;

namespace drag_payload_samples
{
// A drag of one vector level "Walk" with one frame, at the given data version, with one bitmap path or none.
std::unique_ptr<DD_DragObject> LevelDrag(int version, bool withBitmaps);
// The drag's payload as a move from (1, 2, 3) to (4, 5, 6) by the project 77.
QByteArray Payload(DD_DragObject const& object);
} // namespace drag_payload_samples
