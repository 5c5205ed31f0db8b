// Feeds arbitrary bytes to the provider as the web-message cache info file "wmessagesinfo.xml" of a scratch
// per-user folder, then asks for the current messages and writes the cache back. A damaged file must cost the
// cached messages, never end in a crash or a hang, nor make the provider read or delete anything outside the
// cache folder.
//
// Links: WebMessage (QtXml, QtNetwork, QtGui). Runs on the offscreen platform.
#include "WM_AppContext.h"
#include "WM_MessageProvider.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
class Context : public WM_AppContext
{
public:
    explicit Context(QString const& root) : m_root(root) {}
    QString getWebAppID() const override { return QStringLiteral("14133"); }
    QString getAppVersion() const override { return QStringLiteral("6.0"); }
    QString getAppBuildNumber() const override { return QStringLiteral("15191"); }
    QString getLanguage() const override { return QStringLiteral("en"); }
    QString getWMResourcesFolder() const override { return m_root + QStringLiteral("/resources"); }
    QString getWMResourcesSubFolder() const override { return QStringLiteral("zvs-en"); }
    QString getPersistentPrefFolder() const override { return m_root + QStringLiteral("/user"); }
    bool openWebSite(QString const&) const override { return false; }

private:
    QString m_root;
};

struct World
{
    World()
    {
        static int argc = 1;
        static char name[] = "WebMessageCacheFuzz";
        static char* argv[] = {name, nullptr};
        if (qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        std::freopen("/dev/null", "w", stdout);
        root = std::make_unique<QTemporaryDir>();
        context = std::make_unique<Context>(root->path());
        QDir().mkpath(context->getWMResourcesFolder());
        QDir().mkpath(context->getPersistentPrefFolder() + QStringLiteral("/wmessage"));
        // A file beside the cache folder that the provider must leave alone.
        QFile witness(root->filePath(QStringLiteral("user/witness")));
        if (witness.open(QIODevice::WriteOnly))
            witness.write("keep");
    }

    std::unique_ptr<QGuiApplication> application;
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<Context> context;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    QString const cache = world.context->getPersistentPrefFolder() + QStringLiteral("/wmessage");
    QDir().mkpath(cache);
    QFile info(cache + QStringLiteral("/wmessagesinfo.xml"));
    if (!info.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    info.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    info.close();
    WM_MessageProvider::init(world.context.get(), false);
    WM_WebMessage message;
    for (int context = -1; context <= 3; ++context)
        WM_MessageProvider::instance()->getCurrentMessage(context, message);
    WM_MessageProvider::close();
    if (!QFile::exists(world.root->filePath(QStringLiteral("user/witness"))))
        std::abort();
    return 0;
}
