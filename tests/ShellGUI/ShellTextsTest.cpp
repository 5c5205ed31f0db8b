// The texts the shell hands to the toolkit and to the XML widget builder: the application-menu translator
// and the builder's localizer.
#include "WUI_Localizer.h"
#include "ZVSMacMenuTranslator.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace shell_texts_test
{

TEST(ZVSMacMenuTranslator, AnswersOnlyTheToolkitsOwnMenuAndWizardTexts)
{
    ZVSMacMenuTranslator translator;
    EXPECT_FALSE(translator.isEmpty());
    struct Case
    {
        char const* context;
        char const* source;
        char const* answer; // with no translation loaded, the program's own source text
    };
    Case const cases[] = {
        {"QMenuBar", "Preference", "Preference"},
        {"QMenuBar", "About", "About"},
        {"QMenuBar", "About %1", "About %1"}, // the toolkit still inserts the application name
        {"QMenuBar", "Exit", "E&xit"},
        {"Q3Wizard", "&Cancel", "C&ancel"},
        {"Q3Wizard", "< &Back", "< Back"},
        {"Q3Wizard", "&Next >", "&Next >"},
        {"Q3Wizard", "&Finish", "&Finish"},
        // Not ours: an empty answer means "no translation".
        {"QMenuBar", "Preferences", ""},
        {"QMenuBar", "exit", ""},
        {"QWizard", "&Cancel", ""},
        {"Q3Wizard", "Exit", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(translator.translate(c.context, c.source), QString::fromUtf8(c.answer))
            << c.context << " / " << c.source;
}

TEST(ZVSMacMenuTranslator, InstalledItAnswersTheToolkitsLookUps)
{
    ZVSMacMenuTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(QCoreApplication::translate("QMenuBar", "Exit"), QStringLiteral("E&xit"));
    EXPECT_EQ(QCoreApplication::translate("QMenuBar", "Quit"), QStringLiteral("Quit"));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(QCoreApplication::translate("QMenuBar", "Exit"), QStringLiteral("Exit"));
}

TEST(WUI_Localizer, DisplayTextsLoseEveryAmpersand)
{
    WUI_Localizer const localizer;
    struct Case
    {
        char const* text;
        char const* shown;
    };
    Case const cases[] = {{"&File", "File"},
                          {"Save &As...", "Save As..."},
                          {"Salt && Pepper", "Salt  Pepper"},
                          {"a&&&b", "ab"},
                          {"Plain", "Plain"},
                          {"", ""}};
    for (Case const& c : cases)
        EXPECT_EQ(localizer.GetString(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST(WUI_Localizer, AResourceTheSkinLacksIsReturnedAsGiven)
{
    WUI_Localizer const localizer;
    EXPECT_EQ(localizer.GetResourcePath(QStringLiteral("icons/no_such_picture_here.png")),
              QStringLiteral("icons/no_such_picture_here.png"));
}

} // namespace shell_texts_test
