#pragma once
// The web-message service's network work: asks the message server named in the configuration for the message
// of one context, downloads the picture of a message, and reports each finished request by signal.
//
// Requests go over HTTPS with the system's certificate checks, to the configured host only (its port when the
// configuration names one, 443 otherwise), one at a time in the order they were issued; pictures only from
// https addresses. Replies are bounded: a document above kMaxDocumentBytes or a picture above kMaxImageBytes
// is abandoned as an invalid response. Redirects are not followed.
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <deque>
#include <map>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QPixmap;
class WM_AppContext;
class WM_Config;
class WM_WebMessageData;

class WM_Error
{
public:
    enum Type
    {
        NoError = 0,
        UnknownError = 1,
        HostNotFound = 2,
        ConnectionRefused = 3,
        UnexpectedClose = 4,
        InvalidResponse = 5,
        WrongContentLength = 6,
        Aborted = 7,
        CorruptedFile = 8
    };

    WM_Error() = default;
    WM_Error(Type type, int relatedRequest);
    // From the HTTP client's error numbering: 2 to 7 keep their meaning, 0 is no error, anything else
    // unknown.
    WM_Error(int clientError, int relatedRequest);
    virtual ~WM_Error();
    WM_Error(WM_Error const&) = default;
    WM_Error& operator=(WM_Error const&) = default;

    Type type() const { return m_type; }
    int relatedRequest() const { return m_relatedRequest; }
    static QString toString(Type type);
    QString userFriendlyMessage() const;

private:
    Type m_type = NoError;
    int m_relatedRequest = 0;
};

Q_DECLARE_METATYPE(WM_Error)

class WM_MessageLoader : public QObject
{
    Q_OBJECT
public:
    // The configuration and the application context are the provider's, read when a request is made.
    explicit WM_MessageLoader(QObject* parent = nullptr);
    ~WM_MessageLoader() override;

    // The request id, or 0 when nothing was issued.
    int DoMessageDataRequest(QString const& reqArg, WM_WebMessageData* to);
    int DoMessageImageRequest(QUrl const& url, QPixmap* to);

    // From now on every finishing request is dropped.
    void SetClosing() { _closing = true; }
    bool IsClosing() const { return _closing; }
    bool HasPendingRequests() const { return !_pendingRequests.empty(); }

    // The request path of a context: the configuration's path and argument template with the tokens replaced.
    static QString BuildRequestPath(WM_Config const& config, WM_AppContext const& appContext,
                                    QString const& reqArg);
    // The address asked for that path; invalid when the path would leave the configured host.
    static QUrl BuildRequestUrl(QString const& host, QString const& path);

    static constexpr qint64 kMaxDocumentBytes = 256 * 1024;
    static constexpr qint64 kMaxImageBytes = 4 * 1024 * 1024;
    static constexpr int kTransferTimeoutMs = 30000;

signals:
    void requestReady(int id);
    void messageReady(int id);
    void imageReady(int id);
    void error(WM_Error error);

private slots:
    void onRequestFinished(int id, bool error);

private:
    struct PendingRequest
    {
        std::unique_ptr<QByteArray> bufferPtr;
        bool bIsMessage = true;
        WM_WebMessageData* webMessagePtr = nullptr;
        QPixmap* imagePtr = nullptr;
    };
    struct Queued
    {
        int id = 0;
        QUrl url;
        qint64 limit = 0;
    };

    int Issue(QUrl const& url, qint64 limit, PendingRequest entry);
    void StartNext();
    void OnReplyData();
    void OnReplyFinished();
    WM_Error ReceiveMessage(int id);
    WM_Error ReceiveImage(int id);

    QNetworkAccessManager* _client;
    bool _closing = false;
    std::map<int, PendingRequest> _pendingRequests;
    std::deque<Queued> m_queue;
    QPointer<QNetworkReply> m_active;
    int m_activeId = 0;
    qint64 m_activeLimit = 0;
    bool m_activeTooLarge = false;
    QByteArray m_activeBody;
    int m_clientError = 0;
    int m_nextId = 1;
};
