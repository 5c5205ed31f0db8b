// The new-project form and dialog under the offscreen platform, loaded from the program's own forms and
// preset file: the preset list, typing into the fields, validity, and the dialog's Create and Cancel.
#include "DocumentTestSupport.h"
#include "GUT_LineEdit.h"
#include "PR_Preferences.h"
#include "SU_NewProjectWidget.h"
#include "UI_OKCancelButtons.h"
#include "ZVS_NewProjectDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace new_project_dlg_test
{

using doc_test::ShellTest;

namespace
{
// Acts once the dialog's modal loop runs: the zero timer fires from inside exec, never before.
void WhenShown(QDialog* dialog, std::function<void()> act)
{
    QTimer::singleShot(0, dialog,
                       [dialog, act]
                       {
                           if (!dialog->isVisible())
                               ADD_FAILURE() << "the dialog is not shown";
                           dialog->activateWindow();
                           QApplication::setActiveWindow(dialog);
                           act();
                       });
}

class NewProjectTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        PR_Preferences* const preferences = PR_Preferences::GetInstance();
        preferences->SetAnimFrameRate(24);
        preferences->m_cameraWidth = 800;
        preferences->m_cameraHeight = 600;
    }

    static QStringList Items(QComboBox const* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    static GUT_LineEdit* Field(QWidget* top, char const* name)
    {
        return top->findChild<GUT_LineEdit*>(QString::fromLatin1(name));
    }
};
} // namespace

TEST_F(NewProjectTest, ThePresetListIsDefaultTheFileAndCustom)
{
    ZVS_NewProjectDlg dialog(nullptr);
    auto* const form = qobject_cast<SU_NewProjectWidget*>(dialog.GetWidget());
    ASSERT_TRUE(form);
    auto* const combo = form->findChild<QComboBox*>(QStringLiteral("m_cmbPreset"));
    ASSERT_TRUE(combo);
    QStringList const items = Items(combo);
    ASSERT_GE(items.size(), 10);
    EXPECT_EQ(items.first(), QStringLiteral("Default"));
    EXPECT_EQ(items.last(), QStringLiteral("Custom"));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(Field(form, "m_frameRate")->text(), QStringLiteral("24"));
    EXPECT_EQ(Field(form, "m_width")->text(), QStringLiteral("800"));
    EXPECT_EQ(Field(form, "m_height")->text(), QStringLiteral("600"));
    EXPECT_EQ(Field(form, "m_projectName")->text(), QStringLiteral("Untitled"));
    EXPECT_EQ(Field(form, "m_projectName")->selectedText(), QStringLiteral("Untitled"));
    EXPECT_EQ(dialog.GetDialog()->windowTitle(), QStringLiteral("New Project"));
    EXPECT_EQ(dialog.GetButtons()->getOKButton()->text(), QStringLiteral("Create"));
    EXPECT_TRUE(dialog.GetButtons()->getOKButton()->isEnabled());
    EXPECT_FALSE(form->findChild<QPushButton*>(QStringLiteral("m_btnCreate"))->isVisible());

    // Every preset of the shipped file lies within the ranges the form accepts and says what it is.
    std::vector<SAniPreset> const& presets = form->GetPresets();
    for (std::size_t i = 1; i + 1 < presets.size(); ++i)
    {
        SAniPreset const& p = presets[i];
        SCOPED_TRACE(p.id.ToQString().toStdString());
        EXPECT_GE(p.frameRate.ToQString().toInt(), 1);
        EXPECT_LE(p.frameRate.ToQString().toInt(), 100);
        EXPECT_GE(p.width.ToQString().toInt(), 1);
        EXPECT_LE(p.width.ToQString().toInt(), 2048);
        EXPECT_GE(p.height.ToQString().toInt(), 1);
        EXPECT_LE(p.height.ToQString().toInt(), 2048);
        EXPECT_FALSE(p.description.empty());
    }
    // The usual formats are offered.
    for (char const* size : {"1920x1080@24", "1920x1080@25", "1920x1080@30", "1280x720@24", "720x576@25",
                             "720x480@30", "640x480@12", "1080x1080@24"})
    {
        bool found = false;
        for (SAniPreset const& p : presets)
            found = found || QStringLiteral("%1x%2@%3")
                                     .arg(p.width.ToQString(), p.height.ToQString(),
                                          p.frameRate.ToQString()) == QLatin1String(size);
        EXPECT_TRUE(found) << size;
    }
}

TEST_F(NewProjectTest, TheLastUsedPresetComesFirstWithinRange)
{
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    preferences->m_lastPresetName = UT_String("hd1080_25");
    preferences->m_lastPresetDesc = UT_String("what I used");
    preferences->m_lastPresetFrameRate = 0;
    preferences->m_lastPresetCamWidth = 0;
    preferences->m_lastPresetCamHeight = 5000;
    ZVS_NewProjectDlg dialog(nullptr);
    auto* const form = qobject_cast<SU_NewProjectWidget*>(dialog.GetWidget());
    ASSERT_TRUE(form);
    SAniPreset const& recent = form->GetPresets().front();
    EXPECT_EQ(recent.text.ToQString(), QStringLiteral("Most Recent"));
    EXPECT_EQ(recent.id.ToQString(), QStringLiteral("hd1080_25"));
    EXPECT_EQ(recent.frameRate.ToQString(), QStringLiteral("12"));
    EXPECT_EQ(recent.width.ToQString(), QStringLiteral("500"));
    EXPECT_EQ(recent.height.ToQString(), QStringLiteral("375"));
    EXPECT_EQ(form->GetCurrent().id.ToQString(), QStringLiteral("hd1080_25"));
    EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("m_cmbPreset"))->toolTip(),
              QStringLiteral("what I used"));
}

TEST(PresetFile, MissingChildrenKeepThePreviousValuesAndEmptyOnesAreRefused)
{
    SAniPreset base{UT_String("default"), UT_String("Default"), UT_String("24"),
                    UT_String("800"),     UT_String("600"),     UT_String("Default")};
    struct Case
    {
        char const* xml;
        char const* error;                 // null: read
        std::vector<char const*> expected; // id/text/rate/width/height/description of each preset read
    };
    std::vector<Case> const cases = {
        {"<preset-def><preset><id>a</id><text>A</text><frameRate>12</frameRate><width>640</width>"
         "<height>480</height><description>first</description></preset>"
         "<preset><id>b</id><text>B</text><height>720</height></preset></preset-def>",
         nullptr,
         {"a", "A", "12", "640", "480", "first", "b", "B", "12", "640", "720", "first"}},
        // No id: the default's; children at any depth; other elements skipped.
        {"<preset-def><other/><preset><group><text>Deep</text></group></preset></preset-def>",
         nullptr,
         {"default", "Deep", "24", "800", "600", "Default"}},
        {"<preset-def><preset><id>a</id><width></width></preset></preset-def>",
         "error while parsing animation preset definition file, invalid element",
         {}},
        {"<presets><preset/></presets>",
         "error while parsing animation preset definition file, invalid root element",
         {}},
        {"<preset-def><preset>", "error while parsing animation preset definition file", {}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.xml);
        SAniPreset scratch = base;
        std::vector<SAniPreset> presets;
        if (c.error)
        {
            try
            {
                SU_NewProjectWidget::ReadPresets(QByteArray(c.xml), scratch, presets);
                ADD_FAILURE() << "read";
            }
            catch (std::runtime_error const& e)
            {
                EXPECT_STREQ(e.what(), c.error);
            }
            continue;
        }
        SU_NewProjectWidget::ReadPresets(QByteArray(c.xml), scratch, presets);
        ASSERT_EQ(presets.size() * 6, c.expected.size());
        for (std::size_t i = 0; i < presets.size(); ++i)
        {
            SAniPreset const& p = presets[i];
            std::vector<UT_String> const fields = {p.id,    p.text,   p.frameRate,
                                                   p.width, p.height, p.description};
            for (std::size_t f = 0; f < 6; ++f)
                EXPECT_EQ(fields[f].ToQString(), QString::fromUtf8(c.expected[i * 6 + f])) << i << "/" << f;
        }
    }
}

TEST_F(NewProjectTest, TypingANumberSwitchesToCustomWithTheShownValues)
{
    ZVS_NewProjectDlg dialog(nullptr);
    auto* const form = qobject_cast<SU_NewProjectWidget*>(dialog.GetWidget());
    ASSERT_TRUE(form);
    auto* const combo = form->findChild<QComboBox*>(QStringLiteral("m_cmbPreset"));
    GUT_LineEdit* const rate = Field(form, "m_frameRate");
    rate->selectAll();
    QTest::keyClicks(rate, QStringLiteral("30"));
    EXPECT_EQ(combo->currentIndex(), combo->count() - 1);
    SAniPreset const& custom = form->GetPresets().back();
    EXPECT_EQ(custom.frameRate.ToQString(), QStringLiteral("30"));
    EXPECT_EQ(custom.width.ToQString(), QStringLiteral("800"));
    EXPECT_EQ(custom.height.ToQString(), QStringLiteral("600"));
    EXPECT_EQ(form->GetCurrent().id.ToQString(), QStringLiteral("custom"));
    UT_String name;
    int frameRate = 0;
    int width = 0;
    int height = 0;
    dialog.GetNewProjectParams(name, frameRate, width, height);
    EXPECT_EQ(name.ToQString(), QStringLiteral("Untitled"));
    EXPECT_EQ(frameRate, 30);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST_F(NewProjectTest, OutOfRangeValuesDisableCreate)
{
    struct Case
    {
        char const* field;
        char const* text;
        bool valid;
    };
    for (Case const c :
         {Case{"m_frameRate", "0", false}, Case{"m_frameRate", "101", false}, Case{"m_frameRate", "5", true},
          Case{"m_width", "0", false}, Case{"m_width", "2049", false}, Case{"m_height", "0", false},
          Case{"m_height", "2048", true}, Case{"m_width", "1", true}})
    {
        SCOPED_TRACE(std::string(c.field) + "=" + c.text);
        ZVS_NewProjectDlg dialog(nullptr);
        auto* const form = qobject_cast<SU_NewProjectWidget*>(dialog.GetWidget());
        ASSERT_TRUE(form);
        QSignalSpy validity(form, &SU_NewProjectWidgetInterface::ValidityOfParameters);
        // The validators refuse some of these keystrokes; the edit signal carries what a paste would.
        emit Field(form, c.field)->textEdited(QString::fromLatin1(c.text));
        ASSERT_FALSE(validity.isEmpty());
        EXPECT_EQ(validity.first().at(0).toBool(), c.valid);
        EXPECT_EQ(dialog.GetButtons()->getOKButton()->isEnabled(), c.valid);
    }
}

TEST_F(NewProjectTest, TheNameMustNotBeEmptyNorStartWithAFullStop)
{
    ZVS_NewProjectDlg dialog(nullptr);
    auto* const form = qobject_cast<SU_NewProjectWidget*>(dialog.GetWidget());
    ASSERT_TRUE(form);
    GUT_LineEdit* const name = Field(form, "m_projectName");
    name->clear();
    QTest::keyClicks(name, QStringLiteral(".hidden"));
    EXPECT_FALSE(name->text().startsWith(QLatin1Char('.')));
    name->clear();
    QTest::keyClicks(name, QStringLiteral("a/b"));
    EXPECT_EQ(name->text(), QStringLiteral("ab"));
    name->clear();
    emit name->textEdited(QString());
    EXPECT_FALSE(dialog.GetButtons()->getOKButton()->isEnabled());
    QTest::keyClicks(name, QStringLiteral("W"));
    EXPECT_TRUE(dialog.GetButtons()->getOKButton()->isEnabled()) << "one character is a name";
    EXPECT_EQ(name->maxLength(), 90);
}

TEST_F(NewProjectTest, CreateReturnsOneAndRemembersThePreset)
{
    ZVS_NewProjectDlg dialog(nullptr);
    auto* const form = qobject_cast<SU_NewProjectWidget*>(dialog.GetWidget());
    ASSERT_TRUE(form);
    auto* const combo = form->findChild<QComboBox*>(QStringLiteral("m_cmbPreset"));
    WhenShown(dialog.GetDialog(),
              [&]
              {
                  combo->setCurrentIndex(1);
                  emit combo->activated(1);
                  GUT_LineEdit* const name = Field(form, "m_projectName");
                  name->selectAll();
                  QTest::keyClicks(name, QStringLiteral("Walk cycle"));
                  QTest::mouseClick(dialog.GetButtons()->getOKButton(), Qt::LeftButton);
              });
    EXPECT_EQ(dialog.Execute(), 1);
    UT_String name;
    int frameRate = 0;
    int width = 0;
    int height = 0;
    dialog.GetNewProjectParams(name, frameRate, width, height);
    SAniPreset const chosen = form->GetPresets()[1];
    EXPECT_EQ(name.ToQString(), QStringLiteral("Walk cycle"));
    EXPECT_EQ(frameRate, chosen.frameRate.ToQString().toInt());
    EXPECT_EQ(width, chosen.width.ToQString().toInt());
    EXPECT_EQ(height, chosen.height.ToQString().toInt());
    PR_Preferences const* const preferences = PR_Preferences::GetInstance();
    EXPECT_EQ(preferences->m_lastPresetName, chosen.id);
    EXPECT_EQ(preferences->m_lastPresetFrameRate, frameRate);
    EXPECT_EQ(preferences->m_lastPresetCamWidth, width);
    EXPECT_EQ(preferences->m_lastPresetCamHeight, height);
}

TEST_F(NewProjectTest, CancelReturnsOtherThanOneAndRemembersNothing)
{
    ZVS_NewProjectDlg dialog(nullptr);
    WhenShown(dialog.GetDialog(),
              [&] { QTest::mouseClick(dialog.GetButtons()->getCancelButton(), Qt::LeftButton); });
    EXPECT_NE(dialog.Execute(), 1);
    EXPECT_TRUE(PR_Preferences::GetInstance()->m_lastPresetName.empty());
}

TEST_F(NewProjectTest, ReturnInTheNameCreatesOnlyWhileValid)
{
    ZVS_NewProjectDlg dialog(nullptr);
    auto* const form = qobject_cast<SU_NewProjectWidget*>(dialog.GetWidget());
    ASSERT_TRUE(form);
    QSignalSpy enter(form, &SU_NewProjectWidgetInterface::KeyEnterPress);
    int result = 0;
    WhenShown(dialog.GetDialog(),
              [&]
              {
                  GUT_LineEdit* const name = Field(form, "m_projectName");
                  emit Field(form, "m_width")->textEdited(QStringLiteral("0"));
                  QTest::keyClick(name, Qt::Key_Return);
                  EXPECT_EQ(enter.count(), 1);
                  EXPECT_TRUE(dialog.GetDialog()->isVisible()) << "Return does nothing while invalid";
                  emit Field(form, "m_width")->textEdited(QStringLiteral("640"));
                  QTest::keyClick(name, Qt::Key_Enter);
                  EXPECT_EQ(enter.count(), 2);
                  if (dialog.GetDialog()->isVisible())
                      dialog.GetDialog()->reject();
              });
    result = dialog.Execute();
    EXPECT_EQ(result, 1);
}

} // namespace new_project_dlg_test
