#pragma once
// The toolkit's drag payload and the list of payload types a window accepts; the timeline fills both with the
// program's drag-and-drop objects. Holders own the payload they were given.

class TL_DragObject
{
public:
    virtual ~TL_DragObject();
};

class TL_DragObjectTypes
{
public:
    virtual ~TL_DragObjectTypes();
};
