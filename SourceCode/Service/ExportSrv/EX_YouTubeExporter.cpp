#include "EX_YouTubeExporter.h"

#include "EX_WebSiteSettings.h"
#include "GUT_ProgressWnd.h"
#include "PL_FileSpec.h"
#include "PR_KeychainPasswordStore.h"
#include "PR_Preferences.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_MessageHandler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTextEdit>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

namespace
{
constexpr char const* kCategoriesPath = "/schemas/2007/categories.cat";
constexpr char const* kSchemaPath = "/schemas/2007";
constexpr char const* kLoginPath = "/youtube/accounts/ClientLogin";
// A keychain call that a stuck service does not answer gives up after this long.
constexpr int kKeychainTimeoutMs = 10000;

QString QualifiedName(QXmlStreamReader const& reader)
{
    return reader.qualifiedName().toString();
}

// Typed texts go into the Atom entry as character data, never as markup; their line breaks and tabs as
// character references, so that no line of the upload's body begins with what the user typed (a line of the
// multipart boundary would end the entry's part there).
QByteArray XmlText(QString const& text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(u'\r', QStringLiteral("&#13;"))
        .replace(u'\n', QStringLiteral("&#10;"))
        .replace(u'\t', QStringLiteral("&#9;"));
    return escaped.toUtf8();
}
} // namespace

EX_YouTubeExporter::EX_YouTubeExporter(PL_FileSpec movie)
{
    EX_WebSiteSettings const settings = EX_WebSiteSettings::Load();
    m_dataHost = settings.youTubeDataHost;
    m_loginHost = settings.youTubeLoginHost;
    m_uploadHost = settings.youTubeUploadHost;
    m_developerKey = settings.youTubeDeveloperKey;
    CreateMovieFile(movie.GetFilePath().ToQString());
    CreateNetworkAccessManager();
    m_categories.clear();
    // The name goes into the upload's Slug header: a name that cannot be sent stops the upload before the
    // first request.
    if (!MovieNameIsSendable())
        return;
    FillCategoriesList();
}

EX_YouTubeExporter::~EX_YouTubeExporter()
{
    // The replies go before the windows their signals update.
    delete m_manager;
    m_manager = nullptr;
}

QString EX_YouTubeExporter::KeychainService()
{
    return PR_KeychainPasswordStore::DefaultService();
}

QString EX_YouTubeExporter::GetLang()
{
    QString const language = PR_Preferences::GetInstance()->PreferredLanguage().ToQString();
    if (language == u"cn_t")
        return QStringLiteral("zh-TW");
    if (language == u"fr")
        return QStringLiteral("fr-FR");
    if (language == u"jp")
        return QStringLiteral("ja-JP");
    return QStringLiteral("en-US");
}

QString EX_YouTubeExporter::CategoryScheme() const
{
    // The category document's address names the category scheme; the site knows it by that exact text.
    return QStringLiteral("http://") + m_dataHost + QString::fromLatin1(kCategoriesPath);
}

void EX_YouTubeExporter::FillCategoriesList()
{
    m_categoriesProgress = std::make_unique<GUT_ProgressWnd>(nullptr, "", true);
    m_categoriesProgress->setCaption(
        UT_String(tr("Please wait while downloading categories from YouTube...")));
    m_categoriesProgress->SetRange(0, 100, 50);
    m_categoriesProgress->Show();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("hl"), GetLang());
    QNetworkReply* const reply =
        m_manager->get(MakeRequest(m_dataHost, QString::fromLatin1(kCategoriesPath), query));
    m_currentReply = reply;
    m_categoryReply = reply;
    connect(reply, &QNetworkReply::errorOccurred, this, &EX_YouTubeExporter::OnError);
    connect(reply, &QNetworkReply::downloadProgress, this, &EX_YouTubeExporter::OnDownloadProgress);
}

std::vector<EX_YouTubeExporter::Categories> EX_YouTubeExporter::ReadCategories(QByteArray const& document)
{
    std::vector<Categories> categories;
    QXmlStreamReader reader(document);
    reader.setNamespaceProcessing(true);
    if (!reader.readNextStartElement() || QualifiedName(reader) != u"app:categories")
        return categories;
    while (reader.readNextStartElement())
    {
        if (QualifiedName(reader) != u"atom:category")
        {
            reader.skipCurrentElement();
            continue;
        }
        QXmlStreamAttributes const attributes = reader.attributes();
        QString const term = attributes.value(QLatin1String("term")).toString();
        QString const label = attributes.value(QLatin1String("label")).toString();
        bool assignable = false;
        while (reader.readNextStartElement())
        {
            if (QualifiedName(reader) == u"yt:assignable")
                assignable = true;
            reader.skipCurrentElement();
        }
        if (reader.hasError())
            break;
        if (assignable)
            categories.emplace_back(term, label);
    }
    // A document damaged further down keeps the categories read before the damage.
    return categories;
}

void EX_YouTubeExporter::ExtractCategories(QByteArray const& reply)
{
    if (m_categoriesProgress)
        m_categoriesProgress->NextStep();
    std::vector<Categories> const read = ReadCategories(reply);
    m_categories.insert(m_categories.end(), read.begin(), read.end());
    if (m_categoriesProgress)
    {
        m_categoriesProgress->NextStep();
        m_categoriesProgress->Hide();
    }
}

bool EX_YouTubeExporter::ReadLoginReply(QByteArray const& body, QByteArray& token, QString& userName)
{
    QList<QByteArray> const lines = body.split('\n');
    // The first line less its "Auth=" key; the second less the user-name key and its equals sign. Blanks and
    // the carriage return of a CR LF line end around them are dropped.
    QByteArray const readToken = lines.value(0).mid(5).trimmed();
    QByteArray const readUser = lines.value(1).mid(12).trimmed();
    // The token goes into the upload's Authorization header and the user name into its address: a carriage
    // return, line feed or any other control character inside either could add headers of the reply's own
    // or change the request, so such a reply is refused as a whole.
    auto const hasControl = [](QByteArray const& value)
    {
        return std::any_of(value.begin(), value.end(),
                           [](char c)
                           {
                               auto const byte = static_cast<unsigned char>(c);
                               return byte < 0x20 || byte == 0x7F;
                           });
    };
    if (hasControl(readToken) || hasControl(readUser))
    {
        token.clear();
        userName.clear();
        return false;
    }
    token = readToken;
    userName = QString::fromUtf8(readUser);
    return lines.size() >= 2 && !userName.isEmpty() && !token.isEmpty();
}

QWidget* EX_YouTubeExporter::GetLoginDialog()
{
    QWidget* dialog = LoadForm(QStringLiteral("forms/Web/YouTubeAuthentication.ui"));
    if (!dialog)
        return new QDialog(nullptr);
    m_loginField = dialog->findChild<QLineEdit*>(QStringLiteral("username"));
    m_passwordField = dialog->findChild<QLineEdit*>(QStringLiteral("password"));
    m_rememberBox = dialog->findChild<QCheckBox*>(QStringLiteral("rememberLogin"));
    m_categoryBox = dialog->findChild<QComboBox*>(QStringLiteral("category"));
    m_tagsField = dialog->findChild<QLineEdit*>(QStringLiteral("tags"));
    m_titleField = dialog->findChild<QLineEdit*>(QStringLiteral("title"));
    m_descriptionField = dialog->findChild<QTextEdit*>(QStringLiteral("description"));
    if (m_passwordField)
        m_passwordField->setEchoMode(QLineEdit::Password);
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    if (m_rememberBox)
    {
        m_rememberBox->setChecked(preferences->m_rememberYTLogin);
        if (m_rememberBox->isChecked())
        {
            if (m_loginField)
                m_loginField->setText(preferences->m_ytLogin.ToQString());
            std::string password;
            PR_KeychainPasswordStore store(KeychainService(), kKeychainTimeoutMs);
            if (m_passwordField && !preferences->m_ytLogin.empty() &&
                store.ReadPassword(preferences->m_ytLogin, password))
                m_passwordField->setText(
                    QString::fromUtf8(password.data(), static_cast<qsizetype>(password.size())));
        }
        connect(m_rememberBox, &QCheckBox::stateChanged, this, &EX_YouTubeExporter::OnRememberChanged);
    }
    if (m_categoryBox)
        for (Categories const& category : m_categories)
            m_categoryBox->addItem(category.m_label, category.m_term);
    return dialog;
}

void EX_YouTubeExporter::OnRememberChanged(int)
{
    PR_Preferences::GetInstance()->m_rememberYTLogin = m_rememberBox && m_rememberBox->isChecked();
}

bool EX_YouTubeExporter::ValidateInfo()
{
    QString message;
    if (!m_loginField || !m_passwordField || m_loginField->text().isEmpty() ||
        m_passwordField->text().isEmpty())
        message += tr("Please enter your login and password.\n");
    if (!m_descriptionField || m_descriptionField->toPlainText().isEmpty())
        message += tr("Please enter a description.\n");
    if (!m_titleField || m_titleField->text().isEmpty())
        message += tr("Please enter a title.");
    // The texts go into the upload: only the description may run over several lines.
    if ((m_titleField && HasControlCharacter(m_titleField->text())) ||
        (m_tagsField && HasControlCharacter(m_tagsField->text())) ||
        (m_descriptionField && HasControlCharacterBesidesLineBreaks(m_descriptionField->toPlainText())))
        message += (message.isEmpty() ? QString() : QStringLiteral("\n")) +
                   tr("Please remove the control characters from the title, tags and description.");
    if (message.isEmpty())
        return true;
    UT_InfoMessage(UT_String(message));
    return false;
}

void EX_YouTubeExporter::Authenticate()
{
    QNetworkRequest request = MakeRequest(m_loginHost, QString::fromLatin1(kLoginPath));
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    QString const source = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ApplicationName).ToQString();
    QByteArray body = "Email=" + QUrl::toPercentEncoding(m_loginField ? m_loginField->text() : QString());
    body += "&Passwd=" + QUrl::toPercentEncoding(m_passwordField ? m_passwordField->text() : QString());
    body += "&service=youtube&source=" + QUrl::toPercentEncoding(source);
    QNetworkReply* const reply = m_manager->post(request, body);
    m_currentReply = reply;
    m_loginReply = reply;
    connect(reply, &QNetworkReply::errorOccurred, this, &EX_YouTubeExporter::OnError);
    connect(reply, &QNetworkReply::downloadProgress, this, &EX_YouTubeExporter::OnDownloadProgress);
}

QByteArray EX_YouTubeExporter::BuildHeader()
{
    QString term;
    if (m_categoryBox && m_categoryBox->currentIndex() >= 0)
        term = m_categoryBox->currentData().toString();
    QByteArray header = QByteArray("--") + Boundary + "\n";
    header += "Content-Type: application/atom+xml; charset=UTF-8\n\n";
    header += "<?xml version= \"1.0\"?>";
    header += "<entry xmlns=\"http://www.w3.org/2005/Atom\" xmlns:media=\"http://search.yahoo.com/mrss/\" "
              "xmlns:yt=\"" +
              XmlText(QStringLiteral("http://") + m_dataHost + QString::fromLatin1(kSchemaPath)) + "\">";
    header += "<media:group>";
    header += "<media:title type=\"plain\">" + XmlText(m_titleField ? m_titleField->text() : QString()) +
              "</media:title>";
    header += "<media:description type=\"plain\">" +
              XmlText(m_descriptionField ? m_descriptionField->toPlainText() : QString()) +
              "</media:description>";
    header +=
        "<media:category scheme=\"" + XmlText(CategoryScheme()) + "\">" + XmlText(term) + "</media:category>";
    header +=
        "<media:keywords>" + XmlText(m_tagsField ? m_tagsField->text() : QString()) + "</media:keywords>";
    header += "</media:group></entry>\n";
    header += QByteArray("--") + Boundary + "\n";
    header += "Content-Type: video/mp4\n";
    header += "Content-Transfer-Encoding: binary\n\n";
    return header;
}

QByteArray EX_YouTubeExporter::BuildFooter()
{
    return QByteArray("\n--") + Boundary + "--";
}

void EX_YouTubeExporter::UploadVideo()
{
    if (!MovieNameIsSendable())
        return;
    // The developer key is a setting; one that would break the header line is never sent.
    if (HasControlCharacter(m_developerKey))
    {
        UT_InfoMessage(
            UT_String(tr("There was an error during the operation.  Please try again later.\n[E1244]")));
        return;
    }
    m_uploadBody = std::make_unique<QByteArray>(BuildHeader() + GetFileBytes() + BuildFooter());
    m_uploadProgress = std::make_unique<GUT_ProgressWnd>(nullptr, "", true);
    m_uploadProgress->setCaption(UT_String(tr("Please wait while file is uploaded to YouTube servers...")));
    m_uploadProgress->SetRange(0, static_cast<unsigned>(m_uploadBody->size()), 1);
    m_uploadProgress->Show();

    // The user name comes from the site's reply: it stays one segment of the address.
    QString const path = QStringLiteral("/feeds/api/users/") +
                         QString::fromLatin1(QUrl::toPercentEncoding(m_siteUserName)) +
                         QStringLiteral("/uploads");
    QNetworkRequest request = MakeRequest(m_uploadHost, QString());
    QUrl url = request.url();
    url.setPath(path, QUrl::StrictMode);
    request.setUrl(url);
    request.setRawHeader("Content-Type", QByteArray("multipart/related; boundary=\"") + Boundary + "\"");
    request.setRawHeader("Content-Length", QByteArray::number(m_uploadBody->size()));
    request.setRawHeader("Authorization", "GoogleLogin auth=" + m_token);
    request.setRawHeader("GData-Version", "2");
    request.setRawHeader("X-GData-Key", "key=" + m_developerKey.toUtf8());
    // The file's name only: the site has no business with the user's folders.
    request.setRawHeader("Slug", MovieFileName().toUtf8());
    request.setRawHeader("Connection", "close");
    QNetworkReply* const reply = m_manager->post(request, *m_uploadBody);
    m_currentReply = reply;
    m_uploadReply = reply;
    connect(reply, &QNetworkReply::errorOccurred, this, &EX_YouTubeExporter::OnError);
    connect(reply, &QNetworkReply::uploadProgress, this, &EX_YouTubeExporter::OnUploadProgress);
}

void EX_YouTubeExporter::OnUploadProgress(qint64 sent, qint64 total)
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
    // Every byte is out; what the site makes of them comes with its reply.
    if (total > 0 && sent == total)
        m_uploadProgress->Hide();
}

void EX_YouTubeExporter::RememberLogin()
{
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    PR_KeychainPasswordStore store(KeychainService(), kKeychainTimeoutMs);
    UT_String const login(m_loginField ? m_loginField->text() : QString());
    if (m_rememberBox && m_rememberBox->isChecked())
    {
        UT_String const password(m_passwordField ? m_passwordField->text() : QString());
        preferences->m_ytLogin = login;
        preferences->m_ytPassword = password;
        store.WritePassword(login, password.utf8());
        return;
    }
    UT_String const previous = preferences->m_ytLogin;
    preferences->m_ytLogin.clear();
    preferences->m_ytPassword.clear();
    if (!previous.empty())
        store.DeletePassword(previous);
    if (!login.empty() && login != previous)
        store.DeletePassword(login);
}

void EX_YouTubeExporter::OnReplyFinished(QNetworkReply* reply)
{
    Guarded([this, reply] { HandleReply(reply); });
}

void EX_YouTubeExporter::HandleReply(QNetworkReply* reply)
{
    reply->deleteLater();
    QByteArray const body = reply->readAll();
    bool const isUpload = reply == m_uploadReply;
    bool const failed = reply->error() != QNetworkReply::NoError;
    if (isUpload && m_uploadProgress)
        m_uploadProgress->Hide();
    // A failed category request leaves no window waiting for it.
    if (m_categoriesProgress)
        m_categoriesProgress->Hide();
    if (!body.isEmpty())
        m_success = true;
    else
        StartUpload();
    if (body.contains("atom:category"))
    {
        ExtractCategories(body);
        StartUpload();
    }
    if (body.contains("Error=BadAuthentication"))
    {
        UT_InfoMessage(UT_String(
            tr("Authentication failed, incorrect login/password combination. Please try again.\n[E1243]")));
        StartUpload();
    }
    if (body.contains("Auth="))
    {
        QByteArray token;
        QString userName;
        if (ReadLoginReply(body, token, userName))
        {
            m_token = token;
            m_siteUserName = userName;
            UploadVideo();
        }
        else
        {
            UT_InfoMessage(
                UT_String(tr("There was an error during the operation.  Please try again later.\n[E1244]")));
            StartUpload();
        }
    }
    // Whatever else the site answered, a category or login reply that leads nowhere brings the form back
    // rather than leaving the user waiting: without categories, or for another try at the login.
    if (!body.isEmpty() && reply == m_categoryReply && !body.contains("atom:category"))
        StartUpload();
    if (!body.isEmpty() && reply == m_loginReply && !body.contains("Error=BadAuthentication") &&
        !body.contains("Auth="))
        StartUpload();
    if (body.contains("errors"))
        UT_InfoMessage(
            UT_String(tr("There was an error during the operation.  Please try again later.\n[E1244]")));
    else if (isUpload && !failed && !body.isEmpty())
    {
        // Only the site's acceptance counts as an upload, and only then is the login remembered.
        RememberLogin();
        UT_InfoMessage(UT_String(tr("Your animation has been uploaded to your YouTube account.")));
    }
}
