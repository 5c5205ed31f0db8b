// The import options dialog: the groups a mask shows, the remembered choices and their first-use defaults,
// the answers its callers read, and its pictures for masks 1 and 15 on the test's X server.

#include "MMX_ImportOptionDlg.h"

#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "UT_String.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QValidator>

#include <gtest/gtest.h>

#include <memory>

namespace mmx_import_option_dlg_test
{
namespace
{
char const* const kOnDisplay = "ZVS_MMX_UI_TEST_ON_DISPLAY";

class ImportOptionDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_SOURCE_DIR "/Resources")));
        PR_Preferences::DeleteUserPref(UT_String("Import"));
    }
    void TearDown() override { RM_CoreResource::SetResourceFolder(UT_String()); }

    static bool Shown(MMX_ImportOptionDlg const& dialog, char const* box)
    {
        auto* group = dialog.GetDialog()->findChild<QGroupBox*>(QLatin1String(box));
        return group && !group->isHidden();
    }
};

TEST_F(ImportOptionDlgTest, FirstUseChecksOnlyTheScaleBoxAndShowsHalfOpacityDisabled)
{
    MMX_ImportOptionDlg dialog(15, nullptr);
    ASSERT_TRUE(dialog.GetDialog());
    EXPECT_EQ(dialog.GetDialog()->windowTitle(), QString("Import Options"));
    EXPECT_EQ(dialog.GetChecked(), 8);
    EXPECT_FALSE(dialog.GetAlphaCheckBox()->isChecked());
    EXPECT_EQ(dialog.GetAlphaLineEdit()->text(), QString("50"));
    EXPECT_FALSE(dialog.GetAlphaLineEdit()->isEnabled());
    EXPECT_TRUE(dialog.GetCheckBox(8)->isChecked());
    EXPECT_FLOAT_EQ(dialog.GetAlphaScale(), 100.0f);
    EXPECT_FLOAT_EQ(dialog.GetImageScaleFactor(), 1.0f);
    dialog.GetAlphaCheckBox()->setChecked(true);
    EXPECT_TRUE(dialog.GetAlphaLineEdit()->isEnabled());
    EXPECT_FLOAT_EQ(dialog.GetAlphaScale(), 50.0f);
}

TEST_F(ImportOptionDlgTest, AMaskShowsItsGroupsOnlyAndTheOthersChoicesSurviveAccept)
{
    PR_Preferences::StoreUserPref(UT_String("Import"), UT_String("checkedItems"), 2 | 4 | 8);
    MMX_ImportOptionDlg dialog(1, nullptr);
    EXPECT_TRUE(Shown(dialog, "movieOptions"));
    for (char const* box : {"groupBox", "gbPSDOptions", "gbImageOptions"})
        EXPECT_FALSE(Shown(dialog, box)) << box;
    for (int bit : {2, 4, 8})
    {
        EXPECT_FALSE(dialog.GetCheckBox(bit)->isEnabled()) << bit;
        EXPECT_FALSE(dialog.GetCheckBox(bit)->isChecked()) << bit;
    }
    EXPECT_FALSE(dialog.GetIllustratorLayerPreserve());
    EXPECT_FALSE(dialog.GetPsdLayerPreserve());
    dialog.GetAlphaCheckBox()->setChecked(true);
    dialog.GetAlphaLineEdit()->setText("70");
    dialog.Accept();
    EXPECT_EQ(dialog.GetChecked(), 1 | 2 | 4 | 8);
    EXPECT_EQ(PR_Preferences::LoadUserPref(UT_String("Import"), UT_String("checkedItems"), 0), 15);
    EXPECT_EQ(PR_Preferences::LoadUserPref(UT_String("Import"), UT_String("alphaScale"), 0), 70);

    // The next dialog starts from what was chosen.
    MMX_ImportOptionDlg next(15, nullptr);
    EXPECT_TRUE(next.GetAlphaCheckBox()->isChecked());
    EXPECT_TRUE(next.GetIllustratorLayerPreserve());
    EXPECT_TRUE(next.GetPsdLayerPreserve());
    EXPECT_FLOAT_EQ(next.GetAlphaScale(), 70.0f);
}

TEST_F(ImportOptionDlgTest, TheOpacityTakesOneToOneHundredOnly)
{
    MMX_ImportOptionDlg dialog(1, nullptr);
    QValidator const* validator = dialog.GetAlphaLineEdit()->validator();
    ASSERT_TRUE(validator);
    struct Case
    {
        char const* text;
        QValidator::State state;
    };
    for (Case const& c : {Case{"0", QValidator::Invalid}, Case{"100", QValidator::Acceptable},
                          Case{"1", QValidator::Acceptable}, Case{"101", QValidator::Invalid},
                          Case{"x", QValidator::Invalid}})
    {
        QString text(c.text);
        int at = 0;
        EXPECT_EQ(validator->validate(text, at) == QValidator::Acceptable, c.state == QValidator::Acceptable)
            << c.text;
    }
    dialog.GetAlphaCheckBox()->setChecked(true);
    dialog.GetAlphaLineEdit()->setText("100");
    EXPECT_FLOAT_EQ(dialog.GetAlphaScale(), 100.0f);
    dialog.GetAlphaLineEdit()->setText("");
    EXPECT_FLOAT_EQ(dialog.GetAlphaScale(), 0.0f);
}

TEST_F(ImportOptionDlgTest, ImagesAreScaledOnlyWhenTheirBoxIsShownAndLeftUnchecked)
{
    MMX_ImportOptionDlg dialog(8, nullptr);
    dialog.GetCheckBox(8)->setChecked(true);
    EXPECT_FALSE(dialog.GetIfImageScaled());
    dialog.GetCheckBox(8)->setChecked(false);
    EXPECT_TRUE(dialog.GetIfImageScaled());
    dialog.SetEnabled(0);
    EXPECT_FALSE(dialog.GetIfImageScaled());
    EXPECT_EQ(dialog.GetEnabled(), 0);
    // The slots give a box its remembered state back, and do nothing when given false.
    dialog.SetEnabled(8);
    dialog.GetCheckBox(8)->setChecked(false);
    dialog.setScaleImageToPrgResEnabled(false);
    EXPECT_FALSE(dialog.GetCheckBox(8)->isChecked());
    dialog.setScaleImageToPrgResEnabled(true);
    EXPECT_TRUE(dialog.GetCheckBox(8)->isChecked());
}

// The picture of the dialog within a tolerance of its reference; a missing reference is written beside the
// build for the developer to look at and check in.
::testing::AssertionResult MatchesReference(QImage const& actualImage, char const* name)
{
    QImage const actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    QString const base = QFileInfo(QLatin1String(name)).completeBaseName();
    QImage const reference = QImage(QStringLiteral(ZVS_MULTIMEDIAEXUI_DATA "/") + QLatin1String(name))
                                 .convertToFormat(QImage::Format_ARGB32);
    QString const written = QDir(QStringLiteral(ZVS_MULTIMEDIAEXUI_OUTPUT)).filePath(base + "-actual.png");
    if (reference.isNull() || reference.size() != actual.size())
    {
        actual.save(written);
        return ::testing::AssertionFailure()
               << "no reference of this size for " << name << "; see " << written.toStdString();
    }
    long differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
        {
            QRgb const a = actual.pixel(x, y);
            QRgb const b = reference.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 16 || std::abs(qGreen(a) - qGreen(b)) > 16 ||
                std::abs(qBlue(a) - qBlue(b)) > 16)
                ++differing;
        }
    if (differing > actual.width() * actual.height() / 50)
    {
        actual.save(written);
        return ::testing::AssertionFailure() << differing << " pixels differ; see " << written.toStdString();
    }
    return ::testing::AssertionSuccess();
}

// The child half runs only on the test's X server: a suite named so gets no entry of its own.
class ImportOptionDlgOnTheDisplay : public ImportOptionDlgTest
{
};

TEST_F(ImportOptionDlgOnTheDisplay, MasksOneAndFifteenLookAsTheirReferences)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    QFont const previous = QApplication::font();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    for (auto const& [mask, name] : {std::pair<int, char const*>{1, "mask-1.png"}, {15, "mask-15.png"}})
    {
        MMX_ImportOptionDlg dialog(mask, nullptr);
        dialog.GetDialog()->show();
        QApplication::processEvents();
        EXPECT_TRUE(MatchesReference(dialog.GetDialog()->grab().toImage(), name));
        dialog.GetDialog()->hide();
    }
    QApplication::setFont(previous);
}

TEST(ImportOptionDlgScreenshots, MasksOneAndFifteenOnTheTestsXServer)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "ImportOptionDlgOnTheDisplay.*", 60000);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace
} // namespace mmx_import_option_dlg_test
