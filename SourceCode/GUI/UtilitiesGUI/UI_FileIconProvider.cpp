#include "UI_FileIconProvider.h"

#include <QFileInfo>
#include <QIcon>

struct UI_FileIconProvider::Private
{
    QSize size{16, 16};
    QPixmap last;
};

UI_FileIconProvider::UI_FileIconProvider(QObject*, char const*) : d(std::make_unique<Private>()) {}

UI_FileIconProvider::~UI_FileIconProvider() = default;

QPixmap const* UI_FileIconProvider::pixmap(QFileInfo const& info)
{
    QFileInfo shown = info;
    if (info.isSymLink() && !info.symLinkTarget().isEmpty())
    {
        // The link's final target, resolved once; a loop of links resolves to
        // nothing and shows the generic file icon.
        QString const target = info.canonicalFilePath();
        shown = target.isEmpty() ? QFileInfo() : QFileInfo(target);
    }
    QIcon const icon = shown.filePath().isEmpty() ? QFileIconProvider::icon(QFileIconProvider::File)
                                                  : QFileIconProvider::icon(shown);
    d->last = icon.pixmap(d->size, QIcon::Normal);
    return &d->last;
}

QPixmap const* UI_FileIconProvider::webPagePixmap()
{
    // The desktop registers no icon for web documents that Qt can ask for.
    return pixmap(QFileInfo());
}
