#include "EX_FacebookExporter.h"

#include "PL_FileSpec.h"
#include "UploadTestServer.h"
#include "UploadTestWorld.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace facebook_exporter_test
{

using upload_test::DialogScript;
using upload_test::Reply;
using upload_test::Request;
using upload_test::Server;
using upload_test::WaitUntil;
using upload_test::World;

namespace
{

QByteArray const kMovie = QByteArray("fb-movie\0\xff bytes", 16) + QByteArray(3000, 'f');
QString const kSessionSecret = QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f9");
char const* const kSuccess = "Your animation has been successfully exported to your Facebook account.";

// One call as the site reads it: its parameters in order, decoded.
using Parameters = QList<QPair<QString, QString>>;

Parameters FormParameters(QByteArray const& body)
{
    Parameters parameters;
    for (auto const& [name, value] : QUrlQuery(QString::fromLatin1(body)).queryItems(QUrl::FullyDecoded))
        parameters.append({name, value});
    return parameters;
}

// The form parts of the multipart upload, and the head of its file part.
Parameters MultipartParameters(QByteArray const& body, QByteArray* fileHead = nullptr)
{
    Parameters parameters;
    qsizetype at = 0;
    QByteArray const delimiter = "--99a3299\r\n";
    while ((at = body.indexOf(delimiter, at)) >= 0)
    {
        at += delimiter.size();
        qsizetype const headEnd = body.indexOf("\r\n\r\n", at);
        QByteArray const head = body.mid(at, headEnd - at);
        if (!head.startsWith("Content-Disposition: form-data; name=\""))
        {
            if (fileHead)
                *fileHead = head;
            break;
        }
        QByteArray const name = head.mid(38, head.size() - 39);
        qsizetype const valueEnd = body.indexOf("\r\n", headEnd + 4);
        parameters.append(
            {QString::fromUtf8(name), QString::fromUtf8(body.mid(headEnd + 4, valueEnd - headEnd - 4))});
        at = valueEnd;
    }
    return parameters;
}

QString Value(Parameters const& parameters, QString const& name)
{
    for (auto const& [key, value] : parameters)
        if (key == name)
            return value;
    return QString();
}

// The signature as md5sum computes it over the sorted "name=value" pairs (all but sig) and the secret.
QString Md5sumSignature(Parameters const& parameters, QString const& secret)
{
    QStringList pairs;
    for (auto const& [name, value] : parameters)
        if (name != u"sig")
            pairs << name + u'=' + value;
    std::sort(pairs.begin(), pairs.end());
    QProcess md5sum;
    md5sum.start(QStringLiteral("md5sum"));
    md5sum.write((pairs.join(QString()) + secret).toUtf8());
    md5sum.closeWriteChannel();
    if (!md5sum.waitForFinished(10000))
        return QStringLiteral("md5sum did not answer");
    return QString::fromLatin1(md5sum.readAllStandardOutput().left(32));
}

QByteArray Response(QByteArray const& name, QByteArray const& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + name + " xmlns=\"http://api.facebook.com/1.0/\">" +
           inner + "</" + name + ">";
}

class FacebookUpload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listen());
        world = std::make_unique<World>(server.Host());
        Server::TrustCertificate();
        server.SetHandler([this](Request const& request) { return Answer(request); });
        movie = world->WriteMovie(QStringLiteral("walk.mov"), kMovie);
        EX_WebExporter::SetPageOpener(
            [this](QUrl const& url)
            {
                pages << url;
                return true;
            });
        login.Then(fill);
    }
    void TearDown() override
    {
        EX_WebExporter::SetPageOpener({});
        Server::ForgetCertificate();
    }

    Reply Answer(Request const& request)
    {
        if (request.Path() != "/restserver.php")
            return {404, QByteArray()};
        if (request.Header("Content-Type").startsWith("multipart/form-data"))
            return uploadReply;
        QString const method = Value(FormParameters(request.body), QStringLiteral("method"));
        calls << method;
        if (method == u"facebook.auth.createToken")
            return {200, Response("auth_createToken_response", "3e4a22bb2f5ed75114b0fc9995ea85f1")};
        if (method == u"Auth.getSession")
        {
            if (sessionErrors > 0)
            {
                --sessionErrors;
                return {200,
                        Response("error_response", "<error_code>261</error_code><error_msg>no</error_msg>")};
            }
            return {200, Response("Auth_getSession_response", "<session_key>" + sessionKey +
                                                                  "</session_key><uid>8055</uid>"
                                                                  "<expires>1173309298</expires><secret>" +
                                                                  kSessionSecret.toLatin1() + "</secret>")};
        }
        if (method == u"video.getUploadLimits")
            return {200, Response("video_getUploadLimits_response",
                                  "<length>" + QByteArray::number(lengthLimit) + "</length><size>" +
                                      QByteArray::number(sizeLimit) + "</size>")};
        if (method == u"users.hasAppPermission")
        {
            QByteArray const granted = permissions.isEmpty() ? "1" : permissions.takeFirst();
            return {200, Response("users_hasAppPermission_response", granted)};
        }
        return {200, Response("error_response", "<error_code>100</error_code>")};
    }

    std::unique_ptr<EX_FacebookExporter> Start(double duration = 12.5)
    {
        return std::make_unique<EX_FacebookExporter>(PL_FileSpec(UT_String(movie)), duration);
    }

    QPushButton* Next(EX_FacebookExporter const& exporter) const
    {
        return exporter.Wizard()->findChild<QPushButton*>(QStringLiteral("next_PushButton"));
    }
    QString Label(EX_FacebookExporter const& exporter, char const* name) const
    {
        return exporter.Wizard()->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    // Token, browser login, Next, session: until both the limits and the permission have been asked.
    void RunToTheLimits(EX_FacebookExporter& exporter)
    {
        ASSERT_NE(exporter.Wizard(), nullptr);
        ASSERT_TRUE(WaitUntil([this] { return pages.size() == 1; }));
        Next(exporter)->click();
        ASSERT_TRUE(WaitUntil([this] { return calls.count(QStringLiteral("users.hasAppPermission")) >= 1; }));
    }

    QList<Request> Calls(QString const& method) const
    {
        QList<Request> found;
        for (Request const& request : server.Requests())
            if (Value(FormParameters(request.body), QStringLiteral("method")) == method)
                found << request;
        return found;
    }

    Server server;
    std::unique_ptr<World> world;
    QString movie;
    QList<QUrl> pages;
    QStringList calls;
    int sessionErrors = 0;
    QByteArray sessionKey = "5f34e11bfb97c762e439e6a5-8055";
    int lengthLimit = 1200;
    int sizeLimit = 1024999;
    QList<QByteArray> permissions;
    Reply uploadReply{200, Response("video_upload_response", "<vid>1</vid>")};
    bool acceptLogin = true;
    DialogScript::Step fill = [this](QDialog& dialog)
    {
        dialog.findChild<QLineEdit*>(QStringLiteral("title"))->setText(QStringLiteral("Walk & run"));
        dialog.findChild<QTextEdit*>(QStringLiteral("description"))->setPlainText(QStringLiteral("A walk"));
        return acceptLogin;
    };
    DialogScript login{QStringLiteral("FacebookAuthentication")};
};

// The whole exchange with every call signed as md5sum signs it, call ids that grow, and no secret on the
// wire.
TEST_F(FacebookUpload, SignedCallsLeadToTheUpload)
{
    auto const exporter = Start();
    RunToTheLimits(*exporter);
    ASSERT_TRUE(WaitUntil([this] { return world->messages.Count(kSuccess) == 1; }));
    EXPECT_EQ(world->messages.texts.size(), 1);
    EXPECT_FALSE(exporter->Wizard()->isVisible());

    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].scheme(), "https");
    EXPECT_EQ(pages[0].path(), "/login.php");
    EXPECT_EQ(
        pages[0].query(QUrl::FullyDecoded),
        QStringLiteral("api_key=%1&v=1.0&auth_token=3e4a22bb2f5ed75114b0fc9995ea85f1").arg(World::ApiKey));

    EXPECT_EQ(calls, (QStringList{"facebook.auth.createToken", "Auth.getSession", "video.getUploadLimits",
                                  "users.hasAppPermission"}));
    struct Expected
    {
        QString method;
        QStringList names;
        QString secret;
    };
    QString const appSecret = QString::fromLatin1(World::Secret);
    for (Expected const& expected :
         {Expected{"facebook.auth.createToken", {"method", "api_key", "v", "sig"}, appSecret},
          Expected{"Auth.getSession", {"method", "api_key", "v", "auth_token", "sig"}, appSecret},
          Expected{"video.getUploadLimits",
                   {"method", "call_id", "api_key", "v", "session_key", "sig"},
                   kSessionSecret},
          Expected{"users.hasAppPermission",
                   {"method", "call_id", "api_key", "v", "ext_perm", "session_key", "sig"},
                   kSessionSecret}})
    {
        SCOPED_TRACE(expected.method.toStdString());
        QList<Request> const requests = Calls(expected.method);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
        Parameters const parameters = FormParameters(requests[0].body);
        QStringList names;
        for (auto const& [name, value] : parameters)
            names << name;
        EXPECT_EQ(names, expected.names);
        EXPECT_EQ(Value(parameters, QStringLiteral("api_key")), World::ApiKey);
        EXPECT_EQ(Value(parameters, QStringLiteral("sig")), Md5sumSignature(parameters, expected.secret));
    }
    EXPECT_EQ(Value(FormParameters(Calls("Auth.getSession")[0].body), QStringLiteral("auth_token")),
              "3e4a22bb2f5ed75114b0fc9995ea85f1");
    EXPECT_EQ(Value(FormParameters(Calls("users.hasAppPermission")[0].body), QStringLiteral("session_key")),
              "5f34e11bfb97c762e439e6a5-8055");

    Request const* upload = nullptr;
    for (Request const& request : server.Requests())
        if (request.Header("Content-Type").startsWith("multipart"))
            upload = &request;
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->Header("Content-Type"), "multipart/form-data; boundary=\"99a3299\"");
    EXPECT_EQ(upload->Header("MIME-version"), "1.0");
    QByteArray fileHead;
    Parameters const parts = MultipartParameters(upload->body, &fileHead);
    Parameters const expectedParts = {{"method", "facebook.video.upload"},
                                      {"api_key", World::ApiKey},
                                      {"v", "1.0"},
                                      {"session_key", "5f34e11bfb97c762e439e6a5-8055"},
                                      {"call_id", Value(parts, QStringLiteral("call_id"))},
                                      {"title", "Walk & run"},
                                      {"description", "A walk"},
                                      {"sig", Md5sumSignature(parts, kSessionSecret)}};
    EXPECT_EQ(parts, expectedParts);
    EXPECT_EQ(fileHead, "Content-Disposition: form-data; filename=\"walk.mov\"\r\nContent-Type: video/mp4");
    EXPECT_TRUE(upload->body.endsWith("\r\n\r\n" + kMovie + "\r\n--99a3299--"));

    // Call ids of the session grow from one call to the next.
    qint64 const limitsId =
        Value(FormParameters(Calls("video.getUploadLimits")[0].body), QStringLiteral("call_id")).toLongLong();
    qint64 const permissionId =
        Value(FormParameters(Calls("users.hasAppPermission")[0].body), QStringLiteral("call_id"))
            .toLongLong();
    qint64 const uploadId = Value(parts, QStringLiteral("call_id")).toLongLong();
    EXPECT_GT(limitsId, 0);
    EXPECT_LT(limitsId, permissionId);
    EXPECT_LT(permissionId, uploadId);

    // Neither secret crosses the wire, and neither do the user's folders.
    EXPECT_FALSE(server.Received().contains(World::Secret));
    EXPECT_FALSE(server.Received().contains(kSessionSecret.toLatin1()));
    EXPECT_FALSE(server.Received().contains(world->Folder().toUtf8()));

    EXPECT_EQ(Label(*exporter, "lengthLabel"), "Limit: 1200sec; Your file: 12.5 sec");
    EXPECT_EQ(Label(*exporter, "sizeLabel"),
              QStringLiteral("Limit: 1024 kb; Your file: %1 kb").arg(kMovie.size() / 1000));
}

TEST_F(FacebookUpload, MovieFitsTheLimitsUpToTheirExactValues)
{
    struct Case
    {
        double duration;
        int length;
        int sizeDelta;
        bool accepted;
    };
    for (Case const& c : {Case{12.0, 12, 0, true}, Case{12.0, 12, -1, false}, Case{12.5, 12, 0, false},
                          Case{12.5, 1200, 1, true}})
    {
        SCOPED_TRACE(testing::Message() << c.duration << " " << c.length << " " << c.sizeDelta);
        calls.clear();
        pages.clear();
        world->messages.texts.clear();
        login.Then(fill);
        lengthLimit = c.length;
        sizeLimit = static_cast<int>(kMovie.size()) + c.sizeDelta;
        // Refused permission: the upload does not start, and the labels stay to be read.
        permissions = {"0"};
        auto const exporter = Start(c.duration);
        RunToTheLimits(*exporter);
        ASSERT_TRUE(
            WaitUntil([&] { return !Label(*exporter, "lengthLabel").isEmpty() && pages.size() == 2; }));
        EXPECT_EQ(Label(*exporter, "videoStatus"),
                  c.accepted ? "File accepted!" : "File exceeds Facebook limits for your account...");
        EXPECT_EQ(Next(*exporter)->isEnabled(), c.accepted);
        EXPECT_EQ(pages[1].path(), "/authorize.php");
        EXPECT_EQ(pages[1].query(QUrl::FullyDecoded),
                  QStringLiteral("api_key=%1&v=1.0&ext_perm=video_upload").arg(World::ApiKey));
        EXPECT_EQ(Label(*exporter, "statusLabel"), "Asking for permissions...");
        EXPECT_EQ(world->messages.Count(kSuccess), 0);
    }
}

// Once the user has granted the permission in the browser, Next asks again and the upload follows.
TEST_F(FacebookUpload, LoginFormAndWizardLookAsDesigned)
{
    QImage form;
    login.Clear();
    login.Then(
        [&](QDialog& dialog)
        {
            fill(dialog);
            upload_test::ClearFocus(dialog);
            form = dialog.grab().toImage();
            return false;
        });
    auto const refused = Start();
    upload_test::ExpectLooksLike(form, "FacebookLogin.png");

    login.Then(fill);
    permissions = {"0"};
    auto const exporter = Start();
    RunToTheLimits(*exporter);
    ASSERT_TRUE(WaitUntil([&] { return pages.size() == 2; }));
    upload_test::ClearFocus(*exporter->Wizard());
    upload_test::ExpectLooksLike(exporter->Wizard()->grab().toImage(), "FacebookWizard.png");
}

TEST_F(FacebookUpload, NextAfterTheGrantAsksAgainAndUploads)
{
    permissions = {"0", "1"};
    auto const exporter = Start();
    RunToTheLimits(*exporter);
    ASSERT_TRUE(WaitUntil([this] { return pages.size() == 2; }));
    EXPECT_EQ(exporter->Step(), 1);
    Next(*exporter)->setEnabled(true);
    Next(*exporter)->click();
    ASSERT_TRUE(WaitUntil([this] { return world->messages.Count(kSuccess) == 1; }));
    EXPECT_EQ(calls.count(QStringLiteral("users.hasAppPermission")), 2);
}

TEST_F(FacebookUpload, MissingPermissionAsksForTheSessionAgainWithOneMessage)
{
    sessionErrors = 1;
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([this] { return pages.size() == 1; }));
    Next(*exporter)->click();
    ASSERT_TRUE(WaitUntil([this] { return world->messages.Count(kSuccess) == 1; }));
    EXPECT_EQ(world->messages.Count(QStringLiteral("[E1232]")), 1);
    EXPECT_EQ(world->messages.Count(QStringLiteral(
                  "Error: you have to allow Extended Permissions to the application.\n[E1232]")),
              1);
    EXPECT_EQ(calls.count(QStringLiteral("Auth.getSession")), 2);
    EXPECT_EQ(calls.count(QStringLiteral("facebook.auth.createToken")), 1);
}

// A failed upload is told, never left to look like a silent success.
TEST_F(FacebookUpload, FailedUploadIsReported)
{
    uploadReply = {404, QByteArray()};
    auto const exporter = Start();
    RunToTheLimits(*exporter);
    ASSERT_TRUE(WaitUntil([this] { return world->messages.Count(QStringLiteral("[E1240]")) == 1; }));
    upload_test::Settle(100);
    EXPECT_EQ(world->messages.Count(kSuccess), 0);
    EXPECT_FALSE(exporter->Succeeded());
    // The user can start over.
    EXPECT_TRUE(Next(*exporter)->isEnabled());
}

// The session key goes into the upload's form as the text of a part: a line break inside it would let the
// site's reply add parts of its own. A session whose values carry a control character is refused with the
// session error, and nothing is sent with it.
TEST_F(FacebookUpload, ASessionWithControlCharactersIsRefusedAndSendsNothing)
{
    sessionKey = "5f34&#13;&#10;--99a3299&#13;&#10;Content-Disposition: form-data; "
                 "name=&quot;title&quot;&#13;&#10;&#13;&#10;injected";
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([this] { return pages.size() == 1; }));
    Next(*exporter)->click();
    ASSERT_TRUE(WaitUntil([this] { return world->messages.Count(QStringLiteral("[E1233]")) == 1; }));
    upload_test::Settle(200);
    EXPECT_EQ(world->messages.Count(kSuccess), 0);
    EXPECT_EQ(calls.count(QStringLiteral("video.getUploadLimits")), 0);
    EXPECT_EQ(calls.count(QStringLiteral("users.hasAppPermission")), 0);
    for (Request const& request : server.Requests())
        EXPECT_FALSE(request.Header("Content-Type").startsWith("multipart/form-data"));
    EXPECT_FALSE(server.Received().contains("injected"));
}

// The movie's name goes into the upload's form as the file part's filename, where a line break would begin a
// header or a part of its own. A name with a carriage return, a line feed or another control character is
// refused with a message naming the file, before the first request: the server sees nothing.
TEST_F(FacebookUpload, AMovieNameWithControlCharactersIsRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        QString name;
        QString shown;
    };
    for (Case const& c :
         {Case{QStringLiteral("walk\r\n--99a3299\r\nContent-Disposition: form-data; name=\"x\".mov"),
               QStringLiteral("walk\\r\\n--99a3299\\r\\nContent-Disposition: form-data; name=\"x\".mov")},
          Case{QStringLiteral("walk\n.mov"), QStringLiteral("walk\\n.mov")},
          Case{QStringLiteral("walk\r.mov"), QStringLiteral("walk\\r.mov")},
          Case{QString::fromUtf8("walk\x1B.mov"), QStringLiteral("walk\\x1b.mov")}})
    {
        SCOPED_TRACE(c.shown.toStdString());
        world->messages.texts.clear();
        movie = world->WriteMovie(c.name, kMovie);
        int const shown = login.Shown();
        auto const exporter = Start();
        ASSERT_EQ(world->messages.texts.size(), 1);
        EXPECT_EQ(world->messages.texts[0],
                  QStringLiteral("The movie file \"") + c.shown +
                      QStringLiteral("\" cannot be uploaded: its name holds a line break or another control "
                                     "character. Rename the file and try again."));
        upload_test::Settle(100);
        EXPECT_EQ(login.Shown(), shown);
        EXPECT_EQ(exporter->Wizard(), nullptr);
    }
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(server.Received().isEmpty());
}

// The title and the description are parts of the upload's form: a title with a control character, or a
// description with one besides its line breaks or with the line that ends a part, brings the form back with
// a message, and nothing is sent.
TEST_F(FacebookUpload, TypedTextsThatWouldBreakTheFormBringItBackAndSendNothing)
{
    login.Clear();
    struct Case
    {
        QString title;
        QString description;
    };
    for (Case const& c : {Case{QStringLiteral("Walk\r\nand run"), QStringLiteral("A walk")},
                          Case{QStringLiteral("Walk"), QString::fromUtf8("A walk\x01")},
                          Case{QStringLiteral("Walk"), QStringLiteral("A walk\r\n--99a3299\r\ninjected")}})
    {
        SCOPED_TRACE(c.title.toStdString() + " / " + c.description.toStdString());
        world->messages.texts.clear();
        int const shown = login.Shown();
        fill = [c](QDialog& dialog)
        {
            dialog.findChild<QLineEdit*>(QStringLiteral("title"))->setText(c.title);
            dialog.findChild<QTextEdit*>(QStringLiteral("description"))->setPlainText(c.description);
            return true;
        };
        login.Then(fill);
        login.Then([](QDialog&) { return false; });
        auto const exporter = Start();
        ASSERT_TRUE(WaitUntil([&] { return login.Shown() == shown + 2; }));
        EXPECT_EQ(world->messages.texts,
                  QStringList{QStringLiteral(
                      "Please remove the control characters from the title and description.")});
        EXPECT_EQ(exporter->Wizard(), nullptr);
    }
    upload_test::Settle(100);
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(FacebookUpload, RejectedLoginDialogSendsNothing)
{
    acceptLogin = false;
    auto const exporter = Start();
    upload_test::Settle(100);
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_EQ(exporter->Wizard(), nullptr);
}

TEST_F(FacebookUpload, CancelHidesTheWizardAndNothingFollows)
{
    auto const exporter = Start();
    ASSERT_TRUE(WaitUntil([this] { return pages.size() == 1; }));
    Next(*exporter)->click();
    exporter->Wizard()->findChild<QPushButton*>(QStringLiteral("cancel_PushButton"))->click();
    EXPECT_FALSE(exporter->Wizard()->isVisible());
    upload_test::Settle(300);
    EXPECT_EQ(world->messages.texts, QStringList());
    EXPECT_EQ(calls.count(QStringLiteral("users.hasAppPermission")), 0);
}

TEST(FacebookSignature, SortsThePairsAndAppendsTheSecret)
{
    // Sorted by UTF-16 code units: upper case before lower case.
    QStringList const pairs = {"v=1.0", "api_key=k", "Method=m", "method=x"};
    QString const expected = QString::fromLatin1(
        QCryptographicHash::hash("Method=mapi_key=kmethod=xv=1.0secret", QCryptographicHash::Md5).toHex());
    EXPECT_EQ(EX_FacebookExporter::generateSignature(pairs, QStringLiteral("secret")), expected);
    QHash<QString, QString> recorded;
    QUrl query;
    EX_FacebookExporter::BuildParamsURL(QStringLiteral("a"), QStringLiteral("x&y=z +"), query, recorded,
                                        true);
    EX_FacebookExporter::BuildParamsURL(QStringLiteral("sig"), QStringLiteral("s"), query, recorded, false);
    EXPECT_EQ(query.query(QUrl::FullyEncoded), "a=x%26y%3Dz%20%2B&sig=s");
    EXPECT_EQ(EX_FacebookExporter::convert(recorded), QStringList{"a=x&y=z +"});
}

TEST(FacebookReplies, DocumentTextAndChildren)
{
    EXPECT_EQ(EX_FacebookExporter::DocumentText(Response("auth_createToken_response", "tok")), "tok");
    EXPECT_EQ(EX_FacebookExporter::DocumentText("not xml"), "");
    QHash<QString, QString> const children = EX_FacebookExporter::DocumentChildren(
        Response("r", "<length>1200</length><size>99</size><size>1</size>"));
    EXPECT_EQ(children.value("length"), "1200");
    EXPECT_EQ(children.value("size"), "99");
    EXPECT_TRUE(EX_FacebookExporter::DocumentChildren("<r><a>unclosed</r>").isEmpty());
}

} // namespace
} // namespace facebook_exporter_test
