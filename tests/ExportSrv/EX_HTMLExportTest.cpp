// The HTML page beside an exported movie: which movies get one, its lines and values, names escaped for the
// page in its declared character set, a page replaced, and what xmllint says of it.

#include "EX_HTMLExport.h"

#include "ExportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QSize>

#include <gtest/gtest.h>

namespace html_export_test
{
namespace
{
class HTMLExportTest : public testing::Test
{
protected:
    // Exports the page of a movie of that name (the movie itself need not exist) and reads it back.
    QByteArray PageOf(QString const& movieName, bool* made = nullptr, QSize size = QSize())
    {
        PL_FileSpec movie(UT_String(m_fixture.Path(movieName)));
        EX_HTMLExport page;
        if (size.isValid())
            page.SetMovieSize(size.width(), size.height());
        bool const answer = page.DoExport(movie);
        if (made)
            *made = answer;
        QFile file(m_fixture.Path(QFileInfo(movieName).completeBaseName() + ".html"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    export_test::ExportFixture m_fixture;
};

TEST_F(HTMLExportTest, ASwfGetsItsPageWithItsNamesAndByDefault640By480)
{
    bool made = false;
    QByteArray const page = PageOf("walk.swf", &made);
    EXPECT_TRUE(made);
    QList<QByteArray> const lines = page.split('\n');
    ASSERT_EQ(lines.size(), 44); // 43 lines, each ending with a newline
    EXPECT_EQ(lines[0], "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">");
    EXPECT_EQ(lines[2], "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\" />");
    EXPECT_EQ(lines[3], "<title>walk</title>");
    EXPECT_EQ(lines[7], "\tfont-family: Verdana, Arial, Helvetica, sans-serif;");
    EXPECT_EQ(lines[15], "   <table border='0' cellpadding='0' align=\"left\">");
    EXPECT_EQ(lines[20], "         <object classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\"");
    EXPECT_TRUE(lines[21].startsWith("                 codebase=\"https://"));
    EXPECT_TRUE(lines[21].endsWith("#version=8,0,0,0\""));
    EXPECT_EQ(lines[22], "                 width=\"640\" height=\"480\" id=\"walk.swf \" align=\"middle\">");
    EXPECT_EQ(lines[24], "             <param name=\"movie\" value=\"walk.swf\" />");
    EXPECT_EQ(lines[27], "          <embed src=\"walk.swf\" quality=\"high\" bgcolor=\"#ffffff\"");
    EXPECT_EQ(lines[28], "                 width=\"640\" height=\"480\" name=\"walk.swf\" align=\"middle\"");
    // The embed element is closed by its end tag alone, so that HTML parsers meet no stray end tag.
    EXPECT_TRUE(lines[30].endsWith("/\">"));
    EXPECT_EQ(lines[31], "          </embed>");
    EXPECT_EQ(lines[32], "         </object>");
    EXPECT_TRUE(lines[38].contains(">Zorvane Studio</a></p>"));
    EXPECT_EQ(lines[42], "</html>");
    EXPECT_EQ(export_test::XmlLint(m_fixture.Path("walk.html")).toStdString(), "");
}

TEST_F(HTMLExportTest, AMovGetsTheQuickTimeLinesAndOtherExtensionsGetNoPage)
{
    QByteArray const page = PageOf("walk.mov");
    QList<QByteArray> const lines = page.split('\n');
    ASSERT_EQ(lines.size(), 44);
    EXPECT_EQ(lines[20], "         <object classid='clsid:02BF25D5-8C17-4B23-BC80-D3488ABDDC6B'");
    EXPECT_EQ(lines[21], "                 width=\"640\" height=\"480\"");
    EXPECT_EQ(lines[23], "            <param name='src' value=\"walk.mov\">");
    EXPECT_EQ(lines[27], "            <embed src=\"walk.mov\"");
    EXPECT_EQ(lines[28], "                   width=\"640\" height=\"480\" autoplay=\"true\" ");
    EXPECT_EQ(lines[31], "            </embed>");
    EXPECT_EQ(export_test::XmlLint(m_fixture.Path("walk.html")).toStdString(), "");
    for (char const* other : {"a.MOV", "b.Swf", "c.dv", "d.png", "e.avi"})
    {
        bool made = true;
        EXPECT_TRUE(PageOf(other, &made).isEmpty()) << other;
        EXPECT_FALSE(made) << other;
    }
}

// Given the movie's size, both pages show the movie at it; a size of nothing leaves 640 x 480.
TEST_F(HTMLExportTest, ThePageShowsTheMovieAtTheMoviesSize)
{
    for (char const* name : {"walk.swf", "walk.mov"})
    {
        QByteArray const page = PageOf(name, nullptr, QSize(1920, 1080));
        EXPECT_EQ(page.count("width=\"1920\" height=\"1080\""), 2) << name;
        EXPECT_EQ(page.count("640"), 0) << name;
        EXPECT_EQ(export_test::XmlLint(m_fixture.Path("walk.html")).toStdString(), "");
    }
    EXPECT_EQ(PageOf("walk.swf", nullptr, QSize(0, 0)).count("width=\"640\" height=\"480\""), 2);
}

TEST_F(HTMLExportTest, NamesAreEscapedAndWhatIsoLatin1CannotHoldGoesAsNumericReferences)
{
    EXPECT_EQ(EX_HTMLExport::EscapeForPage(UT_String("Tom & Jerry \"<1>\" 'x'")),
              "Tom &amp; Jerry &quot;&lt;1&gt;&quot; &#39;x&#39;");
    EXPECT_EQ(EX_HTMLExport::EscapeForPage(UT_String("caf\xc3\xa9")), "caf\xe9");
    EXPECT_EQ(EX_HTMLExport::EscapeForPage(UT_String("\xe6\x97\xa5\xe6\x9c\xac")), "&#26085;&#26412;");
    // A character beyond the 16-bit range, given as a surrogate pair, is one reference.
    EXPECT_EQ(EX_HTMLExport::EscapeForPage(UT_String("\xf0\x9f\x8e\xac")), "&#127916;");

    QByteArray const page = PageOf("Tom & Jerry \"caf\xc3\xa9\" \xe6\x97\xa5.swf");
    EXPECT_TRUE(page.contains("<title>Tom &amp; Jerry &quot;caf\xe9&quot; &#26085;</title>"));
    EXPECT_TRUE(page.contains("id=\"Tom &amp; Jerry &quot;caf\xe9&quot; &#26085;.swf \""));
    EXPECT_EQ(
        export_test::XmlLint(m_fixture.Path("Tom & Jerry \"caf\xc3\xa9\" \xe6\x97\xa5.html")).toStdString(),
        "");
}

TEST_F(HTMLExportTest, AnExistingPageIsReplacedAndALinkOfItsNameIsNotFollowed)
{
    QString const pagePath = m_fixture.Path("walk.html");
    {
        QFile old(pagePath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(10000, 'x'));
    }
    QByteArray const page = PageOf("walk.swf");
    EXPECT_TRUE(page.startsWith("<html"));
    EXPECT_FALSE(page.contains("xxx"));

    QString const outside = m_fixture.m_settings.filePath("outside.html");
    {
        QFile target(outside);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("keep");
    }
    ASSERT_TRUE(QFile::remove(pagePath));
    ASSERT_TRUE(QFile::link(outside, pagePath));
    EXPECT_TRUE(PageOf("walk.swf").startsWith("<html"));
    EXPECT_FALSE(QFileInfo(pagePath).isSymLink());
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("keep"));
}

TEST_F(HTMLExportTest, APageThatCannotBeWrittenIsSkippedQuietly)
{
    // A folder takes the page's name: the page is skipped, the export still counts.
    ASSERT_TRUE(QDir().mkpath(m_fixture.Path("walk.html")));
    bool made = false;
    PageOf("walk.swf", &made);
    EXPECT_TRUE(made);
    EXPECT_TRUE(QFileInfo(m_fixture.Path("walk.html")).isDir());
    EXPECT_TRUE(m_fixture.Messages().empty());
    EX_HTMLExport page;
    PL_FileSpec folder(UT_String(m_fixture.Path("walk.html")));
    EXPECT_FALSE(page.WriteHTMLFile(folder, {}));
}

} // namespace
} // namespace html_export_test
