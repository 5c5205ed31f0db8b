#include "WM_MessageLoader.h"

#include "WM_AppContext.h"
#include "WM_Config.h"
#include "WM_Diagnostics.h"
#include "WM_MessageProvider.h"
#include "WM_WebMessageData.h"
#include "WebMessageLogging.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>

namespace
{
void PrintLine(QString const& text)
{
    qCDebug(lcWebMessage).noquote() << text;
}

// The HTTP client's error numbering, which WM_Error maps: 0 none, 1 unknown, 2 host not found, 3 refused,
// 4 unexpected close, 5 invalid response, 6 wrong content length, 7 aborted.
int ClientError(QNetworkReply::NetworkError error)
{
    switch (error)
    {
    case QNetworkReply::NoError:
        return 0;
    case QNetworkReply::HostNotFoundError:
        return 2;
    case QNetworkReply::ConnectionRefusedError:
        return 3;
    case QNetworkReply::RemoteHostClosedError:
        return 4;
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return 7;
    default:
        return 1;
    }
}
} // namespace

WM_Error::WM_Error(Type type, int relatedRequest) : m_type(type), m_relatedRequest(relatedRequest) {}

WM_Error::WM_Error(int clientError, int relatedRequest) : m_relatedRequest(relatedRequest)
{
    m_type = clientError >= 0 && clientError <= 7 && clientError != 1 ? static_cast<Type>(clientError)
                                                                      : UnknownError;
}

WM_Error::~WM_Error() = default;

QString WM_Error::toString(Type type)
{
    switch (type)
    {
    case HostNotFound:
        return QStringLiteral("Host not found");
    case ConnectionRefused:
        return QStringLiteral("Connection to server refused");
    case UnexpectedClose:
        return QStringLiteral("Server has close connection unexpectly");
    case InvalidResponse:
        return QStringLiteral("Invalid response from server");
    case WrongContentLength:
        return QStringLiteral("Invalid response length from sereur");
    case Aborted:
        return QStringLiteral("Connection aborted");
    case CorruptedFile:
        return QStringLiteral("Received file corupted");
    default:
        return QStringLiteral("Unknown error");
    }
}

QString WM_Error::userFriendlyMessage() const
{
    if (m_relatedRequest != 0)
        return QStringLiteral("An error occurred while receiving request (id = %1) because of the error: %2")
            .arg(m_relatedRequest)
            .arg(toString(m_type));
    return QStringLiteral("An error occurred : %1").arg(toString(m_type));
}

WM_MessageLoader::WM_MessageLoader(QObject* parent) : QObject(parent), _client(new QNetworkAccessManager)
{
    // A redirect could lead anywhere: the configured host answers itself or not at all.
    _client->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

WM_MessageLoader::~WM_MessageLoader()
{
    disconnect();
    if (m_active)
        m_active->disconnect(this);
    _client->disconnect();
    delete _client;
    _pendingRequests.clear();
}

QString WM_MessageLoader::BuildRequestPath(WM_Config const& config, WM_AppContext const& appContext,
                                           QString const& reqArg)
{
    QString path = config.urlPath() + config.argFormat();
    path.replace(WM_XML_tags::appIDToken, appContext.getWebAppID());
    path.replace(WM_XML_tags::appVersionToken, appContext.getAppVersion().remove(QLatin1Char('.')));
    path.replace(WM_XML_tags::appBuildNumberToken, appContext.getAppBuildNumber());
    path.replace(WM_XML_tags::msgContextToken, reqArg);
    path.replace(WM_XML_tags::languageToken, appContext.getLanguage());
    return path;
}

QUrl WM_MessageLoader::BuildRequestUrl(QString const& host, QString const& path)
{
    QUrl server;
    server.setScheme(QStringLiteral("https"));
    server.setAuthority(host, QUrl::StrictMode);
    if (!server.isValid() || server.host().isEmpty() || !server.userInfo().isEmpty() ||
        !server.path().isEmpty())
        return {};
    QUrl const url(QStringLiteral("https://") + host + path, QUrl::TolerantMode);
    // Whatever the template and the values put into it say, the request goes to the configured server.
    if (!url.isValid() || url.host() != server.host() || url.port() != server.port() ||
        !url.userInfo().isEmpty())
        return {};
    return url;
}

int WM_MessageLoader::DoMessageDataRequest(QString const& reqArg, WM_WebMessageData* to)
{
    WM_AppContext const* const appContext = WM_MessageProvider::appContext();
    if (!WM_ASSERT(appContext && to))
        return 0;
    WM_Config const& config = *WM_MessageProvider::config();
    QString const path = BuildRequestPath(config, *appContext, reqArg);
    QString const configured = appContext->getMessageServerHost();
    QUrl const url = BuildRequestUrl(configured.isEmpty() ? config.host() : configured, path);
    PendingRequest entry;
    entry.bIsMessage = true;
    entry.webMessagePtr = to;
    int const id = Issue(url, kMaxDocumentBytes, std::move(entry));
    PrintLine(QStringLiteral("NEW DATA REQUEST(id=%1) : %2").arg(id).arg(path));
    return id;
}

int WM_MessageLoader::DoMessageImageRequest(QUrl const& url, QPixmap* to)
{
    WM_ASSERT(url.isValid() && to);
    if (!to)
        return 0;
    WM_ASSERT(!url.host().isEmpty());
    // Only the path is asked for; pictures come over HTTPS only, from the port their address names.
    QUrl request;
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
        url.userInfo().isEmpty())
    {
        request = url;
        request.setQuery(QString());
        request.setFragment(QString());
    }
    PendingRequest entry;
    entry.bIsMessage = false;
    entry.imagePtr = to;
    int const id = Issue(request, kMaxImageBytes, std::move(entry));
    PrintLine(QStringLiteral("NEW IMAGE REQUEST(id=%1) : %2").arg(id).arg(url.path()));
    return id;
}

int WM_MessageLoader::Issue(QUrl const& url, qint64 limit, PendingRequest entry)
{
    int const id = m_nextId++;
    WM_ASSERT(_pendingRequests.find(id) == _pendingRequests.end());
    entry.bufferPtr = std::make_unique<QByteArray>();
    _pendingRequests[id] = std::move(entry);
    m_queue.push_back({id, url, limit});
    // Started from the event loop, so that the caller records the id before anything can finish.
    QMetaObject::invokeMethod(this, &WM_MessageLoader::StartNext, Qt::QueuedConnection);
    return id;
}

void WM_MessageLoader::StartNext()
{
    while (!m_active && !m_queue.empty())
    {
        Queued const next = m_queue.front();
        m_queue.pop_front();
        m_activeId = next.id;
        m_activeLimit = next.limit;
        m_activeTooLarge = false;
        m_activeBody.clear();
        if (!next.url.isValid())
        {
            // An address the rules refuse is never asked; it ends as an invalid response in its turn.
            m_clientError = 5;
            onRequestFinished(next.id, true);
            continue;
        }
        QNetworkRequest request(next.url);
        request.setTransferTimeout(kTransferTimeoutMs);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        m_active = _client->get(request);
        connect(m_active, &QNetworkReply::readyRead, this, &WM_MessageLoader::OnReplyData);
        connect(m_active, &QNetworkReply::finished, this, &WM_MessageLoader::OnReplyFinished);
    }
}

void WM_MessageLoader::OnReplyData()
{
    QNetworkReply* const reply = m_active;
    if (!reply || m_activeTooLarge)
        return;
    qint64 const announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    QByteArray const chunk = reply->read(m_activeLimit + 1 - m_activeBody.size());
    m_activeBody.append(chunk);
    if (announced > m_activeLimit || m_activeBody.size() > m_activeLimit || reply->bytesAvailable() > 0)
    {
        m_activeTooLarge = true;
        m_activeBody.clear();
        reply->abort();
    }
}

void WM_MessageLoader::OnReplyFinished()
{
    QNetworkReply* const reply = m_active;
    if (!reply)
        return;
    if (!m_activeTooLarge)
        OnReplyData();
    // A server that answered is read whatever its status; a transfer that broke off is a failure.
    bool const answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    QNetworkReply::NetworkError const networkError = reply->error();
    bool failed = true;
    if (m_activeTooLarge)
        m_clientError = 5;
    else if (!answered ||
             (networkError != QNetworkReply::NoError && networkError < QNetworkReply::ContentAccessDenied))
        m_clientError = networkError == QNetworkReply::NoError ? 1 : ClientError(networkError);
    else
    {
        m_clientError = 0;
        failed = false;
    }
    int const id = m_activeId;
    auto const found = _pendingRequests.find(id);
    if (!failed && found != _pendingRequests.end() && found->second.bufferPtr)
        *found->second.bufferPtr = m_activeBody;
    m_activeBody.clear();
    m_active = nullptr;
    reply->disconnect(this);
    reply->deleteLater();

    QPointer<WM_MessageLoader> const self(this);
    onRequestFinished(id, failed);
    if (self)
        StartNext();
}

void WM_MessageLoader::onRequestFinished(int id, bool failed)
{
    auto const found = _pendingRequests.find(id);
    if (_closing)
    {
        WM_ASSERT(found != _pendingRequests.end());
        if (found != _pendingRequests.end())
            _pendingRequests.erase(found);
        return;
    }
    if (failed)
    {
        WM_Error const err(m_clientError, id);
        WM_ASSERT(found != _pendingRequests.end());
        if (found != _pendingRequests.end())
            _pendingRequests.erase(found);
        emit error(err);
        return;
    }
    if (found == _pendingRequests.end())
        return;
    WM_Error const result = found->second.bIsMessage ? ReceiveMessage(id) : ReceiveImage(id);
    if (result.type() == WM_Error::NoError)
        PrintLine(QStringLiteral("REQUEST RECEIVED SUCCESSFULY (ID=%1)").arg(id));
    else
        emit error(result);
}

WM_Error WM_MessageLoader::ReceiveMessage(int id)
{
    auto const found = _pendingRequests.find(id);
    if (!found->second.bufferPtr)
    {
        _pendingRequests.erase(found);
        return WM_Error(WM_Error::UnknownError, id);
    }
    WM_WebMessageData* const target = found->second.webMessagePtr;
    QByteArray const bytes = *found->second.bufferPtr;
    _pendingRequests.erase(found);
    if (!target->loadFromXml(bytes))
        return WM_Error(WM_Error::InvalidResponse, id);
    if (target->isEmpty())
        return WM_Error(WM_Error::NoError, id);
    if (!WM_ASSERT(target->isValid()))
        return WM_Error(WM_Error::InvalidResponse, id);
    emit requestReady(id);
    emit messageReady(id);
    return WM_Error(WM_Error::NoError, id);
}

WM_Error WM_MessageLoader::ReceiveImage(int id)
{
    auto const found = _pendingRequests.find(id);
    if (!found->second.bufferPtr)
    {
        _pendingRequests.erase(found);
        return WM_Error(WM_Error::UnknownError, id);
    }
    QPixmap* const target = found->second.imagePtr;
    bool const loaded = target->loadFromData(*found->second.bufferPtr);
    _pendingRequests.erase(found);
    if (!WM_ASSERT(loaded && !target->isNull()))
        return WM_Error(WM_Error::InvalidResponse, id);
    emit requestReady(id);
    emit imageReady(id);
    return WM_Error(WM_Error::NoError, id);
}
