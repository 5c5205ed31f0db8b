#include "ZVS_AnimationProperties.h"

#include "WUI_DocumentInterface.h"

bool ZVS_ChangeAnimationProperties(WUI_DocumentInterface& document, int frameRate, int cameraWidth,
                                   int cameraHeight)
{
    // The project changes only through the exposure-sheet command that changes its properties, so that the
    // change can be undone; that command joins here.
    (void)document;
    (void)frameRate;
    (void)cameraWidth;
    (void)cameraHeight;
    return false;
}
