#pragma once
// A web message: a picture with an image map of rectangles and circles that carry a link and a tool tip. The
// message document is the XML that the server returns, that default message files hold and that the cache
// keeps byte for byte.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QString>

class QDomElement;

class WM_ImageMap
{
public:
    struct AreaInfo
    {
        QString href;
        QString alt;
        // 0 a rectangle (x1, y1, x2, y2, inclusive), 1 a circle (cx, cy, r).
        int shape = 0;
        int coords[4] = {0, 0, 0, 0};
    };

    WM_ImageMap() = default;
    virtual ~WM_ImageMap();
    WM_ImageMap(WM_ImageMap const&) = default;
    WM_ImageMap& operator=(WM_ImageMap const&) = default;

    // Reads one "area" element and appends it; false, the map unchanged, when it is refused.
    bool addArea(QDomElement const& areaElem);
    // The first area, in document order, that holds the point gives its link and tool tip; both are empty
    // without a hit.
    bool test(QPoint const& point, QString& href, QString& alt) const;

    QList<AreaInfo> const& areas() const { return m_areas; }

private:
    QList<AreaInfo> m_areas;
};

class WM_WebMessageData
{
public:
    WM_WebMessageData() = default;
    explicit WM_WebMessageData(QByteArray const& xml);
    virtual ~WM_WebMessageData();
    WM_WebMessageData(WM_WebMessageData const&) = default;
    WM_WebMessageData& operator=(WM_WebMessageData const&) = default;

    // Reads a message document; false when it breaks the format, the fields then being as far as they were
    // read.
    bool loadFromXml(QByteArray const& xml);
    // The document last given to loadFromXml, as it arrived.
    bool storeToXml(QByteArray& out) const;

    int uniqueID() const { return _uniqueID; }
    QString const& imageUrl() const { return _imageUrl; }
    WM_ImageMap const& imageMap() const { return _imageMap; }
    QDate const& expiration() const { return _expiration; }

    bool isEmpty() const { return _empty; }
    bool isValid() const;
    // The expiration date lies before today's local date.
    bool isOutOfDate() const;
    bool isOutOfDate(QDate const& today) const;

    // Messages are the same message when the server gave them the same id.
    bool operator==(WM_WebMessageData const& other) const { return _uniqueID == other._uniqueID; }

private:
    bool _empty = false;
    int _uniqueID = 0;
    QDate _expiration;
    QString _imageUrl = QStringLiteral("");
    WM_ImageMap _imageMap;
    QByteArray _xmlData;
};

class WM_WebMessage
{
public:
    WM_WebMessage() = default;
    WM_WebMessage(WM_WebMessageData const& info, QPixmap const& image);
    virtual ~WM_WebMessage();
    WM_WebMessage(WM_WebMessage const&) = default;
    WM_WebMessage& operator=(WM_WebMessage const&) = default;

    WM_WebMessageData& info() { return _info; }
    WM_WebMessageData const& info() const { return _info; }
    QPixmap& image() { return _image; }
    QPixmap const& image() const { return _image; }

private:
    WM_WebMessageData _info;
    QPixmap _image;
};
