#pragma once
// The web-message configuration "wmessageconfig.xml": which server is asked, how a request path is formed,
// how often the server is asked, and which contexts (places of the interface that show a message) exist. The
// shared vocabulary of the service's files lives here too.
#include <QList>
#include <QString>

namespace WM_XML_tags
{
extern QString const result;
extern QString const item;
extern QString const id;
extern QString const expiration;
extern QString const source;
extern QString const map;
extern QString const area;
extern QString const shape;
extern QString const rect;
extern QString const circle;
extern QString const href;
extern QString const alt;
extern QString const message;
extern QString const context;
extern QString const file;
extern QString const imageFile;
extern QString const lastUpdate;
extern QString const config;
extern QString const server;
extern QString const host;
extern QString const urlPath;
extern QString const argFormat;
extern QString const refreshrate;
extern QString const contexts;
extern QString const sdesc;
extern QString const reqArg;
extern QString const fileName;
extern QString const appIDToken;
extern QString const appVersionToken;
extern QString const appBuildNumberToken;
extern QString const msgContextToken;
extern QString const languageToken;
} // namespace WM_XML_tags

namespace WM_StoreLoad
{
extern QString const WebMessagesConfigFile;
extern QString const WebMessageSubFolder;
extern QString const WebMessageInfoFile;
extern QString const WebMessageExt;
extern QString const WebMessageImageExt;
extern QString const WebMessageBaseName;
extern QString const WebMessageBaseImage;
} // namespace WM_StoreLoad

struct WM_Context
{
    int id = 0;
    QString sdesc;
    QString reqArg;
    // The context's default message, looked up in the web-message resource folders.
    QString fileName;
};

class WM_Config
{
public:
    WM_Config() = default;
    // Never fails as a whole: a missing or damaged file leaves the defaults (null texts, refresh rate 0, no
    // contexts) and prints a diagnostic.
    explicit WM_Config(QString const& path);
    virtual ~WM_Config();
    WM_Config(WM_Config const&) = default;
    WM_Config& operator=(WM_Config const&) = default;

    // Reads a configuration document already in memory, as the constructor does with a file's bytes.
    void ReadDocument(QByteArray const& bytes);

    QString const& host() const { return m_host; }
    QString const& urlPath() const { return m_urlPath; }
    QString const& argFormat() const { return m_argFormat; }
    int refreshRate() const { return m_refreshRate; }
    QList<WM_Context> const& contexts() const { return m_contexts; }

    // False, leaving the list as it is, when a context with the same id is present.
    bool addContext(WM_Context const& context);
    bool removeContext(int id);

    // The largest configuration file read; a larger one counts as broken.
    static constexpr qint64 kMaxFileBytes = 256 * 1024;

private:
    QString m_host;
    QString m_urlPath;
    QString m_argFormat;
    int m_refreshRate = 0;
    QList<WM_Context> m_contexts;
};
