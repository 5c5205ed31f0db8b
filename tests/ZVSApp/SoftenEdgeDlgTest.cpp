// The Feather Edges dialog from its form: title, ranges, the presets the caller gives, and the question asked
// before accepting more than 30 bands, whose No keeps the dialog open with the band count selected.

#include "DT_SoftenEdgeDlg.h"

#include "RM_CoreResource.h"
#include "UT_MessageHandler.h"
#include "UT_String.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace soften_edge_dlg_test
{
namespace
{
class Answering : public UT_MessageHandler
{
public:
    explicit Answering(int answer) : m_answer(answer) {}
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        types.push_back(type);
        titles.push_back(title.ToQString());
        texts.push_back(text.ToQString());
        return m_answer;
    }
    std::vector<MessageType> types;
    std::vector<QString> titles;
    std::vector<QString> texts;

private:
    int m_answer;
};

class SoftenEdgeDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // This process runs the program in children; the dialog needs an application of its own here,
        // without a display.
        if (!QApplication::instance())
        {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            m_application = std::make_unique<QApplication>(m_argc, m_argv);
        }
        RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_SOURCE_DIR "/Resources")));
    }
    void TearDown() override
    {
        RM_CoreResource::SetResourceFolder(UT_String());
        m_application.reset();
    }

private:
    int m_argc = 1;
    char m_name[16] = "SoftenEdgeDlg";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_application;
};

TEST_F(SoftenEdgeDlgTest, TheFormGivesTwoSpinBoxesFromOneToAHundredAndThePresetsShow)
{
    DT_SoftenEdgeDlg dialog(nullptr);
    ASSERT_TRUE(dialog.GetDialog());
    EXPECT_EQ(dialog.GetDialog()->windowTitle(), QStringLiteral("Feather Edges"));
    ASSERT_TRUE(dialog.GetWidthEdit());
    ASSERT_TRUE(dialog.GetNumEdit());
    for (QSpinBox const* box : {dialog.GetWidthEdit(), dialog.GetNumEdit()})
    {
        EXPECT_EQ(box->minimum(), 1);
        EXPECT_EQ(box->maximum(), 100);
    }
    dialog.SetNum(10);
    dialog.SetWidth(5);
    EXPECT_EQ(dialog.GetNum(), 10);
    EXPECT_EQ(dialog.GetWidth(), 5);
    // Typing replaces the width.
    EXPECT_EQ(dialog.GetWidthEdit()->findChild<QLineEdit*>()->selectedText(), QStringLiteral("5"));
}

struct AcceptCase
{
    int bands;
    int answer;
    bool asked;
    int result;
};

class SoftenEdgeDlgAcceptTest : public SoftenEdgeDlgTest, public testing::WithParamInterface<AcceptCase>
{
};

TEST_P(SoftenEdgeDlgAcceptTest, MoreThanThirtyBandsAreAskedFirst)
{
    AcceptCase const& c = GetParam();
    Answering handler(c.answer);
    UT_MsgHandlerSetter const setter(&handler);
    DT_SoftenEdgeDlg dialog(nullptr);
    ASSERT_TRUE(dialog.GetDialog());
    dialog.SetNum(c.bands);
    dialog.SetResult(-1);
    QMetaObject::invokeMethod(&dialog, "Accept");
    EXPECT_EQ(dialog.Result(), c.result);
    ASSERT_EQ(handler.texts.size(), c.asked ? 1u : 0u);
    if (c.asked)
    {
        EXPECT_EQ(handler.types[0], UT_MessageHandler::eWarning);
        EXPECT_EQ(handler.titles[0], QStringLiteral("Feather Edges"));
        EXPECT_EQ(handler.texts[0],
                  QStringLiteral("The selected number of steps is higher than the recommended values.  For "
                                 "optimal performance, choose a value between 5 and 30.\nDo you want to "
                                 "continue?"));
    }
    if (c.result != 1)
    {
        EXPECT_EQ(dialog.GetNumEdit()->findChild<QLineEdit*>()->selectedText(), QString::number(c.bands));
    }
}

INSTANTIATE_TEST_SUITE_P(Bands, SoftenEdgeDlgAcceptTest,
                         testing::Values(AcceptCase{30, 0, false, 1}, AcceptCase{10, 0, false, 1},
                                         AcceptCase{31, 1, true, 1}, AcceptCase{31, 0, true, -1},
                                         AcceptCase{100, 0, true, -1}));
} // namespace
} // namespace soften_edge_dlg_test
