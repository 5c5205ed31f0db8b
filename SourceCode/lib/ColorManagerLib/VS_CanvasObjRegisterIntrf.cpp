#include "VS_CanvasObjRegisterIntrf.h"

VS_CanvasObjRegisterIntrf* VS_CanvasObjRegisterIntrf::_instance = nullptr;

VS_CanvasObjRegisterIntrf::~VS_CanvasObjRegisterIntrf()
{
    // An implementation that goes away must not be called any more.
    if (_instance == this)
        _instance = nullptr;
}
