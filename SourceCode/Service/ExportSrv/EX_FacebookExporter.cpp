#include "EX_FacebookExporter.h"

#include "EX_WebSiteSettings.h"
#include "PL_FileSpec.h"
#include "UT_MessageHandler.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>

namespace
{
constexpr char const* kRestPath = "/restserver.php";
constexpr char const* kApiVersion = "1.0";

QString CrLf()
{
    return QStringLiteral("\r\n");
}

QString BoundaryLine()
{
    return QStringLiteral("--") + QString::fromLatin1(EX_WebExporter::Boundary);
}
} // namespace

EX_FacebookExporter::EX_FacebookExporter(PL_FileSpec movie, double durationSeconds)
    : m_duration(durationSeconds)
{
    EX_WebSiteSettings const settings = EX_WebSiteSettings::Load();
    m_restHost = settings.facebookRestHost;
    m_videoHost = settings.facebookVideoHost;
    m_webHost = settings.facebookWebHost;
    m_apiKey = settings.facebookApiKey;
    m_secret = settings.facebookSecret;
    CreateMovieFile(movie.GetFilePath().ToQString());
    CreateNetworkAccessManager();
    m_step = 0;
    // The name goes into the upload's form: a name that cannot be sent stops the upload before the first
    // request.
    if (!MovieNameIsSendable())
        return;
    StartUpload();
}

EX_FacebookExporter::~EX_FacebookExporter()
{
    // The replies go before the wizard their signals update.
    delete m_manager;
    m_manager = nullptr;
}

// ---------------------------------------------------------------- signing

void EX_FacebookExporter::BuildParamsURL(QString const& name, QString const& value, QUrl& query,
                                         QHash<QString, QString>& pairs, bool sign)
{
    QString text = query.query(QUrl::FullyEncoded);
    if (!text.isEmpty())
        text += u'&';
    text += QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'=' +
            QString::fromLatin1(QUrl::toPercentEncoding(value));
    query.setQuery(text, QUrl::StrictMode);
    if (sign)
        pairs.insert(name, value);
}

QStringList EX_FacebookExporter::convert(QHash<QString, QString> const& pairs)
{
    QStringList list;
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
        list << it.key() + u'=' + it.value();
    return list;
}

QString EX_FacebookExporter::generateSignature(QStringList pairs, QString const& secret)
{
    // QString's ordering compares UTF-16 code units, as the signature scheme sorts.
    std::sort(pairs.begin(), pairs.end());
    QByteArray const text = (pairs.join(QString()) + secret).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

QString EX_FacebookExporter::GetTimeMsec()
{
    // The interface refuses a call id that does not grow within a session: the clock in milliseconds, and
    // one more than the last id when the clock has not moved on (or went back).
    m_lastCallId = std::max(m_lastCallId + 1, QDateTime::currentMSecsSinceEpoch());
    return QString::number(m_lastCallId);
}

void EX_FacebookExporter::BuildMultipartString(QString const& value, QString const& name, QString& body,
                                               QHash<QString, QString>& pairs, bool sign)
{
    body += BoundaryLine() + CrLf();
    body += QStringLiteral("Content-Disposition: form-data; name=\"") + name + u'"' + CrLf() + CrLf();
    body += value + CrLf();
    if (sign)
        pairs.insert(name, value);
}

// ---------------------------------------------------------------- replies

QString EX_FacebookExporter::DocumentText(QByteArray const& body)
{
    QXmlStreamReader reader(body);
    if (!reader.readNextStartElement())
        return QString();
    QString const text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    return reader.hasError() ? QString() : text;
}

QHash<QString, QString> EX_FacebookExporter::DocumentChildren(QByteArray const& body)
{
    QHash<QString, QString> children;
    QXmlStreamReader reader(body);
    if (!reader.readNextStartElement())
        return children;
    while (reader.readNextStartElement())
    {
        QString const name = reader.name().toString();
        QString const text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        if (reader.hasError())
            break;
        if (!children.contains(name))
            children.insert(name, text);
    }
    if (reader.hasError())
        return QHash<QString, QString>();
    return children;
}

// ---------------------------------------------------------------- wizard

void EX_FacebookExporter::SetNextEnabled(bool enabled)
{
    if (m_nextButton)
        m_nextButton->setEnabled(enabled);
}

void EX_FacebookExporter::SetOverall(int percent)
{
    if (m_overallBar)
        m_overallBar->setValue(percent);
}

void EX_FacebookExporter::SetStatus(QString const& text)
{
    if (m_statusLabel)
        m_statusLabel->setText(text);
}

void EX_FacebookExporter::SetVideoStatus(QString const& text)
{
    if (m_videoStatusLabel)
        m_videoStatusLabel->setText(text);
}

QWidget* EX_FacebookExporter::GetLoginDialog()
{
    QWidget* const dialog = LoadForm(QStringLiteral("forms/Web/FacebookAuthentication.ui"));
    if (!dialog)
        return new QDialog(nullptr);
    m_titleField = dialog->findChild<QLineEdit*>(QStringLiteral("title"));
    m_descriptionField = dialog->findChild<QTextEdit*>(QStringLiteral("description"));
    return dialog;
}

bool EX_FacebookExporter::ValidateInfo()
{
    // Without the form there is nothing to ask: the upload goes with the movie's name as title and
    // description.
    if (!m_titleField && !m_descriptionField)
        return true;
    QString message;
    if (!m_descriptionField || m_descriptionField->toPlainText().isEmpty())
        message += tr("Please enter a description.\n");
    if (!m_titleField || m_titleField->text().isEmpty())
        message += tr("Please enter a title.");
    // Each text is a part of the upload's form: the title is one line, and the description, which may run
    // over several, never holds the line that ends a part.
    if ((m_titleField && HasControlCharacter(m_titleField->text())) ||
        (m_descriptionField && (HasControlCharacterBesidesLineBreaks(m_descriptionField->toPlainText()) ||
                                m_descriptionField->toPlainText().contains(BoundaryLine()))))
        message += (message.isEmpty() ? QString() : QStringLiteral("\n")) +
                   tr("Please remove the control characters from the title and description.");
    if (message.isEmpty())
        return true;
    UT_InfoMessage(UT_String(message));
    return false;
}

void EX_FacebookExporter::InitializeWizard()
{
    if (m_wizard)
        return;
    m_wizard.reset(LoadForm(QStringLiteral("forms/Web/FacebookWizard.ui")));
    if (!m_wizard)
        return;
    m_overallBar = m_wizard->findChild<QProgressBar*>(QStringLiteral("globalProgress"));
    m_uploadBar = m_wizard->findChild<QProgressBar*>(QStringLiteral("uploadProgress"));
    m_statusLabel = m_wizard->findChild<QLabel*>(QStringLiteral("statusLabel"));
    m_videoStatusLabel = m_wizard->findChild<QLabel*>(QStringLiteral("videoStatus"));
    m_lengthLabel = m_wizard->findChild<QLabel*>(QStringLiteral("lengthLabel"));
    m_sizeLabel = m_wizard->findChild<QLabel*>(QStringLiteral("sizeLabel"));
    m_nextButton = m_wizard->findChild<QPushButton*>(QStringLiteral("next_PushButton"));
    m_cancelButton = m_wizard->findChild<QPushButton*>(QStringLiteral("cancel_PushButton"));
    if (m_nextButton)
        connect(m_nextButton, &QPushButton::clicked, this, &EX_FacebookExporter::OnNext);
    if (m_cancelButton)
        connect(m_cancelButton, &QPushButton::clicked, this, &EX_FacebookExporter::OnCancel);
    m_wizard->hide();
}

// ---------------------------------------------------------------- calls

QNetworkReply* EX_FacebookExporter::PostRestCall(QList<QPair<QString, QString>> const& parameters,
                                                 QString const& secret, Connect connections)
{
    QUrl query;
    QHash<QString, QString> pairs;
    for (auto const& [name, value] : parameters)
        BuildParamsURL(name, value, query, pairs, true);
    BuildParamsURL(QStringLiteral("sig"), generateSignature(convert(pairs), secret), query, pairs, false);
    QNetworkRequest request = MakeRequest(m_restHost, QString::fromLatin1(kRestPath));
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    QNetworkReply* const reply = m_manager->post(request, query.query(QUrl::FullyEncoded).toLatin1());
    m_currentReply = reply;
    if (connections == Connect::ErrorAndDownload)
    {
        connect(reply, &QNetworkReply::errorOccurred, this, &EX_FacebookExporter::OnError);
        connect(reply, &QNetworkReply::downloadProgress, this, &EX_FacebookExporter::OnDownloadProgress);
    }
    return reply;
}

void EX_FacebookExporter::Authenticate()
{
    if (m_wizard)
        m_wizard->show();
    SetOverall(20);
    SetStatus(tr("Acquiring authentication..."));
    PostRestCall({{QStringLiteral("method"), QStringLiteral("facebook.auth.createToken")},
                  {QStringLiteral("api_key"), m_apiKey},
                  {QStringLiteral("v"), QString::fromLatin1(kApiVersion)}},
                 m_secret, Connect::ErrorAndDownload);
}

void EX_FacebookExporter::GetSession()
{
    SetStatus(tr("Acquiring session information..."));
    PostRestCall({{QStringLiteral("method"), QStringLiteral("Auth.getSession")},
                  {QStringLiteral("api_key"), m_apiKey},
                  {QStringLiteral("v"), QString::fromLatin1(kApiVersion)},
                  {QStringLiteral("auth_token"), QString::fromUtf8(m_token)}},
                 m_secret, Connect::ErrorAndDownload);
}

void EX_FacebookExporter::GetVideoUploadLimits()
{
    SetStatus(tr("Checking for video limits..."));
    SetVideoStatus(tr("Waiting for video upload limits"));
    PostRestCall({{QStringLiteral("method"), QStringLiteral("video.getUploadLimits")},
                  {QStringLiteral("call_id"), GetTimeMsec()},
                  {QStringLiteral("api_key"), m_apiKey},
                  {QStringLiteral("v"), QString::fromLatin1(kApiVersion)},
                  {QStringLiteral("session_key"), m_sessionKey}},
                 m_sessionSecret, Connect::Nothing);
}

void EX_FacebookExporter::HasExtendedPermission()
{
    SetStatus(tr("Checking for permissions..."));
    PostRestCall({{QStringLiteral("method"), QStringLiteral("users.hasAppPermission")},
                  {QStringLiteral("call_id"), GetTimeMsec()},
                  {QStringLiteral("api_key"), m_apiKey},
                  {QStringLiteral("v"), QString::fromLatin1(kApiVersion)},
                  {QStringLiteral("ext_perm"), QStringLiteral("video_upload")},
                  {QStringLiteral("session_key"), m_sessionKey}},
                 m_sessionSecret, Connect::Nothing);
}

QByteArray EX_FacebookExporter::BuildHeader()
{
    QString title = m_titleField ? m_titleField->text() : QFileInfo(MovieFileName()).completeBaseName();
    QString description = m_descriptionField ? m_descriptionField->toPlainText() : title;
    QString body;
    QHash<QString, QString> pairs;
    BuildMultipartString(QStringLiteral("facebook.video.upload"), QStringLiteral("method"), body, pairs,
                         true);
    BuildMultipartString(m_apiKey, QStringLiteral("api_key"), body, pairs, true);
    BuildMultipartString(QString::fromLatin1(kApiVersion), QStringLiteral("v"), body, pairs, true);
    BuildMultipartString(m_sessionKey, QStringLiteral("session_key"), body, pairs, true);
    BuildMultipartString(GetTimeMsec(), QStringLiteral("call_id"), body, pairs, true);
    BuildMultipartString(title, QStringLiteral("title"), body, pairs, true);
    BuildMultipartString(description, QStringLiteral("description"), body, pairs, true);
    BuildMultipartString(generateSignature(convert(pairs), m_sessionSecret), QStringLiteral("sig"), body,
                         pairs, false);
    // The file's name only, never its folders; a quote would end the parameter early.
    QString fileName = MovieFileName();
    fileName.replace(u'"', QStringLiteral("%22"));
    body += BoundaryLine() + CrLf();
    body += QStringLiteral("Content-Disposition: form-data; filename=\"") + fileName + u'"' + CrLf();
    body += QStringLiteral("Content-Type: video/mp4") + CrLf() + CrLf();
    return body.toUtf8();
}

QByteArray EX_FacebookExporter::BuildFooter()
{
    return (CrLf() + BoundaryLine() + QStringLiteral("--")).toUtf8();
}

void EX_FacebookExporter::UploadVideo()
{
    if (!MovieNameIsSendable())
        return;
    // The key is a setting and goes into the form as a part's text.
    if (HasControlCharacter(m_apiKey))
    {
        UT_InfoMessage(
            UT_String(tr("Error while acquiring session information, please try again.\n[E1233]")));
        return;
    }
    m_uploadBody = std::make_unique<QByteArray>(BuildHeader() + GetFileBytes() + BuildFooter());
    if (m_uploadBar)
        m_uploadBar->setRange(0, static_cast<int>(std::min<qsizetype>(m_uploadBody->size(), INT_MAX)));
    QNetworkRequest request = MakeRequest(m_videoHost, QString::fromLatin1(kRestPath));
    request.setRawHeader("Content-Type", QByteArray("multipart/form-data; boundary=\"") + Boundary + "\"");
    request.setRawHeader("MIME-version", "1.0");
    SetStatus(tr("Uploading video..."));
    QNetworkReply* const reply = m_manager->post(request, *m_uploadBody);
    m_currentReply = reply;
    connect(reply, &QNetworkReply::uploadProgress, this, &EX_FacebookExporter::OnUploadProgress);
    // A failed upload is told like a failed login, never left for the user to guess.
    connect(reply, &QNetworkReply::errorOccurred, this, &EX_FacebookExporter::OnError);
}

void EX_FacebookExporter::OnUploadProgress(qint64 sent, qint64)
{
    if (m_uploadBar)
        m_uploadBar->setValue(static_cast<int>(std::clamp<qint64>(sent, 0, INT_MAX)));
}

void EX_FacebookExporter::ReadUploadLimits(QByteArray const& body)
{
    QHash<QString, QString> const children = DocumentChildren(body);
    m_lengthLimit = children.value(QStringLiteral("length")).trimmed().toInt();
    m_sizeLimit = children.value(QStringLiteral("size")).trimmed().toInt();
    qint64 const fileSize = m_movieFile ? QFileInfo(m_movieFile->fileName()).size() : 0;
    if (m_lengthLabel)
        m_lengthLabel->setText(QStringLiteral("Limit: ") + QString::number(m_lengthLimit) +
                               QStringLiteral("sec; Your file: ") + QString::number(m_duration, 'g', 6) +
                               QStringLiteral(" sec"));
    if (m_sizeLabel)
        m_sizeLabel->setText(QStringLiteral("Limit: ") + QString::number(m_sizeLimit / 1000) +
                             QStringLiteral(" kb; Your file: ") + QString::number(fileSize / 1000) +
                             QStringLiteral(" kb"));
    if (m_duration <= m_lengthLimit && fileSize <= m_sizeLimit)
    {
        SetNextEnabled(true);
        SetVideoStatus(tr("File accepted!"));
    }
    else
        SetVideoStatus(tr("File exceeds Facebook limits for your account..."));
}

void EX_FacebookExporter::OnReplyFinished(QNetworkReply* reply)
{
    Guarded([this, reply] { HandleReply(reply); });
}

void EX_FacebookExporter::HandleReply(QNetworkReply* reply)
{
    reply->deleteLater();
    QByteArray const body = reply->readAll();
    if (body.isEmpty())
        SetNextEnabled(true);
    else
        m_success = true;

    if (body.contains("auth_createToken_response"))
    {
        m_token = DocumentText(body).trimmed().toUtf8();
        SetOverall(40);
        SetStatus(tr("Please login to your Facebook account..."));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("api_key"), m_apiKey);
        query.addQueryItem(QStringLiteral("v"), QString::fromLatin1(kApiVersion));
        query.addQueryItem(QStringLiteral("auth_token"), QString::fromUtf8(m_token));
        OpenPage(MakeUrl(m_webHost, QStringLiteral("/login.php"), query));
    }
    if (body.contains("Auth_getSession_response"))
    {
        QHash<QString, QString> const session = DocumentChildren(body);
        // The session key and the user id go into the upload's form as the texts of its parts and the secret
        // into every signature: a line break or another control character in any of them could add parts of
        // the reply's own, so such a session is refused as a failed one is, and nothing is sent with it.
        auto const hasControl = [](QString const& value)
        {
            return std::any_of(value.begin(), value.end(),
                               [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
        };
        for (char const* key : {"session_key", "uid", "expires", "secret"})
            if (hasControl(session.value(QString::fromLatin1(key))))
            {
                m_step = 0;
                SetNextEnabled(true);
                UT_InfoMessage(
                    UT_String(tr("Error while acquiring session information, please try again.\n[E1233]")));
                Authenticate();
                return;
            }
        m_sessionKey = session.value(QStringLiteral("session_key"));
        m_userId = session.value(QStringLiteral("uid"));
        m_sessionExpiry = session.value(QStringLiteral("expires"));
        m_sessionSecret = session.value(QStringLiteral("secret"));
        GetVideoUploadLimits();
        HasExtendedPermission();
    }
    if (body.contains("users_hasAppPermission_response"))
    {
        if (DocumentText(body).trimmed() == u"1")
        {
            UploadVideo();
            SetNextEnabled(false);
        }
        else
        {
            SetStatus(tr("Asking for permissions..."));
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("api_key"), m_apiKey);
            query.addQueryItem(QStringLiteral("v"), QString::fromLatin1(kApiVersion));
            query.addQueryItem(QStringLiteral("ext_perm"), QStringLiteral("video_upload"));
            OpenPage(MakeUrl(m_webHost, QStringLiteral("/authorize.php"), query));
        }
        SetOverall(80);
    }
    if (body.contains("video_getUploadLimits_response"))
        ReadUploadLimits(body);
    if (body.contains("video_upload_response"))
    {
        SetOverall(100);
        UT_InfoMessage(
            UT_String(tr("Your animation has been successfully exported to your Facebook account.")));
        if (m_wizard)
            m_wizard->hide();
    }
    if (body.contains("error_response"))
        ErrorManagement(body);
}

void EX_FacebookExporter::ErrorManagement(QByteArray const& body)
{
    QString const code = DocumentChildren(body).value(QStringLiteral("error_code")).trimmed();
    m_step = 0;
    SetNextEnabled(true);
    if (code == u"261")
    {
        UT_InfoMessage(
            UT_String(tr("Error: you have to allow Extended Permissions to the application.\n[E1232]")));
        GetSession();
        return;
    }
    UT_InfoMessage(UT_String(tr("Error while acquiring session information, please try again.\n[E1233]")));
    Authenticate();
}

void EX_FacebookExporter::OnNext()
{
    if (!m_success)
    {
        Authenticate();
        return;
    }
    if (m_step == 0)
    {
        SetOverall(60);
        GetSession();
        SetNextEnabled(false);
        m_step = 1;
    }
    else if (m_step == 1)
        HasExtendedPermission();
}

void EX_FacebookExporter::OnCancel()
{
    if (m_wizard)
        m_wizard->hide();
    // Every request in flight goes with the old manager; the new one waits for a fresh start.
    delete m_manager;
    m_manager = nullptr;
    CreateNetworkAccessManager();
}
