#include "WebMessageWorld.h"

#include "WM_MessageProvider.h"

#include <QBuffer>
#include <QFile>

namespace WebMessageWorld
{

QByteArray MessageDocument(int id, QString const& source, QByteArray const& expiration)
{
    return "<?xml version=\"1.0\"?>\n<reply><result>1</result><item><id>" + QByteArray::number(id) + "</id>" +
           expiration + "<source>" + source.toUtf8() +
           "</source><map><area shape=\"rect\" href=\"https://example.org/m" + QByteArray::number(id) +
           "\" alt=\"More\">0,0,39,29</area></map></item></reply>\n";
}

QByteArray PngBytes(QColor const& colour, QSize const& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void WriteFile(QString const& path, QByteArray const& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

World::World(QString const& host, QByteArray const& refreshRate) : m_context(m_root)
{
    QString const resources = ResourcesFolder();
    WriteFile(resources + QStringLiteral("/wmessageconfig.xml"),
              "<config><server><host>" + host.toUtf8() +
                  "</host><urlPath>/wm/</urlPath><argFormat>msg?p=#PRODUCTID#&amp;v=#PRODUCTVERSION#&amp;"
                  "c=#MSGCONTEXT#</argFormat><refreshrate>" +
                  refreshRate +
                  "</refreshrate></server><contexts>"
                  "<context id=\"1\" sdesc=\"start page\" reqArg=\"start\" fileName=\"start.xml\"/>"
                  "<context id=\"2\" sdesc=\"quit\" reqArg=\"quit\" fileName=\"quit.xml\"/>"
                  "<context id=\"3\" sdesc=\"no default\" reqArg=\"none\" fileName=\"missing.xml\"/>"
                  "</contexts></config>");
    WriteFile(resources + QStringLiteral("/start.xml"), MessageDocument(1, QStringLiteral("start.png")));
    WriteFile(resources + QStringLiteral("/start.png"), PngBytes(Qt::yellow));
    // The language's folder comes first.
    WriteFile(resources + QStringLiteral("/zvs-en/quit.xml"), MessageDocument(1, QStringLiteral("quit.png")));
    WriteFile(resources + QStringLiteral("/zvs-en/quit.png"), PngBytes(Qt::cyan));
    WriteFile(resources + QStringLiteral("/quit.xml"), MessageDocument(9, QStringLiteral("start.png")));
    QDir().mkpath(m_context.getPersistentPrefFolder());
}

World::~World()
{
    WM_MessageProvider::close();
}

QString World::Target(QString const& reqArg)
{
    return QStringLiteral("/wm/msg?p=14133&v=60&c=") + reqArg;
}

} // namespace WebMessageWorld
