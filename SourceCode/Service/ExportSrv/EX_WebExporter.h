#pragma once
// The common part of the uploaders that send an exported movie to a video-sharing site: the network access,
// the movie file, the login token, the upload body, the login dialog with the movie's title and description,
// the upload progress window, and the messages of network errors.
//
// An uploader is created after the movie is written and lives on, driven by its dialogs and by finished
// replies on the GUI thread's event loop, until its owner deletes it. Every request goes over HTTPS with the
// system's certificate checks: a certificate that does not verify fails the request and nothing is sent.
#include <QAuthenticator>
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>

class GUT_ProgressWnd;
class QFile;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkRequest;
class QTextEdit;
class QUrl;
class QWidget;

class EX_WebExporter : public QObject
{
    Q_OBJECT
public:
    EX_WebExporter();
    ~EX_WebExporter() override;
    EX_WebExporter(EX_WebExporter const&) = delete;
    EX_WebExporter& operator=(EX_WebExporter const&) = delete;

    // Runs the login dialog until the user gives valid information (then starts the site's exchange) or
    // gives up (then nothing happens).
    void StartUpload();
    // The whole movie file, or nothing when it cannot be read.
    QByteArray GetFileBytes();

    // False once a network error happened, until a reply with a body came back.
    bool Succeeded() const { return m_success; }

    // The message a network error shows; empty for the codes that show none.
    static QString NetworkErrorMessage(QNetworkReply::NetworkError code);

    // Opens a site's page in the user's browser. Tests put their own opener in place; an empty one
    // restores the desktop's.
    using PageOpener = std::function<bool(QUrl const&)>;
    static void SetPageOpener(PageOpener opener);
    static bool OpenPage(QUrl const& url);

    // The boundary of the multipart upload bodies.
    static constexpr char const* Boundary = "99a3299";

    // True when the text holds a control character (below U+0020, U+007F to U+009F, or a line or paragraph
    // separator). A request's header or a form field's text ends at a line break, and whatever follows one
    // would be sent as a header or a part of its own: such a text never goes into a request.
    static bool HasControlCharacter(QString const& text);
    // The same, line breaks and tabs allowed: for the multi-line texts the user types.
    static bool HasControlCharacterBesidesLineBreaks(QString const& text);
    // The text with its control characters written out ("\n", "\r", "\t", "\x01"), to show it in a
    // message.
    static QString Visible(QString const& text);

protected slots:
    virtual void OnReplyFinished(QNetworkReply* reply) = 0;
    virtual void OnUploadProgress(qint64 sent, qint64 total);
    virtual void OnDownloadProgress(qint64 received, qint64 total);
    void OnError(QNetworkReply::NetworkError code);
    void OnSslErrors(QNetworkReply* reply, QList<QSslError> const& errors);
    void OnAuthRequired(QNetworkReply* reply, QAuthenticator* authenticator);

protected:
    virtual QWidget* GetLoginDialog() = 0;
    virtual void Authenticate() = 0;
    virtual void UploadVideo() = 0;
    virtual QByteArray BuildHeader() = 0;
    virtual QByteArray BuildFooter() = 0;
    virtual bool ValidateInfo() = 0;
    virtual void InitializeWizard();

    // What the subclass constructors share: the movie file object (not opened) and a manager with the
    // exporter's three connections.
    void CreateMovieFile(QString const& fullPath);
    void CreateNetworkAccessManager();
    // An HTTPS request to a configured host ("name" or "name:port"). An empty host gives an address that
    // cannot be reached, which fails as an unknown host.
    static QNetworkRequest MakeRequest(QString const& host, QString const& path,
                                       QUrlQuery const& query = QUrlQuery());
    static QUrl MakeUrl(QString const& host, QString const& path, QUrlQuery const& query = QUrlQuery());
    // Loads a form of the resource folder as a window of the uploader's dialogs; null when it is missing.
    static QWidget* LoadForm(QString const& name);
    // Runs a reply handler so that nothing it throws leaves the event loop's call.
    void Guarded(std::function<void()> const& handler);
    QString MovieFileName() const;
    // False, with the message naming the file, when the movie's name cannot go into the upload's header or
    // form; nothing is then sent.
    bool MovieNameIsSendable() const;

    bool m_success = true;
    QNetworkAccessManager* m_manager = nullptr; // child of the exporter
    QPointer<QNetworkReply> m_currentReply;
    std::unique_ptr<QFile> m_movieFile;
    QByteArray m_token;
    std::unique_ptr<QByteArray> m_uploadBody;
    QPointer<QLineEdit> m_titleField;
    QPointer<QTextEdit> m_descriptionField;
    std::unique_ptr<QWidget> m_loginDialog;
    std::unique_ptr<GUT_ProgressWnd> m_uploadProgress;
};
