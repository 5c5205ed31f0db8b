#include "WM_MessageProvider.h"

#include "WM_AppContext.h"
#include "WM_Diagnostics.h"
#include "WM_XmlReading.h"
#include "WebMessageLogging.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTextStream>

#include <algorithm>

WM_MessageProvider* WM_MessageProvider::_instance = nullptr;
WM_Config* WM_MessageProvider::_config = nullptr;
WM_AppContext const* WM_MessageProvider::_appContext = nullptr;

namespace
{
void PrintLine(QString const& text)
{
    qCDebug(lcWebMessage).noquote() << text;
}

// A cached file named in the info file: only a plain name, or a path whose folder is the cache folder itself,
// is read, and always from the cache folder. Anything else is refused (empty).
QString CachedFilePath(QDir const& cache, QString const& written)
{
    if (written.isEmpty())
        return {};
    QFileInfo const info(written);
    QString const name = info.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    bool const plain = written == name;
    bool const inCache =
        info.isAbsolute() && QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(cache.absolutePath());
    if (!plain && !inCache)
        return {};
    return cache.absoluteFilePath(name);
}

QPixmap LoadBoundedPixmap(QString const& path)
{
    QByteArray bytes;
    QPixmap pixmap;
    if (!path.isEmpty() && QFileInfo(path).isFile() &&
        WM_ReadSmallFile(path, WM_MessageLoader::kMaxImageBytes, bytes))
        pixmap.loadFromData(bytes);
    return pixmap;
}
} // namespace

WM_MessageProvider::WM_MessageProvider() : _loader(new WM_MessageLoader(this))
{
    connect(_loader, &WM_MessageLoader::messageReady, this, &WM_MessageProvider::onMessageDataReady);
    connect(_loader, &WM_MessageLoader::imageReady, this, &WM_MessageProvider::onMessageImageReady);
    connect(_loader, &WM_MessageLoader::error, this, &WM_MessageProvider::onError);
}

WM_MessageProvider::~WM_MessageProvider()
{
    QMutexLocker loaded(&_loadedMutex);
    QMutexLocker pending(&_pendingMutex);
    clearLoadedMessages();
    closeServerConnection();
}

WM_MessageProvider* WM_MessageProvider::instance()
{
    if (!_instance)
        _instance = new WM_MessageProvider;
    return _instance;
}

void WM_MessageProvider::init(WM_AppContext const* appContext, bool update)
{
    _appContext = appContext;
    WM_ASSERT(appContext);
    if (appContext)
        instance()->loadSavedMessages();
    if (update)
        instance()->updateRegistredMessage();
}

void WM_MessageProvider::close()
{
    instance()->storeSavedMessages();
    delete _instance;
    _instance = nullptr;
    delete _config;
    _config = nullptr;
    _appContext = nullptr;
}

WM_Config const* WM_MessageProvider::config()
{
    if (!_config)
    {
        _config = new WM_Config(getResourceFilePath(WM_StoreLoad::WebMessagesConfigFile));
        bool removed = true;
        while (removed)
        {
            removed = false;
            for (WM_Context const& context : _config->contexts())
                if (getResourceFilePath(context.fileName).isEmpty())
                {
                    _config->removeContext(context.id);
                    removed = true;
                    break;
                }
        }
    }
    return _config;
}

WM_AppContext const* WM_MessageProvider::appContext()
{
    WM_ASSERT(_appContext);
    return _appContext;
}

bool WM_MessageProvider::isSupportedContext(int id)
{
    for (WM_Context const& context : config()->contexts())
        if (context.id == id)
            return true;
    return false;
}

QString WM_MessageProvider::getResourceFilePath(QString const& name)
{
    if (!_appContext || name.isEmpty())
        return {};
    // A name from a resource file is one file of the folders, never a path leading elsewhere.
    if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    QString const folder = _appContext->getWMResourcesFolder();
    QDir const sub(folder + QDir::separator() + _appContext->getWMResourcesSubFolder());
    if (sub.exists() && QFileInfo(sub.filePath(name)).isFile())
        return sub.absoluteFilePath(name);
    QDir const base(folder);
    WM_ASSERT(base.exists());
    if (QFileInfo(base.filePath(name)).isFile())
        return base.absoluteFilePath(name);
    return {};
}

QString WM_MessageProvider::cacheFolderPath()
{
    if (!_appContext)
        return {};
    return QDir(_appContext->getPersistentPrefFolder()).absoluteFilePath(WM_StoreLoad::WebMessageSubFolder);
}

bool WM_MessageProvider::getCurrentMessage(int context, WM_WebMessage& out)
{
    QMutexLocker lock(&_loadedMutex);
    std::vector<std::unique_ptr<WM_WebMessage>>& list = _loadedMessages[context];
    WM_WebMessage const* chosen = nullptr;
    for (std::unique_ptr<WM_WebMessage> const& message : list)
        if (message && (!chosen || message->info().uniqueID() > chosen->info().uniqueID()))
            chosen = message.get();
    if (chosen)
    {
        out = *chosen;
        return true;
    }
    if (!WM_ASSERT(_appContext))
        return false;
    out = loadDefaultMessage(context);
    return true;
}

WM_WebMessage WM_MessageProvider::loadDefaultMessage(int context) const
{
    for (WM_Context const& known : config()->contexts())
    {
        if (known.id != context)
            continue;
        QString const path = getResourceFilePath(known.fileName);
        WM_ASSERT(!path.isEmpty() && QFileInfo::exists(path));
        QByteArray bytes;
        if (path.isEmpty() || !WM_ReadSmallFile(path, WM_MessageLoader::kMaxDocumentBytes, bytes))
        {
            WM_ASSERT_MSG(false, QStringLiteral("Invalid default file for context %1").arg(context));
            return {};
        }
        WM_WebMessageData const data(bytes);
        WM_ASSERT(data.isValid());
        QPixmap const picture = LoadBoundedPixmap(getResourceFilePath(data.imageUrl()));
        WM_ASSERT(!picture.isNull());
        WM_WebMessage message;
        message.info() = data;
        message.image() = picture;
        return message;
    }
    WM_ASSERT_MSG(false,
                  QStringLiteral("The context %1 is not known by web message controler, see the config file")
                      .arg(context));
    return {};
}

void WM_MessageProvider::updateRegistredMessage()
{
    QDateTime const now = QDateTime::currentDateTime();
    {
        QMutexLocker lock(&_pendingMutex);
        if (_lastUpdate.isValid() && !_lastUpdate.isNull() &&
            now < _lastUpdate.addSecs(static_cast<qint64>(config()->refreshRate()) * 3600))
            return;
    }
    QMutexLocker lock(&_pendingMutex);
    _lastUpdate = now;
    for (WM_Context const& context : config()->contexts())
    {
        auto message = std::make_unique<WM_WebMessage>();
        int const id = _loader->DoMessageDataRequest(context.reqArg, &message->info());
        if (id == 0)
            continue;
        WM_ASSERT(_pendingMessage.find(id) == _pendingMessage.end());
        _pendingMessage[id] = {context.id, std::move(message)};
    }
}

void WM_MessageProvider::onMessageDataReady(int id)
{
    if (_connectionClosed)
        return;
    QMutexLocker loaded(&_loadedMutex);
    QMutexLocker pending(&_pendingMutex);
    auto const found = _pendingMessage.find(id);
    if (found == _pendingMessage.end())
        return;
    int const context = found->second.first;
    std::unique_ptr<WM_WebMessage> message = std::move(found->second.second);
    _pendingMessage.erase(found);
    WM_WebMessageData const& data = message->info();
    if (!data.isValid() || data.isOutOfDate())
    {
        PrintLine(data.isEmpty() ? QStringLiteral("WEB MESSAGE ON SERVER IS EMPTY...")
                                 : QStringLiteral("WEB MESSAGE ON SERVER IS INVALID OR OUT OF DATE..."));
        return;
    }
    for (std::unique_ptr<WM_WebMessage> const& present : _loadedMessages[context])
        if (present && present->info().uniqueID() == data.uniqueID())
            return;
    WM_WebMessage* const target = message.get();
    int const imageId = _loader->DoMessageImageRequest(QUrl(data.imageUrl()), &target->image());
    if (imageId == 0)
        return;
    WM_ASSERT(_pendingMessage.find(imageId) == _pendingMessage.end());
    _pendingMessage[imageId] = {context, std::move(message)};
}

void WM_MessageProvider::onMessageImageReady(int id)
{
    if (_connectionClosed)
        return;
    QMutexLocker loaded(&_loadedMutex);
    QMutexLocker listeners(&_listenersMutex);
    QMutexLocker pending(&_pendingMutex);
    auto const found = _pendingMessage.find(id);
    if (found == _pendingMessage.end())
        return;
    int const context = found->second.first;
    std::unique_ptr<WM_WebMessage> message = std::move(found->second.second);
    _pendingMessage.erase(found);
    if (!message->info().isValid() || message->info().isOutOfDate())
        return;
    if (message->image().isNull())
    {
        PrintLine(QStringLiteral("Invalid image downloaded from the server"));
        return;
    }
    WM_WebMessage* const arrived = message.get();
    _loadedMessages[context].push_back(std::move(message));
    // A copy of the list: a listener may unregister itself while it is told.
    std::vector<WM_MsgListener*> const told = _listeners[context];
    for (WM_MsgListener* const listener : told)
        listener->OnMessageReady(arrived);
}

void WM_MessageProvider::onError(WM_Error err)
{
    QMutexLocker lock(&_pendingMutex);
    _pendingMessage.erase(err.relatedRequest());
    PrintLine(err.userFriendlyMessage());
    PrintLine(QStringLiteral("Closing all comminication with the server......"));
    _connectionClosed = true;
    closeServerConnection();
}

void WM_MessageProvider::closeServerConnection()
{
    QMutexLocker lock(&_pendingMutex);
    _loader->disconnect(this);
    _loader->SetClosing();
    _pendingMessage.clear();
}

void WM_MessageProvider::registerListener(int context, WM_MsgListener* listener)
{
    QMutexLocker lock(&_listenersMutex);
    std::vector<WM_MsgListener*>& list = _listeners[context];
    if (listener && std::find(list.begin(), list.end(), listener) == list.end())
        list.push_back(listener);
}

void WM_MessageProvider::unregisterListener(WM_MsgListener* listener)
{
    QMutexLocker lock(&_listenersMutex);
    for (auto& [context, list] : _listeners)
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void WM_MessageProvider::clearLoadedMessages()
{
    QMutexLocker lock(&_loadedMutex);
    _loadedMessages.clear();
}

void WM_MessageProvider::cleanupLoadedMessages()
{
    QMutexLocker lock(&_loadedMutex);
    for (auto& [context, list] : _loadedMessages)
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](std::unique_ptr<WM_WebMessage> const& message) {
                                      return !message || !message->info().isValid() ||
                                             message->info().isOutOfDate();
                                  }),
                   list.end());
}

QDateTime WM_MessageProvider::lastUpdate() const
{
    QMutexLocker lock(&_pendingMutex);
    return _lastUpdate;
}

bool WM_MessageProvider::hasPendingDownloads() const
{
    // Requests queued before the connection closed still run (their ends are dropped), so they count.
    return _loader->HasPendingRequests();
}

void WM_MessageProvider::loadSavedMessages()
{
    QMutexLocker lock(&_loadedMutex);
    clearLoadedMessages();
    if (!WM_ASSERT(_appContext))
        return;
    QDir const cache(cacheFolderPath());
    if (!cache.exists())
        return;
    QByteArray bytes;
    if (!WM_ReadSmallFile(cache.filePath(WM_StoreLoad::WebMessageInfoFile), kMaxInfoFileBytes, bytes))
        return;
    QDomDocument document;
    if (!WM_ASSERT(WM_ParseXml(bytes, document)))
        return;
    QDomElement const root = document.documentElement();
    {
        QMutexLocker pending(&_pendingMutex);
        _lastUpdate = QDateTime::fromString(root.attribute(WM_XML_tags::lastUpdate), Qt::ISODate);
    }
    QDomNodeList const messages = root.elementsByTagName(WM_XML_tags::message);
    for (int i = 0; i < messages.count(); ++i)
    {
        QDomElement const element = messages.at(i).toElement();
        bool converted = false;
        int const context = element.attribute(WM_XML_tags::context).toInt(&converted, 10);
        if (!WM_ASSERT(converted))
            continue;
        QString const file = CachedFilePath(cache, element.attribute(WM_XML_tags::file));
        QString const imageFile = CachedFilePath(cache, element.attribute(WM_XML_tags::imageFile));
        WM_ASSERT(!file.isEmpty() && QFileInfo::exists(file));
        QByteArray stored;
        if (!WM_ASSERT(!file.isEmpty() && QFileInfo(file).isFile() &&
                       WM_ReadSmallFile(file, WM_MessageLoader::kMaxDocumentBytes, stored)))
            continue;
        auto message = std::make_unique<WM_WebMessage>();
        message->info().loadFromXml(stored);
        message->image() = LoadBoundedPixmap(imageFile);
        _loadedMessages[context].push_back(std::move(message));
    }
    cleanupLoadedMessages();
}

void WM_MessageProvider::storeSavedMessages() const
{
    QMutexLocker lock(&_loadedMutex);
    if (!_appContext)
        return;
    QString const path = cacheFolderPath();
    QDir cache(path);
    if (cache.exists())
    {
        for (QString const& entry : cache.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (!QFile::remove(cache.filePath(entry)))
                PrintLine(QStringLiteral("Cannot remove file %1").arg(entry));
    }
    else
    {
        WM_ASSERT(QDir().mkpath(path));
        // Only the user reads what the server sent.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!cache.exists())
            return;
    }
    if (_loadedMessages.empty())
        return;

    QDomDocument document(QStringLiteral("WebMessages"));
    QDomElement root = document.createElement(QStringLiteral("Messages"));
    {
        QMutexLocker pending(&_pendingMutex);
        root.setAttribute(WM_XML_tags::lastUpdate,
                          _lastUpdate.isValid() ? _lastUpdate.toString(Qt::ISODate) : QString());
    }
    document.appendChild(root);
    int n = 0;
    for (auto const& [context, list] : _loadedMessages)
        for (std::unique_ptr<WM_WebMessage> const& message : list)
        {
            if (!message)
                continue;
            QString const documentPath = cache.absoluteFilePath(
                WM_StoreLoad::WebMessageBaseName.arg(n) + QLatin1Char('.') + WM_StoreLoad::WebMessageExt);
            QString const imagePath =
                cache.absoluteFilePath(WM_StoreLoad::WebMessageBaseImage.arg(n) + QLatin1Char('.') +
                                       WM_StoreLoad::WebMessageImageExt);
            QByteArray bytes;
            message->info().storeToXml(bytes);
            QFile out(documentPath);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(bytes);
            out.close();
            if (!WM_ASSERT(message->image().save(imagePath, "PNG")))
                continue;
            QDomElement element = document.createElement(WM_XML_tags::message);
            element.setAttribute(WM_XML_tags::context, context);
            element.setAttribute(WM_XML_tags::file, documentPath);
            element.setAttribute(WM_XML_tags::imageFile, imagePath);
            root.appendChild(element);
            ++n;
        }
    QFile info(cache.filePath(WM_StoreLoad::WebMessageInfoFile));
    if (!info.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream stream(&info);
    document.save(stream, 2);
}
