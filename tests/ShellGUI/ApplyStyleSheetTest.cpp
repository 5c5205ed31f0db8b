// Choosing the application's style sheet: the requested sheet, else "Default_mac", else the first one, else
// none at all.
#include "MainApplication.h"
#include "RM_CoreResource.h"
#include "UI_StyleSheet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace apply_style_sheet_test
{

namespace
{
// A resource folder of its own with the style sheets a test puts into it.
class StyleFolder
{
public:
    StyleFolder()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("Styles"));
        RM_CoreResource::SetResourceFolder(UT_String(m_dir.path()));
    }
    ~StyleFolder()
    {
        RM_CoreResource::SetResourceFolder(UT_String());
        qApp->setStyleSheet(QString());
    }

    // Writes Styles/<folder>/<file> named `name`, colouring labels with `colour`; returns its path.
    QString Add(QString const& folder, QString const& file, QString const& name, QString const& colour)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("Styles/") + folder);
        QString const path = m_dir.path() + QStringLiteral("/Styles/") + folder + QLatin1Char('/') + file;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("/*\n<ZVS_METADATA>\n    <META name=\"Name\" content=\"%1\"/>\n"
                                 "</ZVS_METADATA>\n*/\nQLabel { color: %2; }\n")
                      .arg(name, colour)
                      .toUtf8());
        return path;
    }

private:
    QTemporaryDir m_dir;
};
} // namespace

TEST(ApplyStyleSheet, TheRequestedSheetElseDefaultMacElseTheFirstElseNone)
{
    StyleFolder styles;
    QString const alpha = styles.Add(QStringLiteral("Alpha"), QStringLiteral("alpha.qss"),
                                     QStringLiteral("Alpha"), QStringLiteral("red"));
    styles.Add(QStringLiteral("Mac"), QStringLiteral("mac.qss"), QStringLiteral("Default_mac"),
               QStringLiteral("blue"));

    MainApplication::ApplyStyleSheetTo(qApp, UT_String(alpha));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("red")));
    // The same sheet twice gives the same result.
    MainApplication::ApplyStyleSheetTo(qApp, UT_String(alpha));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("red")));

    MainApplication::ApplyStyleSheetTo(qApp, UT_String(alpha + QStringLiteral(".missing")));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("blue")));

    // An empty request changes nothing.
    MainApplication::ApplyStyleSheetTo(qApp, UT_String());
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("blue")));

    std::list<UT_String> names;
    MainApplication::GetStyleList(names);
    EXPECT_EQ(names.size(), 2u);
}

TEST(ApplyStyleSheet, WithoutDefaultMacTheFirstSheetAndWithoutSheetsNone)
{
    {
        StyleFolder styles;
        styles.Add(QStringLiteral("Only"), QStringLiteral("only.qss"), QStringLiteral("Only"),
                   QStringLiteral("green"));
        MainApplication::ApplyStyleSheetTo(qApp, UT_String("/nowhere/else.qss"));
        EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("green")));
    }
    StyleFolder empty;
    qApp->setStyleSheet(QStringLiteral("QLabel { color: pink; }"));
    MainApplication::ApplyStyleSheetTo(qApp, UT_String("/nowhere/else.qss"));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST(ApplyStyleSheet, EveryImageTheShippedSheetsNameIsAFile)
{
    // An image that resolves to nothing, or to a folder, makes Qt complain each time a widget is styled.
    RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_SOURCE_RESOURCES)));
    std::list<UI_StyleSheet> sheets;
    UI_StyleSheetEditor::GetStyleSheetList(sheets);
    EXPECT_FALSE(sheets.empty());
    QRegularExpression const url(QStringLiteral("url\\(([^)]*)\\)"));
    int images = 0;
    for (UI_StyleSheet const& sheet : sheets)
    {
        QString const text = sheet.content(true).ToQString();
        for (QRegularExpressionMatch const& match : url.globalMatch(text))
        {
            ++images;
            QString const path = match.captured(1).trimmed();
            EXPECT_TRUE(QFileInfo(path).isFile()) << sheet.name().utf8() << ": " << path.toStdString();
        }
    }
    RM_CoreResource::SetResourceFolder(UT_String());
    EXPECT_GT(images, 0);
}

} // namespace apply_style_sheet_test
