// The animation settings dialog loaded from its real form, typed into under the offscreen platform: what the
// validators let through, when OK and set-as-default are enabled, and what set-as-default stores.
#include "PR_AnimationSettingsUI.h"

#include "CAnimationSetObj.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "UI_OKCancelButtons.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace PR_AnimationSettingsUITest
{

class PR_AnimationSettingsUITest : public testing::Test
{
protected:
    void SetUp() override
    {
        RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
        m_dialog = std::make_unique<PR_AnimationSettingsUI>(&m_preferences, nullptr);
        ASSERT_NE(m_dialog->GetDialog(), nullptr);
        m_dialog->SetFrameRate(24);
        m_dialog->SetCameraWidth(720);
        m_dialog->SetCameraHeight(540);
        m_frameRate = Find<QLineEdit>("m_frameRateEdit");
        m_width = Find<QLineEdit>("m_cameraWidthEdit");
        m_height = Find<QLineEdit>("m_cameraHeightEdit");
        m_setAsDefault = Find<QPushButton>("m_setAsDefaultButton");
        m_ok = Find<UI_OKCancelButtons>("m_OKCancelButtons")->getOKButton();
        m_cancel = Find<UI_OKCancelButtons>("m_OKCancelButtons")->getCancelButton();
    }
    void TearDown() override { RM_CoreResource::SetResourceFolder(UT_String()); }

    template <class T> T* Find(char const* name)
    {
        T* const found = m_dialog->GetDialog()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static void Retype(QLineEdit* edit, QString const& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    PR_Preferences m_preferences;
    std::unique_ptr<PR_AnimationSettingsUI> m_dialog;
    QLineEdit* m_frameRate = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QPushButton* m_setAsDefault = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

TEST_F(PR_AnimationSettingsUITest, FieldsShowAndReturnTheValues)
{
    EXPECT_EQ(m_frameRate->text(), QStringLiteral("24"));
    EXPECT_EQ(m_dialog->GetFrameRate(), 24);
    EXPECT_EQ(m_dialog->GetCameraWidth(), 720);
    EXPECT_EQ(m_dialog->GetCameraHeight(), 540);
    EXPECT_TRUE(m_ok->isEnabled());
    EXPECT_TRUE(m_setAsDefault->isEnabled());
}

TEST_F(PR_AnimationSettingsUITest, TypingFollowsTheValidatorsAndTheButtonsFollowValidity)
{
    struct Case
    {
        char const* field;
        QString typed;
        QString kept;
        bool valid;
    };
    Case const cases[] = {{"rate", QString(), QString(), false},
                          {"rate", QStringLiteral("24"), QStringLiteral("24"), true},
                          {"rate", QStringLiteral("150"), QStringLiteral("15"), true},
                          {"rate", QStringLiteral("ab7"), QStringLiteral("7"), true},
                          {"width", QStringLiteral("0"), QStringLiteral("0"), false},
                          {"width", QStringLiteral("3000"), QStringLiteral("300"), true},
                          {"height", QStringLiteral("2048"), QStringLiteral("2048"), true}};
    for (Case const& c : cases)
    {
        QLineEdit* const edit = QString::fromLatin1(c.field) == QLatin1String("rate")    ? m_frameRate
                                : QString::fromLatin1(c.field) == QLatin1String("width") ? m_width
                                                                                         : m_height;
        Retype(edit, c.typed);
        EXPECT_EQ(edit->text(), c.kept) << c.field << " " << c.typed.toStdString();
        EXPECT_EQ(m_ok->isEnabled(), c.valid) << c.field << " " << c.typed.toStdString();
        EXPECT_EQ(m_setAsDefault->isEnabled(), c.valid) << c.field << " " << c.typed.toStdString();
        EXPECT_EQ(m_dialog->CheckValidity(), c.valid);
    }
}

TEST_F(PR_AnimationSettingsUITest, GettersGiveOneForZeroOrNoNumber)
{
    Retype(m_width, QStringLiteral("0"));
    m_height->setText(QStringLiteral("abc"));
    EXPECT_EQ(m_dialog->GetCameraWidth(), 1);
    EXPECT_EQ(m_dialog->GetCameraHeight(), 1);
    EXPECT_FALSE(m_dialog->CheckValidity());
}

TEST_F(PR_AnimationSettingsUITest, SetAsDefaultStoresAtOnceAndSurvivesCancel)
{
    int result = -5;
    QTimer::singleShot(0,
                       [this]
                       {
                           Retype(m_frameRate, QStringLiteral("12"));
                           Retype(m_width, QStringLiteral("640"));
                           Retype(m_height, QStringLiteral("480"));
                           QTest::mouseClick(m_setAsDefault, Qt::LeftButton);
                           QTest::mouseClick(m_cancel, Qt::LeftButton);
                       });
    result = m_dialog->Exec();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_preferences.GetAnimFrameRate(), 12u);
    EXPECT_EQ(m_preferences.GetAnimCameraWidth(), 640);
    EXPECT_EQ(m_preferences.GetAnimCameraHeight(), 480);
}

TEST_F(PR_AnimationSettingsUITest, SetAsDefaultDoesNothingWhileInvalidAndOKAccepts)
{
    m_preferences.SetAnimFrameRate(30);
    Retype(m_frameRate, QString());
    m_dialog->OnSetAsDefault();
    EXPECT_EQ(m_preferences.GetAnimFrameRate(), 30u);
    QTimer::singleShot(0,
                       [this]
                       {
                           Retype(m_frameRate, QStringLiteral("25"));
                           QTest::mouseClick(m_ok, Qt::LeftButton);
                       });
    EXPECT_EQ(m_dialog->Exec(), 1);
    EXPECT_EQ(m_dialog->GetFrameRate(), 25);
    EXPECT_EQ(m_preferences.GetAnimFrameRate(), 30u);
}

} // namespace PR_AnimationSettingsUITest

namespace PR_AnimationSettingsUITest
{

// Set as default on the program's preferences, then Cancel: the open project keeps its settings and the next
// project made takes the new defaults.
TEST_F(PR_AnimationSettingsUITest, SetAsDefaultThenCancelKeepsTheProjectAndGivesNewProjectsTheDefaults)
{
    PR_Preferences* const program = PR_Preferences::GetInstance();
    unsigned const rate = program->GetAnimFrameRate();
    int const width = program->GetAnimCameraWidth();
    int const height = program->GetAnimCameraHeight();
    ASSERT_FALSE(rate == 12 && width == 640 && height == 480) << "the defaults before must differ";
    CAnimationSetObj const open;
    PR_AnimationSettingsUI dialog(program, nullptr);
    ASSERT_NE(dialog.GetDialog(), nullptr);
    dialog.SetFrameRate(open.GetFrameRate());
    dialog.SetCameraWidth(open.GetCameraWidth());
    dialog.SetCameraHeight(open.GetCameraHeight());
    auto* const frameRate = dialog.GetDialog()->findChild<QLineEdit*>(QStringLiteral("m_frameRateEdit"));
    auto* const cameraWidth = dialog.GetDialog()->findChild<QLineEdit*>(QStringLiteral("m_cameraWidthEdit"));
    auto* const cameraHeight =
        dialog.GetDialog()->findChild<QLineEdit*>(QStringLiteral("m_cameraHeightEdit"));
    auto* const setAsDefault =
        dialog.GetDialog()->findChild<QPushButton*>(QStringLiteral("m_setAsDefaultButton"));
    auto* const buttons =
        dialog.GetDialog()->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
    ASSERT_TRUE(frameRate && cameraWidth && cameraHeight && setAsDefault && buttons);
    QTimer::singleShot(0,
                       [&]
                       {
                           Retype(frameRate, QStringLiteral("12"));
                           Retype(cameraWidth, QStringLiteral("640"));
                           Retype(cameraHeight, QStringLiteral("480"));
                           QTest::mouseClick(setAsDefault, Qt::LeftButton);
                           QTest::mouseClick(buttons->getCancelButton(), Qt::LeftButton);
                       });
    EXPECT_EQ(dialog.Exec(), 0);
    EXPECT_EQ(open.GetFrameRate(), static_cast<int>(rate));
    EXPECT_EQ(open.GetCameraWidth(), width);
    EXPECT_EQ(open.GetCameraHeight(), height);
    CAnimationSetObj const next;
    EXPECT_EQ(next.GetFrameRate(), 12);
    EXPECT_EQ(next.GetCameraWidth(), 640);
    EXPECT_EQ(next.GetCameraHeight(), 480);

    program->SetAnimFrameRate(rate);
    program->m_cameraWidth = width;
    program->m_cameraHeight = height;
}

} // namespace PR_AnimationSettingsUITest
