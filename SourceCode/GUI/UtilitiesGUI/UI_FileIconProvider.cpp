#include "UI_FileIconProvider.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPixmapCache>
#include <QStyle>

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
    if (shown.filePath().isEmpty())
    {
        // The generic icon depends on the style alone; the style makes it anew, reading its pictures, at
        // every request, and lists of web entries ask for it once per entry.
        QString const key = QStringLiteral("UI_FileIconProvider:file:") +
                            (QApplication::style() ? QApplication::style()->name() : QString());
        if (!QPixmapCache::find(key, &d->last))
        {
            d->last = QFileIconProvider::icon(QFileIconProvider::File).pixmap(d->size, QIcon::Normal);
            QPixmapCache::insert(key, d->last);
        }
        return &d->last;
    }
    // A file's icon follows from its kind and its suffix, and making it reads the style's pictures again:
    // the start page's lists ask for one per recent file. A file without a suffix may be typed by its
    // contents, so it is not cached.
    QString const suffix = shown.suffix().toLower();
    if (suffix.isEmpty() || !shown.isFile())
    {
        d->last = QFileIconProvider::icon(shown).pixmap(d->size, QIcon::Normal);
        return &d->last;
    }
    QString const key = QStringLiteral("UI_FileIconProvider:suffix:") +
                        (QApplication::style() ? QApplication::style()->name() : QString()) +
                        QLatin1Char(':') + suffix;
    if (!QPixmapCache::find(key, &d->last))
    {
        d->last = QFileIconProvider::icon(shown).pixmap(d->size, QIcon::Normal);
        QPixmapCache::insert(key, d->last);
    }
    return &d->last;
}

QPixmap const* UI_FileIconProvider::webPagePixmap()
{
    // The desktop registers no icon for web documents that Qt can ask for.
    return pixmap(QFileInfo());
}
