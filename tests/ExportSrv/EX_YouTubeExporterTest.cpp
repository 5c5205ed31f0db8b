#include "EX_YouTubeExporter.h"
#include "GUT_ProgressWnd.h"

#include "PL_FileSpec.h"
#include "PR_Preferences.h"
#include "PrivateKeyring.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UploadTestServer.h"
#include "UploadTestWorld.h"
#include "UserSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace youtube_exporter_test
{

using upload_test::DialogScript;
using upload_test::Reply;
using upload_test::Request;
using upload_test::Server;
using upload_test::WaitUntil;
using upload_test::World;

namespace
{

QByteArray const kCategories = "<?xml version='1.0' encoding='UTF-8'?>"
                               "<app:categories xmlns:app='http://www.w3.org/2007/app' "
                               "xmlns:atom='http://www.w3.org/2005/Atom' "
                               "xmlns:yt='http://gdata.youtube.com/schemas/2007' fixed='yes'>"
                               "<atom:category term='Film' label='Film &amp; Animation'><yt:assignable/>"
                               "</atom:category>"
                               "<atom:category term='Retired' label='Old'><yt:deprecated/></atom:category>"
                               "<app:other term='Nope' label='Nope'><yt:assignable/></app:other>"
                               "<atom:category term='Comedy' label='Comedy'><yt:browsable regions='FR'/>"
                               "<yt:assignable/></atom:category>"
                               "</app:categories>";

QByteArray const kMovie = QByteArray("movie\0bytes\r\n--99a3299 inside", 30) + QByteArray(5000, 'm');

char const* const kSuccess = "Your animation has been uploaded to your YouTube account.";
char const* const kRefused = "There was an error during the operation.  Please try again later.\n[E1244]";

struct Form
{
    QString login = QStringLiteral("tom@example.com");
    QString password = QStringLiteral("p&ss w\u00f6rd+");
    QString title = QStringLiteral("Tom & Jerry");
    QString description = QStringLiteral("A <chase> \"indoors\"");
    int category = 1;
    QString tags = QStringLiteral("cat, mouse");
    bool remember = false;
};

// Fills the login form as a user types it and presses OK.
DialogScript::Step Fill(Form const& form)
{
    return [form](QDialog& dialog)
    {
        dialog.findChild<QLineEdit*>(QStringLiteral("username"))->setText(form.login);
        dialog.findChild<QLineEdit*>(QStringLiteral("password"))->setText(form.password);
        dialog.findChild<QLineEdit*>(QStringLiteral("title"))->setText(form.title);
        dialog.findChild<QTextEdit*>(QStringLiteral("description"))->setPlainText(form.description);
        dialog.findChild<QComboBox*>(QStringLiteral("category"))->setCurrentIndex(form.category);
        dialog.findChild<QLineEdit*>(QStringLiteral("tags"))->setText(form.tags);
        dialog.findChild<QCheckBox*>(QStringLiteral("rememberLogin"))->setChecked(form.remember);
        return true;
    };
}

class YouTubeUpload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listen());
        world = std::make_unique<World>(server.Host());
        // No test reaches the user's own keyring: without a keyring of its own a test has a bus that is not
        // there.
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + world->Folder() + "/no-bus").toLocal8Bit());
        Server::TrustCertificate();
        PR_Preferences* const preferences = PR_Preferences::GetInstance();
        preferences->LoadAllPreferences();
        preferences->m_preferredLanguage = "en";
        preferences->m_rememberYTLogin = false;
        preferences->m_ytLogin.clear();
        server.SetHandler([this](Request const& request) { return Answer(request); });
        movie = world->WriteMovie(QStringLiteral("walk.mov"), kMovie);
    }
    void TearDown() override { Server::ForgetCertificate(); }

    Reply Answer(Request const& request)
    {
        if (request.Path() == "/schemas/2007/categories.cat")
            return categoriesReply;
        if (request.Path() == "/youtube/accounts/ClientLogin")
            return loginReply;
        if (request.Path().startsWith("/feeds/api/users/"))
            return uploadReply;
        return {404, "<html>Not found</html>"};
    }

    QList<Request> RequestsTo(QByteArray const& path) const
    {
        QList<Request> found;
        for (Request const& request : server.Requests())
            if (request.Path() == path)
                found << request;
        return found;
    }

    std::unique_ptr<EX_YouTubeExporter> Start()
    {
        return std::make_unique<EX_YouTubeExporter>(PL_FileSpec(UT_String(movie)));
    }

    Server server;
    std::unique_ptr<World> world;
    QString movie;
    Reply categoriesReply{200, kCategories};
    Reply loginReply{200, "Auth=T\nYouTubeUser=U\n"};
    Reply uploadReply{201,
                      "<?xml version='1.0'?><entry xmlns='http://www.w3.org/2005/Atom'><id>v</id></entry>"};
    DialogScript login{QStringLiteral("YouTubeAuthentication")};
};

// The whole exchange: categories, login form, login, then one multipart POST whose head and body are exactly
// what the site expects; the typed texts are escaped, the file goes by its name only, and the success message
// comes with the site's acceptance.
TEST_F(YouTubeUpload, LoginThenUploadsTheMovieWithTheAtomEntry)
{
    Form const form;
    login.Then(Fill(form));
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([this] { return world->messages.texts.size() >= 1; }));
    EXPECT_EQ(world->messages.texts, QStringList{QString::fromLatin1(kSuccess)});
    EXPECT_EQ(login.Shown(), 1);

    ASSERT_EQ(exporter->CategoryList().size(), 2u);
    EXPECT_EQ(exporter->CategoryList()[0].m_term, "Film");
    EXPECT_EQ(exporter->CategoryList()[0].m_label, "Film & Animation");
    EXPECT_EQ(exporter->CategoryList()[1].m_term, "Comedy");

    QList<Request> const categories = RequestsTo("/schemas/2007/categories.cat");
    ASSERT_EQ(categories.size(), 1);
    EXPECT_EQ(categories[0].method, "GET");
    EXPECT_EQ(categories[0].target, "/schemas/2007/categories.cat?hl=en-US");

    QList<Request> const logins = RequestsTo("/youtube/accounts/ClientLogin");
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins[0].method, "POST");
    EXPECT_EQ(logins[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    QByteArray const source = QUrl::toPercentEncoding(
        UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ApplicationName).ToQString());
    EXPECT_EQ(logins[0].body,
              "Email=tom%40example.com&Passwd=p%26ss%20w%C3%B6rd%2B&service=youtube&source=" + source);

    QList<Request> const uploads = RequestsTo("/feeds/api/users/U/uploads");
    ASSERT_EQ(uploads.size(), 1);
    Request const& upload = uploads[0];
    EXPECT_EQ(upload.method, "POST");
    QList<QPair<QByteArray, QByteArray>> const expected = {
        {"Content-Type", "multipart/related; boundary=\"99a3299\""},
        {"Content-Length", QByteArray::number(upload.body.size())},
        {"Authorization", "GoogleLogin auth=T"},
        {"GData-Version", "2"},
        {"X-GData-Key", QByteArray("key=") + World::DeveloperKey},
        {"Slug", "walk.mov"},
        {"Connection", "close"}};
    int previous = -1;
    for (auto const& [name, value] : expected)
    {
        SCOPED_TRACE(name.toStdString());
        int const index = upload.HeaderIndex(name);
        ASSERT_GT(index, previous);
        EXPECT_EQ(upload.headers[index].second, value);
        previous = index;
    }

    QByteArray const host = server.Host().toLatin1();
    QByteArray const body =
        "--99a3299\n"
        "Content-Type: application/atom+xml; charset=UTF-8\n\n"
        "<?xml version= \"1.0\"?><entry xmlns=\"http://www.w3.org/2005/Atom\" "
        "xmlns:media=\"http://search.yahoo.com/mrss/\" xmlns:yt=\"http://" +
        host +
        "/schemas/2007\"><media:group>"
        "<media:title type=\"plain\">Tom &amp; Jerry</media:title>"
        "<media:description type=\"plain\">A &lt;chase&gt; &quot;indoors&quot;</media:description>"
        "<media:category scheme=\"http://" +
        host +
        "/schemas/2007/categories.cat\">Comedy</media:category>"
        "<media:keywords>cat, mouse</media:keywords></media:group></entry>\n"
        "--99a3299\n"
        "Content-Type: video/mp4\n"
        "Content-Transfer-Encoding: binary\n\n" +
        kMovie + "\n--99a3299--";
    EXPECT_EQ(upload.body, body);
    // The user's folders stay on the user's machine.
    EXPECT_FALSE(server.Received().contains(world->Folder().toUtf8()));
}

TEST_F(YouTubeUpload, CategoriesAreAskedInTheUsersLanguage)
{
    struct Case
    {
        char const* language;
        char const* hl;
    };
    for (Case const& c : {Case{"fr", "fr-FR"}, Case{"de", "en-US"}, Case{"cn_t", "zh-TW"},
                          Case{"jp", "ja-JP"}, Case{"en", "en-US"}})
    {
        SCOPED_TRACE(c.language);
        PR_Preferences::GetInstance()->m_preferredLanguage = c.language;
        EXPECT_EQ(EX_YouTubeExporter::GetLang(), QString::fromLatin1(c.hl));
    }
    PR_Preferences::GetInstance()->m_preferredLanguage = "fr";
    int const shownBefore = login.Shown();
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([&] { return login.Shown() > shownBefore; }));
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(server.Requests()[0].target, "/schemas/2007/categories.cat?hl=fr-FR");
    // The form offers the assignable categories only, label shown and term kept.
    EXPECT_TRUE(world->messages.texts.isEmpty());
}

TEST_F(YouTubeUpload, CategoryBoxOffersTheAssignableCategories)
{
    QStringList labels;
    QStringList terms;
    login.Then(
        [&](QDialog& dialog)
        {
            auto* const box = dialog.findChild<QComboBox*>(QStringLiteral("category"));
            for (int i = 0; i < box->count(); ++i)
            {
                labels << box->itemText(i);
                terms << box->itemData(i).toString();
            }
            // The password is never shown as typed.
            EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("password"))->echoMode(),
                      QLineEdit::Password);
            return false;
        });
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([&] { return login.Shown() == 1; }));
    EXPECT_EQ(labels, (QStringList{"Film & Animation", "Comedy"}));
    EXPECT_EQ(terms, (QStringList{"Film", "Comedy"}));
    upload_test::Settle(100);
    // Rejecting the form ends the exchange: no login goes out.
    EXPECT_EQ(server.Requests().size(), 1);
}

TEST_F(YouTubeUpload, MissingFieldsAreToldInOneMessageAndTheFormComesBack)
{
    Form empty;
    empty.login.clear();
    empty.title.clear();
    empty.description.clear();
    login.Then(Fill(empty));
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([&] { return login.Shown() == 2; }));
    EXPECT_EQ(
        world->messages.texts,
        QStringList{
            "Please enter your login and password.\nPlease enter a description.\nPlease enter a title."});
    upload_test::Settle(100);
    EXPECT_TRUE(RequestsTo("/youtube/accounts/ClientLogin").isEmpty());
}

TEST_F(YouTubeUpload, BadLoginIsToldAndTheFormComesBackAsTyped)
{
    loginReply = {403, "Error=BadAuthentication\n"};
    Form const form;
    login.Then(Fill(form));
    QString loginAgain;
    login.Then(
        [&](QDialog& dialog)
        {
            loginAgain = dialog.findChild<QLineEdit*>(QStringLiteral("username"))->text();
            return false;
        });
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([&] { return login.Shown() == 2; }));
    EXPECT_EQ(world->messages.Count("[E1243]"), 1);
    EXPECT_EQ(world->messages.Count(kSuccess), 0);
    EXPECT_EQ(loginAgain, form.login);
    EXPECT_TRUE(RequestsTo("/feeds/api/users/U/uploads").isEmpty());
}

// The site's refusal arrives after the last byte has gone: no success message, and nothing remembered.
TEST_F(YouTubeUpload, RefusedUploadGivesTheErrorAndNoSuccess)
{
    for (int status : {200, 400})
    {
        SCOPED_TRACE(status);
        world->messages.texts.clear();
        uploadReply = {status,
                       "<?xml version='1.0'?><errors><error><code>InvalidToken</code></error></errors>"};
        Form form;
        form.remember = true;
        form.login = QStringLiteral("refused@example.com");
        login.Then(Fill(form));
        auto const exporter = Start();
        ASSERT_TRUE(WaitUntil([&] { return world->messages.Count("[E1244]") == 1; }));
        upload_test::Settle(200);
        EXPECT_EQ(world->messages.Count(kSuccess), 0);
        EXPECT_TRUE(PR_Preferences::GetInstance()->m_ytLogin.empty());
    }
    EXPECT_EQ(RequestsTo("/feeds/api/users/U/uploads").size(), 2);
}

TEST_F(YouTubeUpload, UnknownHostIsToldOnceAndTheFormShowsNoCategory)
{
    world->WriteSettings(QStringLiteral("no-such-host.invalid"), server.Host());
    int categories = -1;
    login.Then(
        [&](QDialog& dialog)
        {
            categories = dialog.findChild<QComboBox*>(QStringLiteral("category"))->count();
            return false;
        });
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([&] { return login.Shown() == 1; }, 30000));
    EXPECT_EQ(
        world->messages.texts,
        QStringList{"The remote host name was not found (invalid hostname). Check your internet connection "
                    "and try again.\n[E1238]"});
    EXPECT_FALSE(exporter->Succeeded());
    EXPECT_EQ(categories, 0);
}

// A reply that is not the category list, or a login answer that is neither a token nor a refusal, brings the
// form back instead of leaving the user waiting.
TEST_F(YouTubeUpload, UnexpectedRepliesBringTheFormBack)
{
    categoriesReply = {404, "<html><body>Not found</body></html>"};
    loginReply = {403, "Error=CaptchaRequired\n"};
    int categories = -1;
    login.Then(
        [&](QDialog& dialog)
        {
            categories = dialog.findChild<QComboBox*>(QStringLiteral("category"))->count();
            return Fill(Form())(dialog);
        });
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([&] { return login.Shown() == 2; }));
    EXPECT_EQ(categories, 0);
    EXPECT_EQ(world->messages.Count(QStringLiteral("[E1240]")), 1);
    EXPECT_EQ(RequestsTo("/youtube/accounts/ClientLogin").size(), 1);
    EXPECT_TRUE(RequestsTo("/feeds/api/users/U/uploads").isEmpty());
    EXPECT_EQ(world->messages.Count(kSuccess), 0);
}

// A login reply whose token or user name carries a line break or another control character could add
// headers of its own to the upload's request, or change its address: it is refused with the upload's error,
// and no upload is sent.
TEST_F(YouTubeUpload, ALoginReplyWithControlCharactersSendsNoUpload)
{
    for (QByteArray const& reply :
         {QByteArray("Auth=T\rX-Injected: 1\nYouTubeUser=U\n"),
          QByteArray("Auth=T\r\rSet: 1\nYouTubeUser=U\n"), QByteArray("Auth=T\x01T\nYouTubeUser=U\n"),
          QByteArray("Auth=T\nYouTubeUser=U\rHost: elsewhere\n"), QByteArray("Auth=T\nYouTubeUser=U\tV\n"),
          QByteArray("Auth=T\x7F\nYouTubeUser=U\n")})
    {
        SCOPED_TRACE(reply.toStdString());
        world->messages.texts.clear();
        loginReply = {200, reply};
        int const shown = login.Shown();
        login.Then(Fill(Form()));
        login.Then([](QDialog&) { return false; });
        auto const exporter = Start();
        ASSERT_TRUE(WaitUntil([&] { return world->messages.Count("[E1244]") == 1; }));
        ASSERT_TRUE(WaitUntil([&] { return login.Shown() == shown + 2; }));
        upload_test::Settle(200);
        EXPECT_EQ(world->messages.Count(kSuccess), 0);
    }
    for (Request const& request : server.Requests())
        EXPECT_FALSE(request.Path().startsWith("/feeds/api/users/")) << request.target.toStdString();
    EXPECT_FALSE(server.Received().contains("X-Injected"));
}

// The movie's name goes into the upload's Slug header, where a line break would begin a header of its own
// (Qt sends a header's value as it is given). A name with a carriage return, a line feed or another control
// character is refused with a message naming the file, before the first request: the server sees nothing.
TEST_F(YouTubeUpload, AMovieNameWithControlCharactersIsRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        QString name;
        QString shown;
    };
    for (Case const& c :
         {Case{QStringLiteral("walk\r\nX-Injected: 1.mov"), QStringLiteral("walk\\r\\nX-Injected: 1.mov")},
          Case{QStringLiteral("walk\n.mov"), QStringLiteral("walk\\n.mov")},
          Case{QStringLiteral("walk\r.mov"), QStringLiteral("walk\\r.mov")},
          Case{QStringLiteral("walk\t.mov"), QStringLiteral("walk\\t.mov")},
          Case{QString::fromUtf8("walk\x01.mov"), QStringLiteral("walk\\x01.mov")},
          Case{QString::fromUtf8("walk\x7F.mov"), QStringLiteral("walk\\x7f.mov")},
          Case{QString::fromUtf8("walk\u0085.mov"), QStringLiteral("walk\\x85.mov")}})
    {
        SCOPED_TRACE(c.shown.toStdString());
        world->messages.texts.clear();
        movie = world->WriteMovie(c.name, kMovie);
        auto const exporter = Start();
        ASSERT_EQ(world->messages.texts.size(), 1);
        EXPECT_EQ(world->messages.texts[0],
                  QStringLiteral("The movie file \"") + c.shown +
                      QStringLiteral("\" cannot be uploaded: its name holds a line break or another control "
                                     "character. Rename the file and try again."));
        upload_test::Settle(100);
        EXPECT_EQ(login.Shown(), 0);
    }
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(server.Received().isEmpty());
}

// The typed texts go into the upload: a title or tags holding a control character, or a description holding
// one besides its line breaks, bring the form back with a message and nothing is sent past the categories. A
// description's line breaks go into the entry as character references, never as lines of the body.
TEST_F(YouTubeUpload, TypedTextsWithControlCharactersBringTheFormBackAndLineBreaksAreEscaped)
{
    char const* const kRemove = "Please remove the control characters from the title, tags and description.";
    for (Form const& bad :
         {Form{.title = QStringLiteral("Tom\r\nX-Injected: 1")}, Form{.tags = QStringLiteral("cat\nmouse")},
          Form{.description = QString::fromUtf8("A chase\x01")}})
    {
        world->messages.texts.clear();
        int const shown = login.Shown();
        login.Then(Fill(bad));
        login.Then([](QDialog&) { return false; });
        auto const exporter = Start();
        ASSERT_TRUE(WaitUntil([&] { return login.Shown() == shown + 2; }));
        EXPECT_EQ(world->messages.texts, QStringList{QString::fromLatin1(kRemove)});
    }
    EXPECT_TRUE(RequestsTo("/youtube/accounts/ClientLogin").isEmpty());

    Form multiline;
    multiline.description = QStringLiteral("A chase\n--99a3299\nContent-Type: text/plain\n\n\tindoors");
    login.Then(Fill(multiline));
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([this] { return world->messages.Count(kSuccess) == 1; }));
    QList<Request> const uploads = RequestsTo("/feeds/api/users/U/uploads");
    ASSERT_EQ(uploads.size(), 1);
    QByteArray const part = uploads[0].body.mid(uploads[0].body.indexOf("<media:description"), 160);
    EXPECT_TRUE(uploads[0].body.contains("<media:description type=\"plain\">A chase&#10;--99a3299&#10;"
                                         "Content-Type: text/plain&#10;&#10;&#9;indoors</media:description>"))
        << part.toStdString();
    EXPECT_FALSE(uploads[0].body.contains("A chase\n"));
}

TEST_F(YouTubeUpload, UntrustedCertificateFailsBeforeAnythingIsSent)
{
    Server::ForgetCertificate();
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([&] { return login.Shown() == 1; }));
    EXPECT_EQ(world->messages.Count("[E1239]"), 1);
    EXPECT_EQ(world->messages.texts.size(), 1);
    EXPECT_GE(server.Connections(), 1);
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_FALSE(server.Received().contains("GET"));
}

// Pressing Cancel in the upload progress window aborts the POST; the abort is told and the form comes back.
TEST_F(YouTubeUpload, CancelledUploadIsAbortedAndTheFormComesBack)
{
    // Large enough that the upload is still running when Cancel is pressed; the window comes up at once,
    // since over the loopback the upload may end within the second the window waits before it shows.
    movie = world->WriteMovie(QStringLiteral("walk.mov"), QByteArray(24 * 1024 * 1024, 'c'));
    GUT_ProgressWnd::SetShowAfterForTesting(0);
    struct Restore
    {
        ~Restore() { GUT_ProgressWnd::SetShowAfterForTesting(-1); }
    } const restore;
    login.Then(Fill(Form()));
    bool cancelled = false;
    QTimer canceller;
    canceller.setInterval(5);
    QObject::connect(&canceller, &QTimer::timeout,
                     [&]
                     {
                         for (QWidget* const widget : QApplication::topLevelWidgets())
                         {
                             auto* const progress = qobject_cast<QProgressDialog*>(widget);
                             if (!cancelled && progress && progress->isVisible() &&
                                 progress->windowTitle().contains(QStringLiteral("uploaded to YouTube")))
                             {
                                 progress->cancel();
                                 cancelled = true;
                             }
                         }
                     });
    canceller.start();
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([&] { return login.Shown() == 2; }, 30000));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(world->messages.texts,
              QStringList{"The operation was aborted by the user. Please try again.\n[E1241]"});
    EXPECT_FALSE(exporter->Succeeded());
    EXPECT_TRUE(RequestsTo("/feeds/api/users/U/uploads").isEmpty()) << "the upload never completed";
}

// A movie deleted since the export goes as an empty file part; the upload itself still runs.
TEST_F(YouTubeUpload, VanishedMovieGivesAnEmptyFilePart)
{
    login.Then(
        [this](QDialog& dialog)
        {
            QFile::remove(movie);
            return Fill(Form())(dialog);
        });
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([this] { return world->messages.Count(kSuccess) == 1; }));
    QList<Request> const uploads = RequestsTo("/feeds/api/users/U/uploads");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_TRUE(uploads[0].body.endsWith("Content-Transfer-Encoding: binary\n\n\n--99a3299--"));
}

// The login form as the user sees it, filled in: the password shows as dots.
TEST_F(YouTubeUpload, LoginFormLooksAsDesigned)
{
    QImage shot;
    login.Then(
        [&](QDialog& dialog)
        {
            Fill(Form())(dialog);
            upload_test::ClearFocus(dialog);
            shot = dialog.grab().toImage();
            return false;
        });
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([&] { return login.Shown() == 1; }));
    upload_test::ExpectLooksLike(shot, "YouTubeLogin.png");
}

QStringList s_log;

void RecordLog(QtMsgType, QMessageLogContext const&, QString const& message)
{
    s_log << message;
}

// Every file under the folder whose bytes hold the text.
QStringList FilesHolding(QString const& folder, QByteArray const& text)
{
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
    {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found << file.fileName();
    }
    return found;
}

// Every text the settings file holds, inside maps and lists too.
void CollectTexts(QVariant const& value, QStringList& texts)
{
    if (value.typeId() == QMetaType::QVariantMap)
        for (QVariant const& inner : value.toMap())
            CollectTexts(inner, texts);
    else if (value.typeId() == QMetaType::QVariantList)
        for (QVariant const& inner : value.toList())
            CollectTexts(inner, texts);
    else
        texts << value.toString();
}

QStringList SettingsTexts(QString const& file)
{
    QSettings const settings(file, QSettings::NativeFormat);
    QStringList texts;
    for (QString const& key : settings.allKeys())
        CollectTexts(settings.value(key), texts);
    return texts;
}

// The text as QSettings serialises it inside stored maps.
QByteArray Utf16(char const* text)
{
    QByteArray bytes;
    for (char const* c = text; *c; ++c)
        bytes.append('\0').append(*c);
    return bytes;
}

// The remembered password goes to the desktop's keychain once the site has taken the upload, and leaves it
// when the user unchecks the box; it is in no settings file and no log.
TEST_F(YouTubeUpload, RememberedPasswordLivesInTheKeychainOnly)
{
    upload_test::PrivateKeyring keyring;
    if (!keyring.Problem().isEmpty())
        GTEST_SKIP() << keyring.Problem().toStdString();
    s_log.clear();
    QtMessageHandler const previous = qInstallMessageHandler(RecordLog);

    Form form;
    form.login = QStringLiteral("keeper@example.com");
    form.password = QStringLiteral("kept-s3cret-\u00e9");
    form.remember = true;
    QStringList const item = {QStringLiteral("user"), form.login, QStringLiteral("server"),
                              EX_YouTubeExporter::KeychainService()};
    login.Then(Fill(form));
    {
        auto const exporter = Start();
        ASSERT_TRUE(WaitUntil([&] { return world->messages.Count(kSuccess) == 1; }));
    }
    QByteArray secret;
    EXPECT_TRUE(keyring.Lookup(item, secret));
    // The keychain keeps the password's bytes, which the secret service stores in base 64.
    EXPECT_EQ(QByteArray::fromBase64(secret), form.password.toUtf8()) << secret.toStdString();
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    EXPECT_TRUE(preferences->m_rememberYTLogin);
    EXPECT_EQ(preferences->m_ytLogin.ToQString(), form.login);
    preferences->StoreAllPreferences();
    QStringList const settings =
        SettingsTexts(UserSettings::UserStoreFile()) + SettingsTexts(UserSettings::SystemStoreFile());
    EXPECT_TRUE(settings.contains(form.login)) << "the login is remembered in the settings";
    for (QString const& text : settings)
        EXPECT_FALSE(text.contains(QStringLiteral("kept-s3cret"))) << text.toStdString();
    for (QString const& folder :
         {qEnvironmentVariable("HOME"), QFileInfo(UserSettings::UserStoreFile()).path()})
        for (QByteArray const& bytes :
             {form.password.toUtf8(), QByteArray("kept-s3cret"), Utf16("kept-s3cret")})
            EXPECT_EQ(FilesHolding(folder, bytes), QStringList());

    // The next upload starts from what was remembered; unchecking the box forgets it.
    QString shownLogin;
    QString shownPassword;
    login.Then(
        [&](QDialog& dialog)
        {
            shownLogin = dialog.findChild<QLineEdit*>(QStringLiteral("username"))->text();
            shownPassword = dialog.findChild<QLineEdit*>(QStringLiteral("password"))->text();
            EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("rememberLogin"))->isChecked());
            Form forget = form;
            forget.remember = false;
            return Fill(forget)(dialog);
        });
    {
        auto const exporter = Start();
        ASSERT_TRUE(WaitUntil([&] { return world->messages.Count(kSuccess) == 2; }));
    }
    EXPECT_EQ(shownLogin, form.login);
    EXPECT_EQ(shownPassword, form.password);
    EXPECT_FALSE(keyring.Lookup(item, secret)) << secret.toStdString();
    EXPECT_FALSE(preferences->m_rememberYTLogin);
    EXPECT_TRUE(preferences->m_ytLogin.empty());

    qInstallMessageHandler(previous);
    for (QString const& line : s_log)
        EXPECT_FALSE(line.contains(QStringLiteral("kept-s3cret"))) << line.toStdString();
    for (QString const& text : world->messages.texts)
        EXPECT_FALSE(text.contains(QStringLiteral("kept-s3cret")));
}

TEST(YouTubeReplies, CategoryDocumentOfAnotherRootAddsNothing)
{
    EXPECT_TRUE(EX_YouTubeExporter::ReadCategories(
                    "<atom:feed xmlns:atom='http://www.w3.org/2005/Atom' xmlns:yt='y'>"
                    "<atom:category term='A' label='A'><yt:assignable/></atom:category></atom:feed>")
                    .empty());
    EXPECT_TRUE(EX_YouTubeExporter::ReadCategories("").empty());
    EXPECT_TRUE(EX_YouTubeExporter::ReadCategories("Auth=T").empty());
    // A category without a label is offered with an empty one.
    auto const categories = EX_YouTubeExporter::ReadCategories(
        "<app:categories xmlns:app='a' xmlns:atom='b' xmlns:yt='c'>"
        "<atom:category term='NoLabel'><yt:assignable/></atom:category></app:categories>");
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0].m_term, "NoLabel");
    EXPECT_TRUE(categories[0].m_label.isEmpty());
}

TEST(YouTubeReplies, LoginReplyGivesTokenAndUserName)
{
    struct Case
    {
        QByteArray body;
        bool ok;
        QByteArray token;
        QString user;
    };
    for (Case const& c : {Case{"Auth=T\nYouTubeUser=U\n", true, "T", "U"},
                          Case{"Auth=abc123\r\nYouTubeUser=someone\r\n", true, "abc123", "someone"},
                          Case{"Auth=T", false, "T", ""}, Case{"Auth=T\n", false, "T", ""},
                          // Control characters inside the values: neither reaches a request.
                          Case{"Auth=T\rX: 1\nYouTubeUser=U\n", false, "", ""},
                          Case{"Auth=T\nYouTubeUser=U\x1b\n", false, "", ""}})
    {
        SCOPED_TRACE(c.body.toStdString());
        QByteArray token;
        QString user;
        EXPECT_EQ(EX_YouTubeExporter::ReadLoginReply(c.body, token, user), c.ok);
        EXPECT_EQ(token, c.token);
        EXPECT_EQ(user, c.user);
    }
}

} // namespace
} // namespace youtube_exporter_test
