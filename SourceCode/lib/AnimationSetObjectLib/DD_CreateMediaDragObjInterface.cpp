#include "DD_CreateMediaDragObjInterface.h"

DD_CreateMediaDragObjInterface* DD_CreateMediaDragObjInterface::_instance = nullptr;

DD_CreateMediaDragObjInterface::~DD_CreateMediaDragObjInterface()
{
    if (_instance == this)
        _instance = nullptr;
}
