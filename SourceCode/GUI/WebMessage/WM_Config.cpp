#include "WM_Config.h"

#include "WM_Diagnostics.h"
#include "WM_XmlReading.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>

namespace WM_XML_tags
{
QString const result = QStringLiteral("result");
QString const item = QStringLiteral("item");
QString const id = QStringLiteral("id");
QString const expiration = QStringLiteral("expiration");
QString const source = QStringLiteral("source");
QString const map = QStringLiteral("map");
QString const area = QStringLiteral("area");
QString const shape = QStringLiteral("shape");
QString const rect = QStringLiteral("rect");
QString const circle = QStringLiteral("circle");
QString const href = QStringLiteral("href");
QString const alt = QStringLiteral("alt");
QString const message = QStringLiteral("message");
QString const context = QStringLiteral("context");
QString const file = QStringLiteral("file");
QString const imageFile = QStringLiteral("imageFile");
QString const lastUpdate = QStringLiteral("lastUpdate");
QString const config = QStringLiteral("config");
QString const server = QStringLiteral("server");
QString const host = QStringLiteral("host");
QString const urlPath = QStringLiteral("urlPath");
QString const argFormat = QStringLiteral("argFormat");
QString const refreshrate = QStringLiteral("refreshrate");
QString const contexts = QStringLiteral("contexts");
QString const sdesc = QStringLiteral("sdesc");
QString const reqArg = QStringLiteral("reqArg");
QString const fileName = QStringLiteral("fileName");
QString const appIDToken = QStringLiteral("#PRODUCTID#");
QString const appVersionToken = QStringLiteral("#PRODUCTVERSION#");
QString const appBuildNumberToken = QStringLiteral("#BUILDNUMBER#");
QString const msgContextToken = QStringLiteral("#MSGCONTEXT#");
QString const languageToken = QStringLiteral("#LANGUAGE#");
} // namespace WM_XML_tags

namespace WM_StoreLoad
{
QString const WebMessagesConfigFile = QStringLiteral("wmessageconfig.xml");
QString const WebMessageSubFolder = QStringLiteral("wmessage");
QString const WebMessageInfoFile = QStringLiteral("wmessagesinfo.xml");
QString const WebMessageExt = QStringLiteral("wmi");
QString const WebMessageImageExt = QStringLiteral("png");
QString const WebMessageBaseName = QStringLiteral("message%1");
QString const WebMessageBaseImage = QStringLiteral("image%1");
} // namespace WM_StoreLoad

WM_Config::WM_Config(QString const& path)
{
    QByteArray bytes;
    if (!WM_ReadSmallFile(path, kMaxFileBytes, bytes))
    {
        WM_ASSERT_MSG(false, QStringLiteral("Config file is missing or invalid"));
        return;
    }
    ReadDocument(bytes);
}

WM_Config::~WM_Config() = default;

void WM_Config::ReadDocument(QByteArray const& bytes)
{
    QDomDocument document;
    if (!WM_ParseXml(bytes, document))
    {
        WM_ASSERT_MSG(false, QStringLiteral("Config file is missing or invalid"));
        return;
    }
    QDomElement const root = document.documentElement();

    QDomNodeList const servers = root.elementsByTagName(WM_XML_tags::server);
    WM_ASSERT(servers.count() == 1);
    if (servers.isEmpty())
        WM_ASSERT_MSG(false, QStringLiteral("Missing Server node in config file"));
    else
    {
        QDomElement const server = servers.at(0).toElement();
        struct Field
        {
            QString const& tag;
            char const* missing;
            QString* text;
        };
        Field const fields[] = {
            {WM_XML_tags::host, "Missing Server host in config file", &m_host},
            {WM_XML_tags::urlPath, "Missing Server urlPath in config file", &m_urlPath},
            {WM_XML_tags::argFormat, "Missing Server argFormat in config file", &m_argFormat},
            {WM_XML_tags::refreshrate, "Missing Server _refreshrate in config file", nullptr},
        };
        for (Field const& field : fields)
        {
            QDomNodeList const found = server.elementsByTagName(field.tag);
            WM_ASSERT(found.count() == 1);
            if (found.isEmpty())
            {
                WM_ASSERT_MSG(false, QString::fromLatin1(field.missing));
                continue;
            }
            QString const text = found.at(0).toElement().text();
            if (field.text)
                *field.text = text;
            else
            {
                bool converted = false;
                int const hours = text.toInt(&converted, 10);
                m_refreshRate = converted ? hours : 0;
            }
        }
    }

    QDomNodeList const contextLists = root.elementsByTagName(WM_XML_tags::contexts);
    WM_ASSERT(contextLists.count() == 1);
    if (contextLists.isEmpty())
    {
        WM_ASSERT_MSG(false, QStringLiteral("Missing Contexts node in config file"));
        return;
    }
    for (QDomNode child = contextLists.at(0).firstChild(); !child.isNull(); child = child.nextSibling())
    {
        QDomElement const element = child.toElement();
        if (element.isNull() || element.tagName() != WM_XML_tags::context)
            continue;
        WM_Context context;
        bool converted = false;
        int const id = element.attribute(WM_XML_tags::id).toInt(&converted, 10);
        context.id = converted ? id : 0;
        context.sdesc = WM_NullableAttribute(element, WM_XML_tags::sdesc);
        context.reqArg = WM_NullableAttribute(element, WM_XML_tags::reqArg);
        context.fileName = WM_NullableAttribute(element, WM_XML_tags::fileName);
        bool const added = addContext(context);
        WM_ASSERT(added);
    }
}

bool WM_Config::addContext(WM_Context const& context)
{
    for (WM_Context const& present : m_contexts)
        if (present.id == context.id)
        {
            WM_ASSERT_MSG(present.id != context.id,
                          QStringLiteral("Trying to add a new web message context, but a existing context "
                                         "have the same ID"));
            return false;
        }
    m_contexts.append(context);
    return true;
}

bool WM_Config::removeContext(int id)
{
    for (qsizetype i = 0; i < m_contexts.size(); ++i)
        if (m_contexts.at(i).id == id)
        {
            m_contexts.removeAt(i);
            return true;
        }
    return false;
}
