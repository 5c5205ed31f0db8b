#include "RM_RenderResource.h"

#include "RM_CoreResource.h"

QImage RM_RenderResource::RM_LoadImage(UT_String const& name)
{
    UT_String const path = RM_CoreResource::RM_GetResourcePath(name);
    if (path.empty())
        return QImage();
    return QImage(path.ToQString());
}

QPixmap RM_RenderResource::RM_LoadPixmap(UT_String const& name)
{
    UT_String const path = RM_CoreResource::RM_GetResourcePath(name);
    if (path.empty())
        return QPixmap();
    return QPixmap(path.ToQString());
}

QImage RM_RenderResource::RM_LoadFadeWhiteImage(UT_String const& name, RM_Fade const&, unsigned int const&)
{
    return RM_LoadImage(name);
}

QImage RM_RenderResource::RM_LoadFadeToggleWhiteImage(UT_String const& name, RM_Fade const&,
                                                      unsigned int const&)
{
    return RM_LoadImage(name);
}
