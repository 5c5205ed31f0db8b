#pragma once
// The scene model's maker of media drags: every level and frame of a media scene as a cell drag with all
// drawings.

#include "DD_CreateMediaDragObjInterface.h"

class DD_CreateMediaDragObjImpl : public DD_CreateMediaDragObjInterface
{
public:
    DD_CreateMediaDragObjImpl();
    ~DD_CreateMediaDragObjImpl() override;
    DD_CreateMediaDragObjImpl(DD_CreateMediaDragObjImpl const&) = delete;
    DD_CreateMediaDragObjImpl& operator=(DD_CreateMediaDragObjImpl const&) = delete;

    DS_GridDragObject* GetDragObject(AS_MediaObj const& media) override;

    // Makes the program's one maker and installs it; called once at start-up.
    static void Install();
};
