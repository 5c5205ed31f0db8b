#include "WM_WebMessageData.h"

#include "WM_Config.h"
#include "WM_Diagnostics.h"
#include "WM_XmlReading.h"

#include <QDomDocument>
#include <QDomNodeList>
#include <QStringList>
#include <QUrl>

namespace
{
// The first element of that name below `parent`, with a check diagnostic unless there is exactly one.
QDomElement FindOne(QDomElement const& parent, QString const& tag)
{
    QDomNodeList const found = parent.elementsByTagName(tag);
    WM_ASSERT(found.count() == 1);
    return found.isEmpty() ? QDomElement() : found.at(0).toElement();
}

// dx^2 + dy^2 <= r^2, exactly, for any differences of two 32-bit coordinates: each square fits an unsigned
// 64-bit number, and the sum is never formed, so no document can make it wrap.
bool InCircle(qint64 dx, qint64 dy, qint64 r)
{
    auto const square = [](qint64 v)
    {
        quint64 const magnitude = v < 0 ? static_cast<quint64>(-v) : static_cast<quint64>(v);
        return magnitude * magnitude;
    };
    quint64 const dx2 = square(dx);
    quint64 const dy2 = square(dy);
    quint64 const r2 = square(r);
    return dx2 <= r2 && dy2 <= r2 - dx2;
}

bool IsValidAddress(QString const& address)
{
    return !address.isEmpty() && QUrl(address).isValid();
}
} // namespace

WM_ImageMap::~WM_ImageMap() = default;

bool WM_ImageMap::addArea(QDomElement const& areaElem)
{
    if (areaElem.tagName() != WM_XML_tags::area)
        return false;
    QString const shape = WM_NullableAttribute(areaElem, WM_XML_tags::shape);
    AreaInfo area;
    area.href = WM_NullableAttribute(areaElem, WM_XML_tags::href);
    area.alt = WM_NullableAttribute(areaElem, WM_XML_tags::alt);
    QStringList const numbers = areaElem.text().split(QLatin1Char(','), Qt::SkipEmptyParts);

    bool const isRect = shape == WM_XML_tags::rect;
    bool const isCircle = shape == WM_XML_tags::circle;
    if (!WM_ASSERT(isRect || isCircle))
        return false;
    if (!WM_ASSERT(!area.href.isNull()))
        return false;
    qsizetype const wanted = isRect ? 4 : 3;
    if (!WM_ASSERT(numbers.size() == wanted))
        return false;
    for (qsizetype i = 0; i < wanted; ++i)
    {
        bool converted = false;
        area.coords[i] = numbers.at(i).toInt(&converted, 10);
        if (!WM_ASSERT(converted))
            return false;
    }
    area.shape = isRect ? 0 : 1;
    m_areas.append(area);
    return true;
}

bool WM_ImageMap::test(QPoint const& point, QString& href, QString& alt) const
{
    href = QStringLiteral("");
    alt = QStringLiteral("");
    qint64 const x = point.x();
    qint64 const y = point.y();
    for (AreaInfo const& area : m_areas)
    {
        bool hit = false;
        if (area.shape == 0)
            hit = area.coords[0] <= x && x <= area.coords[2] && area.coords[1] <= y && y <= area.coords[3];
        else if (area.shape == 1)
            hit = InCircle(x - area.coords[0], y - area.coords[1], area.coords[2]);
        else
        {
            WM_ASSERT(area.shape == 0 || area.shape == 1);
            continue;
        }
        if (hit)
        {
            href = area.href;
            alt = area.alt;
            return true;
        }
    }
    return false;
}

WM_WebMessageData::WM_WebMessageData(QByteArray const& xml)
{
    loadFromXml(xml);
}

WM_WebMessageData::~WM_WebMessageData() = default;

bool WM_WebMessageData::loadFromXml(QByteArray const& xml)
{
    QDomDocument document;
    WM_ParseXml(xml, document);
    _uniqueID = 0;
    _expiration = QDate();
    _imageUrl = QStringLiteral("");
    _imageMap = WM_ImageMap();
    _empty = true;
    _xmlData = xml;

    QDomElement const root = document.documentElement();
    QDomElement const result = FindOne(root, WM_XML_tags::result);
    if (result.isNull())
        return false;
    bool converted = false;
    int const resultValue = result.text().toInt(&converted, 10);
    if (!WM_ASSERT(converted))
        return false;
    if (resultValue == 0)
        return true;

    _empty = false;
    QDomElement const item = FindOne(root, WM_XML_tags::item);
    if (!WM_ASSERT(!item.isNull()))
        return false;

    QDomElement const id = FindOne(item, WM_XML_tags::id);
    if (!WM_ASSERT(!id.isNull()))
        return false;
    int const idValue = id.text().toInt(&converted, 10);
    if (!WM_ASSERT(converted))
        return false;
    _uniqueID = idValue;

    QDomNodeList const expirations = item.elementsByTagName(WM_XML_tags::expiration);
    if (!expirations.isEmpty())
    {
        WM_ASSERT(expirations.count() == 1);
        QDate const date = QDate::fromString(expirations.at(0).toElement().text().trimmed(), Qt::ISODate);
        if (WM_ASSERT(date.isValid()))
            _expiration = date;
    }

    QDomElement const source = FindOne(item, WM_XML_tags::source);
    if (!WM_ASSERT(!source.isNull()))
        return false;
    _imageUrl = source.text();
    if (!WM_ASSERT(IsValidAddress(_imageUrl)))
        return false;

    QDomElement const map = FindOne(item, WM_XML_tags::map);
    if (!WM_ASSERT(!map.isNull()))
        return false;
    for (QDomNode child = map.firstChild(); !child.isNull(); child = child.nextSibling())
    {
        QDomElement const area = child.toElement();
        if (area.isNull() || area.tagName() != WM_XML_tags::area)
            continue;
        bool const added = _imageMap.addArea(area);
        WM_ASSERT(added);
    }
    return true;
}

bool WM_WebMessageData::storeToXml(QByteArray& out) const
{
    out = _xmlData;
    return true;
}

bool WM_WebMessageData::isValid() const
{
    return _uniqueID != 0 && IsValidAddress(_imageUrl) && !_empty;
}

bool WM_WebMessageData::isOutOfDate() const
{
    return isOutOfDate(QDate::currentDate());
}

bool WM_WebMessageData::isOutOfDate(QDate const& today) const
{
    return _expiration.isValid() && _expiration < today;
}

WM_WebMessage::WM_WebMessage(WM_WebMessageData const& info, QPixmap const& image) : _info(info), _image(image)
{
    WM_ASSERT(!_image.isNull());
    WM_ASSERT(_info.isValid());
}

WM_WebMessage::~WM_WebMessage() = default;
