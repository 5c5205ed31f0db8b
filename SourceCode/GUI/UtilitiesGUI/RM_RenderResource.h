#pragma once
// Images and pixmaps of the resource folder by name ("tools/toggleBG.png"). A
// missing or unreadable file gives a null image, never an error.
#include "UT_String.h"

#include <QImage>
#include <QPixmap>

class RM_RenderResource
{
public:
    // How strongly an image would be faded towards white; kept for callers,
    // not applied.
    using RM_Fade = unsigned int;

    static QImage RM_LoadImage(UT_String const& name);
    static QPixmap RM_LoadPixmap(UT_String const& name);
    static QImage RM_LoadFadeWhiteImage(UT_String const& name, RM_Fade const& fade,
                                        unsigned int const& colour);
    static QImage RM_LoadFadeToggleWhiteImage(UT_String const& name, RM_Fade const& fade,
                                              unsigned int const& colour);
};
