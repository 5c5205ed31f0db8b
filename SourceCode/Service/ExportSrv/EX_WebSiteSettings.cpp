#include "EX_WebSiteSettings.h"

#include "RM_CoreResource.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

QString const EX_WebSiteSettings::FileName = QStringLiteral("web/VideoSites.xml");

namespace
{
// Keys are short tokens; a value of another shape is a damaged file, not a key.
QString CheckedToken(QStringView value)
{
    static QRegularExpression const token(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    QString const text = value.toString();
    return token.match(text).hasMatch() ? text : QString();
}
} // namespace

QString EX_WebSiteSettings::CheckedHost(QString const& host)
{
    static QRegularExpression const shape(QStringLiteral(
        "^[A-Za-z0-9]([A-Za-z0-9-]{0,62})(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,62}))*(:[0-9]{1,5})?$"));
    if (host.size() > 253 || !shape.match(host).hasMatch())
        return QString();
    qsizetype const colon = host.indexOf(u':');
    if (colon >= 0)
    {
        int const port = host.mid(colon + 1).toInt();
        if (port < 1 || port > 65535)
            return QString();
    }
    return host;
}

EX_WebSiteSettings EX_WebSiteSettings::Read(QByteArray const& document)
{
    EX_WebSiteSettings settings;
    QXmlStreamReader reader(document);
    if (!reader.readNextStartElement() || reader.name() != u"videoSites")
        return settings;
    while (reader.readNextStartElement())
    {
        QXmlStreamAttributes const attributes = reader.attributes();
        if (reader.name() == u"youTube")
        {
            settings.youTubeDataHost = CheckedHost(attributes.value(QLatin1String("dataHost")).toString());
            settings.youTubeLoginHost = CheckedHost(attributes.value(QLatin1String("loginHost")).toString());
            settings.youTubeUploadHost =
                CheckedHost(attributes.value(QLatin1String("uploadHost")).toString());
            settings.youTubeDeveloperKey = CheckedToken(attributes.value(QLatin1String("developerKey")));
        }
        else if (reader.name() == u"facebook")
        {
            settings.facebookRestHost = CheckedHost(attributes.value(QLatin1String("restHost")).toString());
            settings.facebookVideoHost = CheckedHost(attributes.value(QLatin1String("videoHost")).toString());
            settings.facebookWebHost = CheckedHost(attributes.value(QLatin1String("webHost")).toString());
            settings.facebookApiKey = CheckedToken(attributes.value(QLatin1String("apiKey")));
            settings.facebookSecret = CheckedToken(attributes.value(QLatin1String("secret")));
        }
        reader.skipCurrentElement();
    }
    if (reader.hasError())
        return EX_WebSiteSettings();
    return settings;
}

EX_WebSiteSettings EX_WebSiteSettings::Load()
{
    UT_String const path = RM_CoreResource::RM_GetResourcePath(UT_String(FileName));
    if (path.empty())
        return EX_WebSiteSettings();
    QFile file(path.ToQString());
    // The file is a few lines; anything much larger is not ours.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return EX_WebSiteSettings();
    return Read(file.readAll());
}
