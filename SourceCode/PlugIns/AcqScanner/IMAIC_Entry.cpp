// The plug-in's one exported function.
#include "IMAIC_DeviceDriver.h"

extern "C" __attribute__((visibility("default"))) IMA_DeviceDriverInterface* ImageAcquisitionDriverCreate()
{
    return new IMAIC_DeviceDriver();
}
