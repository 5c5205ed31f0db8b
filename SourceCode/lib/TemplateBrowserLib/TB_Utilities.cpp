#include "TB_Utilities.h"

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
