// The plug-in's one exported function.
#include "IMAQT_DeviceDriver.h"

extern "C" __attribute__((visibility("default"))) IMA_DeviceDriverInterface* ImageAcquisitionDriverCreate()
{
    return new IMAQT_DeviceDriver(IMAQT_MakeFrameSource());
}
