#pragma once
// A scratch web-message world for the loader and provider tests: an application context whose resource and
// per-user folders are temporary folders, a configuration pointing at the test's HTTPS server, and default
// messages and pictures for contexts 1 and 2.
#include "HttpsTestServer.h"
#include "WM_AppContext.h"

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

namespace WebMessageWorld
{

class TestContext : public WM_AppContext
{
public:
    explicit TestContext(QTemporaryDir const& root) : m_root(root.path()) {}
    QString getWebAppID() const override { return QStringLiteral("14133"); }
    QString getAppVersion() const override { return QStringLiteral("6.0"); }
    QString getAppBuildNumber() const override { return QStringLiteral("15191"); }
    QString getLanguage() const override { return QStringLiteral("en"); }
    QString getWMResourcesFolder() const override { return m_root + QStringLiteral("/resources"); }
    QString getWMResourcesSubFolder() const override { return QStringLiteral("zvs-en"); }
    QString getPersistentPrefFolder() const override { return m_root + QStringLiteral("/user"); }
    bool openWebSite(QString const& url) const override
    {
        m_opened << url;
        return true;
    }
    QString getMessageServerHost() const override { return m_server; }
    mutable QStringList m_opened;
    // The server the application's settings name; empty for the configuration's.
    QString m_server;

private:
    QString m_root;
};

// A message document with one rectangle over the whole picture.
QByteArray MessageDocument(int id, QString const& source, QByteArray const& expiration = "");
// A picture of one colour, as PNG bytes.
QByteArray PngBytes(QColor const& colour, QSize const& size = QSize(40, 30));
void WriteFile(QString const& path, QByteArray const& bytes);

class World
{
public:
    // Resources for contexts 1 and 2, a server host, and a refresh period in hours.
    explicit World(QString const& host, QByteArray const& refreshRate = "24");
    ~World();
    TestContext& Context() { return m_context; }
    QString ResourcesFolder() const { return m_context.getWMResourcesFolder(); }
    QString CacheFolder() const { return m_context.getPersistentPrefFolder() + QStringLiteral("/wmessage"); }
    // The request target the server sees for a context's reqArg.
    static QString Target(QString const& reqArg);

private:
    QTemporaryDir m_root;
    TestContext m_context;
};

} // namespace WebMessageWorld
