// The two small dialogs of an export on their real forms: the post-export operations (which choices are
// offered and what an accepted run hands back) and the Flash settings (the quality slider and its number kept
// in step, and the options read back as set).
#include "EX_ExportPostOperations.h"
#include "EX_FlashSettingsDialog.h"

#include "ExportTestSupport.h"
#include "UI_OKCancelButtons.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace ex_small_dialogs_test
{
using namespace export_test;

namespace
{
class SmallDialogsTest : public testing::Test, public ExportFixture
{
protected:
    static void Press(UI_DialogController& dialog, bool ok)
    {
        auto* const buttons =
            dialog.GetDialog()->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
        ASSERT_NE(buttons, nullptr);
        QTimer::singleShot(0, buttons,
                           [buttons, ok]
                           { (ok ? buttons->getOKButton() : buttons->getCancelButton())->click(); });
    }
};

TEST_F(SmallDialogsTest, PostExportOperationsOfferOnlyTheEnabledChoices)
{
    using Ops = EX_ExportPostOperations;
    Ops dialog(Ops::ITunes, Ops::ITunes | Ops::HTMLPage, nullptr);
    ASSERT_NE(dialog.GetDialog(), nullptr);
    EXPECT_TRUE(dialog.GetITunesBox()->isEnabled());
    EXPECT_TRUE(dialog.GetITunesBox()->isChecked());
    // Not offered: the page keeps the form's state.
    EXPECT_FALSE(dialog.GetHTMLBox()->isEnabled());
    EXPECT_FALSE(dialog.GetHTMLBox()->isChecked());
    EXPECT_TRUE(dialog.GetLaunchPlayerBox()->isHidden());
    Press(dialog, true);
    EXPECT_EQ(dialog.Exec(), 1);
    EXPECT_EQ(dialog.GetCheckedControlls(), Ops::ITunes);
    EXPECT_EQ(dialog.GetEnabledControlls(), Ops::ITunes);
}

TEST_F(SmallDialogsTest, PostExportOperationsHandBackTheUsersChoiceOrNothingWhenCancelled)
{
    using Ops = EX_ExportPostOperations;
    {
        Ops dialog(Ops::ITunes | Ops::HTMLPage | Ops::LaunchPlayer, Ops::LaunchPlayer, nullptr);
        dialog.GetHTMLBox()->click();
        // The launch-player bit passes through as given.
        Press(dialog, true);
        ASSERT_EQ(dialog.Exec(), 1);
        EXPECT_EQ(dialog.GetCheckedControlls(), Ops::HTMLPage | Ops::LaunchPlayer);
    }
    {
        Ops dialog(Ops::ITunes, 0, nullptr);
        dialog.GetITunesBox()->click();
        Press(dialog, false);
        EXPECT_EQ(dialog.Exec(), 0);
        EXPECT_EQ(dialog.GetCheckedControlls(), 0);
    }
}

TEST_F(SmallDialogsTest, TheQualitySliderAndItsNumberFollowEachOther)
{
    EX_FlashSettingsDialog dialog(nullptr);
    ASSERT_NE(dialog.GetDialog(), nullptr);
    QLineEdit* const field = dialog.GetQualityField();
    QSlider* const slider = dialog.GetQualitySlider();
    ASSERT_TRUE(field && slider);
    dialog.SetJpegQuality(80);
    EXPECT_EQ(field->text(), QStringLiteral("80"));
    struct Case
    {
        char const* typed;
        int slider;
        char const* field;
    };
    // Typed numbers move the slider; one above its range leaves it at its maximum and shows that; an empty
    // field is quality 0 and stays empty while the user types.
    for (Case const& c : {Case{"75", 75, "75"}, Case{"150", 100, "100"}, Case{"", 0, ""}, Case{"7", 7, "7"}})
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(slider->value(), c.slider) << c.typed;
        EXPECT_EQ(field->text(), QString::fromLatin1(c.field)) << c.typed;
        EXPECT_EQ(dialog.GetJpegQuality(), c.slider);
    }
    // The validator lets no letter in.
    field->setText(QStringLiteral("40"));
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_EQ(field->text(), QStringLiteral("40"));
    slider->setValue(40);
    EXPECT_EQ(field->text(), QStringLiteral("40"));
    slider->setValue(55);
    EXPECT_EQ(field->text(), QStringLiteral("55"));
}

TEST_F(SmallDialogsTest, TheFlashOptionsReadBackAsSetAndTheRunReportsHowItEnded)
{
    EX_FlashSettingsDialog dialog(nullptr);
    EX_FlashSettingsDialogIntrf& options = dialog;
    for (bool on : {true, false})
    {
        options.SetProtectMovie(on);
        options.SetExportClip(!on);
        options.SetExportPalette(on);
        options.SetKompress(!on);
        options.SetIncludePreloader(on);
        EXPECT_EQ(options.GetProtectMovie(), on);
        EXPECT_EQ(options.GetExportClip(), !on);
        EXPECT_EQ(options.GetExportPalette(), on);
        EXPECT_EQ(options.GetKompress(), !on);
        EXPECT_EQ(options.GetIncludePreloader(), on);
    }
    Press(dialog, false);
    EXPECT_EQ(options.Exec(), 0);
    EXPECT_EQ(options.Result(), 0);
    Press(dialog, true);
    EXPECT_EQ(options.Exec(), 1);
    EXPECT_FALSE(options.IsVisible());
}
} // namespace
} // namespace ex_small_dialogs_test
