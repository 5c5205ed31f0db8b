// Tutorial entries read from a real tutorials file in a scratch resource layout: which entries a language and
// product keep, how the folder variables resolve, which targets are web addresses or project files, icons and
// rich tool tips, and the entries' numbers.
#include "SU_Tutorial.h"

#include "RM_CoreResource.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace SU_TutorialTest
{

class SU_TutorialTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(QStringLiteral("Resources/English.lproj/help/full"));
        QDir(m_root.path()).mkpath(QStringLiteral("Resources/samples"));
        QDir(m_root.path()).mkpath(QStringLiteral("Tutorials/basics"));
        Touch(QStringLiteral("Resources/English.lproj/help/full/wwhelp.htm"));
        Touch(QStringLiteral("Resources/samples/walk.zvp"));
        Touch(QStringLiteral("Tutorials/basics/lesson1.zvp"));
        QImage square(32, 32, QImage::Format_ARGB32);
        square.fill(Qt::red);
        square.save(m_root.filePath(QStringLiteral("Resources/square.png")));
        QImage wide(32, 16, QImage::Format_ARGB32);
        wide.fill(Qt::blue);
        wide.save(m_root.filePath(QStringLiteral("Resources/wide.png")));
        RM_CoreResource::SetResourceFolder(UT_String(m_root.filePath(QStringLiteral("Resources"))));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }
    void TearDown() override
    {
        RM_CoreResource::SetResourceFolder(UT_String());
        QLocale::setDefault(QLocale::system());
    }

    void Touch(QString const& relative)
    {
        QFile file(m_root.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    QString WriteList(QByteArray const& entries)
    {
        QString const path = m_root.filePath(QStringLiteral("list.xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<?xml version=\"1.0\"?>\n<tutorials name=\"Samples\">" + entries + "</tutorials>\n");
        return path;
    }

    static QByteArray Entry(QByteArray const& caption, QByteArray const& target,
                            QByteArray const& attributes = "", QByteArray const& more = "")
    {
        return "<tutorial" + attributes + "><caption>" + caption + "</caption><target>" + target +
               "</target>" + more + "</tutorial>";
    }

    static QStringList Captions(SU_Tutorials const& list)
    {
        QStringList captions;
        for (int i = 0; i < list.count(); ++i)
            captions << list.tutorial(i)->caption().ToQString();
        return captions;
    }

    QTemporaryDir m_root;
};

TEST_F(SU_TutorialTest, LanguageAndProductChooseTheEntries)
{
    QByteArray const entries = Entry("any", "https://example.org/a") +
                               Entry("french", "https://example.org/b", " lang=\"fr\"") +
                               Entry("english", "https://example.org/c", " lang=\"en\"") +
                               Entry("lite", "https://example.org/d", " product=\"lite\"") +
                               Entry("full", "https://example.org/e", " product=\"full\"") +
                               "<other><caption>skipped</caption></other>";
    QString const path = WriteList(entries);
    SU_Tutorials const english{UT_String(path)};
    EXPECT_EQ(Captions(english), (QStringList{"any", "english", "full"}));
    EXPECT_EQ(english.objectName(), QStringLiteral("Samples"));
    EXPECT_EQ(english.tutorial(-1), nullptr);
    EXPECT_EQ(english.tutorial(3), nullptr);

    QLocale::setDefault(QLocale(QStringLiteral("fr_CA")));
    SU_Tutorials const french{UT_String(path)};
    EXPECT_EQ(Captions(french), (QStringList{"any", "french", "full"}));
}

TEST_F(SU_TutorialTest, VariablesResolveAndMissingFilesDropTheEntry)
{
    QString const resources = QDir(m_root.filePath(QStringLiteral("Resources"))).absolutePath();
    QString const tutorials = QDir(m_root.filePath(QStringLiteral("Tutorials"))).absolutePath();
    QByteArray const entries = Entry("tuto", "$TUTObasics/lesson1.zvp") +
                               Entry("res", "$RESsamples/walk.zvp") + Entry("help", "somewhere/$HELP/else") +
                               Entry("gone", "$TUTObasics/none.zvp") + Entry("empty", "");
    SU_Tutorials const list{UT_String(WriteList(entries))};
    ASSERT_EQ(Captions(list), (QStringList{"tuto", "res", "help"}));
    EXPECT_EQ(QFileInfo(list.tutorial(0)->target().ToQString()).canonicalFilePath(),
              QFileInfo(tutorials + QStringLiteral("/basics/lesson1.zvp")).canonicalFilePath());
    EXPECT_TRUE(
        list.tutorial(0)->target().ToQString().startsWith(RM_CoreResource::RM_TutorialPath().ToQString()));
    EXPECT_EQ(QFileInfo(list.tutorial(1)->target().ToQString()).canonicalFilePath(),
              QFileInfo(resources + QStringLiteral("/samples/walk.zvp")).canonicalFilePath());
    EXPECT_EQ(
        QFileInfo(list.tutorial(2)->target().ToQString()).canonicalFilePath(),
        QFileInfo(resources + QStringLiteral("/English.lproj/help/full/wwhelp.htm")).canonicalFilePath());
    // Without a tool tip element the tool tip is the target.
    EXPECT_EQ(list.tutorial(1)->tooltip(), list.tutorial(1)->target());
}

TEST_F(SU_TutorialTest, WebAddressesAndProjectFiles)
{
    struct Case
    {
        char const* target;
        bool url;
        bool appFile;
    };
    Case const cases[] = {{"http://example.org/x", true, false}, {"https://example.org/x", true, false},
                          {"/tmp/page.html", true, false},       {"/tmp/page.htm", true, false},
                          {"/tmp/PAGE.HTML", false, false},      {"HTTP://example.org", false, false},
                          {"/tmp/walk.zvp", false, true},        {"/tmp/Walk.ZVPD", false, true},
                          {"/tmp/old.drv2", false, true},        {"/tmp/movie.mov", false, false}};
    for (Case const& c : cases)
    {
        SU_Tutorial const entry(UT_String(c.target), UT_String(c.target), UT_String(), UT_String(),
                                QPixmap());
        EXPECT_EQ(entry.isTargetURL(), c.url) << c.target;
        EXPECT_EQ(entry.isTargetAppFile(), c.appFile) << c.target;
        if (c.url)
        {
            EXPECT_TRUE(entry.isValid()) << c.target;
        }
    }
}

TEST_F(SU_TutorialTest, IconsFitSixteenPixelsAndToolTipsKeepTheirMarkup)
{
    QByteArray const entries =
        Entry("square", "https://example.org/a", "", "<icon>$RESsquare.png</icon>") +
        Entry("wide", "https://example.org/b", "", "<icon>$RESwide.png</icon>") +
        Entry("missing", "https://example.org/c", "", "<icon>$RESnone.png</icon>") +
        Entry("rich", "https://example.org/d", "", "<tooltip>\n  <p>Learn <b>bones</b></p>\n</tooltip>");
    SU_Tutorials const list{UT_String(WriteList(entries))};
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.tutorial(0)->icon().size(), QSize(16, 16));
    EXPECT_EQ(list.tutorial(1)->icon().size(), QSize(16, 8));
    EXPECT_TRUE(list.tutorial(2)->icon().isNull());
    EXPECT_EQ(list.tutorial(3)->tooltip().ToQString(), QStringLiteral("<p>Learn <b>bones</b></p>"));
}

TEST_F(SU_TutorialTest, NumbersAreUniqueAndCopiesKeepThem)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(Entry("one", "https://example.org/a")));
    SU_Tutorial const first(document.documentElement());
    SU_Tutorial const second(document.documentElement());
    EXPECT_NE(first.tutorialID(), second.tutorialID());
    SU_Tutorial const copy(first);
    EXPECT_EQ(copy.tutorialID(), first.tutorialID());
    SU_Tutorial assigned;
    assigned = second;
    EXPECT_EQ(assigned.tutorialID(), second.tutorialID());
    EXPECT_EQ(assigned.caption().ToQString(), QStringLiteral("one"));
}

TEST_F(SU_TutorialTest, UnreadableFilesGiveEmptyLists)
{
    SU_Tutorials const missing{UT_String(m_root.filePath(QStringLiteral("none.xml")))};
    EXPECT_EQ(missing.count(), 0);
    QString const path = m_root.filePath(QStringLiteral("broken.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<tutorials><tutorial><caption>x</caption>");
    file.close();
    SU_Tutorials const broken{UT_String(path)};
    EXPECT_EQ(broken.count(), 0);
}

} // namespace SU_TutorialTest
