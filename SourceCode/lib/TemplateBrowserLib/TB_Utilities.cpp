#include "TB_Utilities.h"

#include "DD_DragLevelDescriptor.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

int TB_Utilities::GetFileFormat(UT_String const& extension)
{
    static QStringList const images{"png", "jpg", "jpeg", "bmp", "tif", "tiff", "tga", "gif", "psd", "pict"};
    static QStringList const movies{"mov", "avi", "mp4", "m4v", "mpg", "mpeg", "swf"};
    static QStringList const sounds{"wav", "aif", "aiff", "mp3", "snd"};
    QString const ext = extension.ToQString().toLower();
    if (ext == QLatin1String("zvt"))
        return 1;
    if (images.contains(ext))
        return 2;
    if (movies.contains(ext))
        return 3;
    if (sounds.contains(ext))
        return 4;
    return 0;
}

QString TB_Utilities::GetLevelTypeAsString(DD_DragLevelDescriptor const* descriptor)
{
    auto const word = [](char const* text) { return QCoreApplication::translate("TB_Utilities", text); };
    if (!descriptor)
        return {};
    if (dynamic_cast<DD_DragVectorLevelDescriptor const*>(descriptor))
        return word("Drawing");
    if (dynamic_cast<DD_DragBitmapLevelDescriptor const*>(descriptor))
        return word("Image");
    if (dynamic_cast<DD_DragSoundLevelDescriptor const*>(descriptor))
        return word("Sound");
    if (dynamic_cast<DD_DragCameraLevelDescriptor const*>(descriptor))
        return word("Camera");
    if (dynamic_cast<DD_DragPegLevelDescriptor const*>(descriptor))
        return word("Peg");
    if (dynamic_cast<DD_DragMediaLinkLevelDescriptor const*>(descriptor))
        return word("Media link level");
    if (dynamic_cast<DD_DragEffectLevelDescriptor const*>(descriptor))
        return word("Effect");
    if (dynamic_cast<DD_DragParamGroupLevelDescriptor const*>(descriptor))
        return word("Parameter");
    if (dynamic_cast<DD_DragSkeletonLevelDescriptor const*>(descriptor))
        return word("Skeleton");
    if (dynamic_cast<DD_DragBoneLevelDescriptor const*>(descriptor))
        return word("Bone");
    if (dynamic_cast<DD_DragPageLevelDescriptor const*>(descriptor))
        return word("Page");
    return {};
}
