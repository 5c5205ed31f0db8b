#include "UT_Translate.h"

#include "GuiTestApplication.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstring>

namespace ut_translate_test
{

namespace
{
// Knows one text in two contexts, and a non-ASCII text, as a loaded translation file would.
class TwoContextTranslator : public QTranslator
{
public:
    QString translate(char const* context, char const* source, char const*, int) const override
    {
        if (std::strcmp(source, "Save As") == 0 && std::strcmp(context, "QObject") == 0)
            return QStringLiteral("Enregistrer sous");
        if (std::strcmp(source, "Save As") == 0 && std::strcmp(context, "ZVSDocument") == 0)
            return QStringLiteral("Enregistrer le projet sous");
        if (std::strcmp(source, "Sc\xC3\xA8ne") == 0 && std::strcmp(context, "Menu") == 0)
            return QStringLiteral("Szene");
        return QString();
    }
    bool isEmpty() const override { return false; }
};
} // namespace

TEST(UT_Translate, EachContextFindsItsOwnTranslation)
{
    QGuiApplication* application = test_support::GuiTestApplication();
    ASSERT_NE(application, nullptr);
    TwoContextTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    struct Case
    {
        UT_String text;
        char const* context;
        char const* expected;
    };
    Case const cases[] = {
        {UT_String("Save As"), "QObject", "Enregistrer sous"},
        {UT_String("Save As"), "ZVSDocument", "Enregistrer le projet sous"},
        // A context without a translation of the text gives the text itself.
        {UT_String("Save As"), "CDrawingView", "Save As"},
        {UT_String("Quit"), "QObject", "Quit"},
        // Texts of any language reach the translators whole, and come back whole.
        {UT_String("Sc\xC3\xA8ne"), "Menu", "Szene"},
        {UT_String("Sc\xC3\xA8ne"), "QObject", "Sc\xC3\xA8ne"},
        {UT_String(), "Menu", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(UT_Translate(c.text, c.context), UT_String(c.expected)) << c.context;
    // The common context is the default; texts come as C strings and as Qt strings alike.
    EXPECT_EQ(UT_Translate("Save As"), UT_String("Enregistrer sous"));
    EXPECT_EQ(UT_Translate(QStringLiteral("Save As"), "ZVSDocument"),
              UT_String("Enregistrer le projet sous"));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(UT_Translate("Save As", "ZVSDocument"), UT_String("Save As"));
}

} // namespace ut_translate_test
