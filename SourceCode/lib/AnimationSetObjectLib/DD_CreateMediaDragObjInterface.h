#pragma once
// Makes the drag object of a whole media scene. The drag-and-drop commands implement it and install their
// implementation at start-up, so that the scene model can hand out drags of its media without depending on
// the drag library; until then there is none.

class AS_MediaObj;
class DS_GridDragObject;

class DD_CreateMediaDragObjInterface
{
public:
    virtual ~DD_CreateMediaDragObjInterface();
    // A new drag object (the caller owns it) of every level and frame of the media's scene; null when the
    // media has no scene.
    virtual DS_GridDragObject* GetDragObject(AS_MediaObj const& media) = 0;

    // The installed implementation, or null.
    static DD_CreateMediaDragObjInterface* _instance;
};
