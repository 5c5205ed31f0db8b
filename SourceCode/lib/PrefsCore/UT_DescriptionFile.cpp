#include "UT_DescriptionFile.h"

#include <QFile>
#include <QString>

namespace
{

// A description is a handful of lines; anything far larger is not one.
constexpr qint64 kMaxDescriptionSize = 1024 * 1024;

} // namespace

QDomElement UT_ReadDescriptionFile(QString const& path, QString const& rootTag, QDomDocument& document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxDescriptionSize)
        return QDomElement();
    if (!document.setContent(file.read(kMaxDescriptionSize)))
        return QDomElement();
    QDomElement const root = document.documentElement();
    return root.tagName() == rootTag ? root : QDomElement();
}
