#include "EX_WebExporter.h"

#include "GUT_ProgressWnd.h"
#include "RM_CoreResource.h"
#include "UI_WidgetFactory.h"
#include "UT_MessageHandler.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTextEdit>
#include <QUrl>

#include <algorithm>
#include <exception>

namespace
{
EX_WebExporter::PageOpener& PageOpenerSlot()
{
    static EX_WebExporter::PageOpener opener;
    return opener;
}
} // namespace

EX_WebExporter::EX_WebExporter() = default;

EX_WebExporter::~EX_WebExporter()
{
    // The manager goes first, and with it every reply still in flight, so that no reply outlives the body it
    // is sending.
    delete m_manager;
    m_manager = nullptr;
}

void EX_WebExporter::CreateMovieFile(QString const& fullPath)
{
    m_movieFile = std::make_unique<QFile>(fullPath);
}

void EX_WebExporter::CreateNetworkAccessManager()
{
    m_manager = new QNetworkAccessManager(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &EX_WebExporter::OnReplyFinished);
    connect(m_manager, &QNetworkAccessManager::sslErrors, this, &EX_WebExporter::OnSslErrors);
    connect(m_manager, &QNetworkAccessManager::authenticationRequired, this, &EX_WebExporter::OnAuthRequired);
}

QUrl EX_WebExporter::MakeUrl(QString const& host, QString const& path, QUrlQuery const& query)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    qsizetype const colon = host.indexOf(u':');
    if (colon >= 0)
    {
        url.setHost(host.left(colon));
        url.setPort(host.mid(colon + 1).toInt());
    }
    else
    {
        // A name that no resolver answers: the request fails as an unknown host instead of going anywhere.
        url.setHost(host.isEmpty() ? QStringLiteral("unconfigured.invalid") : host);
    }
    url.setPath(path);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

QNetworkRequest EX_WebExporter::MakeRequest(QString const& host, QString const& path, QUrlQuery const& query)
{
    QNetworkRequest request(MakeUrl(host, path, query));
    // Only https addresses are ever asked for, and a redirect may not leave https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

QWidget* EX_WebExporter::LoadForm(QString const& name)
{
    UT_String const path = RM_CoreResource::RM_GetResourcePath(UT_String(name));
    if (path.empty())
        return nullptr;
    QFile file(path.ToQString());
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    UI_WidgetFactory factory;
    QWidget* const form = factory.load(&file, nullptr);
    if (!form)
        return nullptr;
    form->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::CustomizeWindowHint);
    if (auto* const dialog = qobject_cast<QDialog*>(form))
    {
        for (QDialogButtonBox* const buttons : form->findChildren<QDialogButtonBox*>())
        {
            connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept, Qt::UniqueConnection);
            connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject, Qt::UniqueConnection);
        }
    }
    return form;
}

void EX_WebExporter::StartUpload()
{
    if (!m_loginDialog)
    {
        m_loginDialog.reset(GetLoginDialog());
        if (!m_loginDialog)
            return;
    }
    auto* const dialog = qobject_cast<QDialog*>(m_loginDialog.get());
    if (!dialog)
        return;
    for (;;)
    {
        if (dialog->exec() != QDialog::Accepted)
            return;
        if (ValidateInfo())
            break;
    }
    InitializeWizard();
    Authenticate();
}

QByteArray EX_WebExporter::GetFileBytes()
{
    if (!m_movieFile)
        return QByteArray();
    if (m_movieFile->isOpen())
        m_movieFile->close();
    if (!m_movieFile->open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = m_movieFile->readAll();
    m_movieFile->close();
    return bytes;
}

QString EX_WebExporter::MovieFileName() const
{
    return m_movieFile ? QFileInfo(m_movieFile->fileName()).fileName() : QString();
}

bool EX_WebExporter::HasControlCharacter(QString const& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c)
                       {
                           char16_t const u = c.unicode();
                           return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
                       });
}

bool EX_WebExporter::HasControlCharacterBesidesLineBreaks(QString const& text)
{
    QString rest = text;
    rest.remove(u'\n').remove(u'\r').remove(u'\t');
    return HasControlCharacter(rest);
}

QString EX_WebExporter::Visible(QString const& text)
{
    QString shown;
    for (QChar const c : text)
    {
        if (!HasControlCharacter(QString(c)))
            shown += c;
        else if (c == u'\n')
            shown += QStringLiteral("\\n");
        else if (c == u'\r')
            shown += QStringLiteral("\\r");
        else if (c == u'\t')
            shown += QStringLiteral("\\t");
        else
            shown += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0');
    }
    return shown;
}

bool EX_WebExporter::MovieNameIsSendable() const
{
    QString const name = MovieFileName();
    if (!HasControlCharacter(name))
        return true;
    UT_InfoMessage(UT_String(tr("The movie file \"%1\" cannot be uploaded: its name holds a line break or "
                                "another control character. Rename the file and try again.")
                                 .arg(Visible(name))));
    return false;
}

void EX_WebExporter::InitializeWizard() {}

void EX_WebExporter::OnUploadProgress(qint64 sent, qint64)
{
    if (!m_uploadProgress)
        return;
    if (m_uploadProgress->Cancelled())
    {
        if (m_currentReply)
            m_currentReply->abort();
        return;
    }
    m_uploadProgress->SetPos(static_cast<unsigned>(qBound<qint64>(0, sent, 0xFFFFFFFF)));
}

void EX_WebExporter::OnDownloadProgress(qint64, qint64) {}

QString EX_WebExporter::NetworkErrorMessage(QNetworkReply::NetworkError code)
{
    switch (code)
    {
    case QNetworkReply::NoError:
    case QNetworkReply::ContentOperationNotPermittedError:
        return QString();
    case QNetworkReply::HostNotFoundError:
        return tr("The remote host name was not found (invalid hostname). Check your internet connection and "
                  "try again.\n[E1238]");
    case QNetworkReply::TimeoutError:
        return tr("The connection to the remote server timed out. Check your internet connection and try "
                  "again.\n[E1237]");
    case QNetworkReply::OperationCanceledError:
        return tr("The operation was aborted by the user. Please try again.\n[E1241]");
    case QNetworkReply::SslHandshakeFailedError:
        return tr(
            "The SSL/TLS handshake failed and the encrypted channel could not be established. Check your "
            "internet connection and try again.\n[E1239]");
    case QNetworkReply::ContentNotFoundError:
        return tr("The remote content was not found at the server (similar to HTTP error 404). Check your "
                  "internet connection and try again.\n[E1240]");
    default:
        return tr(
            "An unknown network error has occured. Check your internet connection and try again.\n[E1242]");
    }
}

void EX_WebExporter::OnError(QNetworkReply::NetworkError code)
{
    QString const message = NetworkErrorMessage(code);
    if (!message.isEmpty())
        UT_InfoMessage(UT_String(message));
    m_success = false;
}

void EX_WebExporter::OnSslErrors(QNetworkReply*, QList<QSslError> const&)
{
    // Deliberately not ignored: the request then fails with the handshake error before anything is sent.
}

void EX_WebExporter::OnAuthRequired(QNetworkReply*, QAuthenticator*)
{
    // No credentials are given: the request fails and its error is reported where it is connected.
}

void EX_WebExporter::Guarded(std::function<void()> const& handler)
{
    try
    {
        handler();
    }
    catch (std::exception const&)
    {
        OnError(QNetworkReply::UnknownNetworkError);
    }
}

void EX_WebExporter::SetPageOpener(PageOpener opener)
{
    PageOpenerSlot() = std::move(opener);
}

bool EX_WebExporter::OpenPage(QUrl const& url)
{
    PageOpener const& opener = PageOpenerSlot();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}
