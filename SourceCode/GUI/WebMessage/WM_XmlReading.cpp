#include "WM_XmlReading.h"

#include <QFile>

bool WM_ReadSmallFile(QString const& path, qint64 maxBytes, QByteArray& bytes)
{
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError)
    {
        bytes.clear();
        return false;
    }
    // The read took room for the largest file allowed; what is kept lives as long as the message shown.
    bytes.squeeze();
    return true;
}

bool WM_ParseXml(QByteArray const& bytes, QDomDocument& document)
{
    document = QDomDocument();
    if (!document.setContent(bytes, false))
    {
        document = QDomDocument();
        return false;
    }
    return true;
}

QString WM_NullableAttribute(QDomElement const& element, QString const& name)
{
    return element.hasAttribute(name) ? element.attribute(name) : QString();
}
