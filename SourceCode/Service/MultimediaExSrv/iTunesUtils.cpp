#include "iTunesUtils.h"

#include "PL_FileSpec.h"

#include <QDesktopServices>
#include <QUrl>

bool iTunesUtils::ItunesInstalled()
{
    static bool firstCall = true;
    static bool itunesInstalled = false;
    if (firstCall)
    {
        firstCall = false;
        itunesInstalled = true;
    }
    return itunesInstalled;
}

void iTunesUtils::SendToItunes(PL_FileSpec const& file)
{
    // The path goes as a file URL only: the desktop's opener gets it as one argument.
    QDesktopServices::openUrl(QUrl::fromLocalFile(file.GetFilePath().ToQString()));
}
