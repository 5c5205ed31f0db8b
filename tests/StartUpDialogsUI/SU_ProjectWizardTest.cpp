// The start page loaded from its real form over the shipped resources, under the offscreen platform: creating
// a project, the recent and tutorial lists, selections handed out once, the start-up check box and Escape;
// and the file list and labels on their own.
#include "SU_ProjectWizard.h"

#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "SU_FileListWidget.h"
#include "SU_NewProjectWidget.h"
#include "UI_WidgetFactory.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace SU_ProjectWizardTest
{

class SU_ProjectWizardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
        SU_ProjectWizard::RegisterWithFormLoader();
        QFile form(QStringLiteral(ZVS_SOURCE_DIR "/Resources/forms/SU_ProjectWizard.ui"));
        ASSERT_TRUE(form.open(QIODevice::ReadOnly));
        UI_WidgetFactory factory(nullptr);
        m_page.reset(qobject_cast<SU_ProjectWizard*>(factory.load(&form, nullptr)));
        ASSERT_NE(m_page, nullptr);
        m_preferences = PR_Preferences::GetInstance();
        m_savedStartup = m_preferences->PreferredStartup();
        m_preferences->SetPreferredStartup(2);
        m_page->FinishCreate();
        ASSERT_NE(m_page->newProjectForm(), nullptr);
    }
    void TearDown() override
    {
        m_page.reset();
        m_preferences->SetPreferredStartup(m_savedStartup);
        RM_CoreResource::SetResourceFolder(UT_String());
    }

    // Sets a field as the user's editing would, past its validator.
    void Edit(char const* name, char const* text) const
    {
        QLineEdit* const field = Field(name);
        field->setText(QString::fromLatin1(text));
        emit field->textEdited(field->text());
    }

    QLineEdit* Field(char const* name) const
    {
        auto* const field = m_page->newProjectForm()->findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_NE(field, nullptr) << name;
        return field;
    }

    std::list<UT_String> RecentFiles(int count)
    {
        std::list<UT_String> files;
        for (int i = 0; i < count; ++i)
        {
            QString const path = m_files.filePath(QStringLiteral("project%1.zvp").arg(i));
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            files.emplace_back(path);
        }
        return files;
    }

    std::unique_ptr<SU_ProjectWizard> m_page;
    PR_Preferences* m_preferences = nullptr;
    int m_savedStartup = 0;
    QTemporaryDir m_files;
};

TEST_F(SU_ProjectWizardTest, CreateNeedsUsableParametersAndSignalsBeforeStoring)
{
    m_page->InitializeContents({});
    QSignalSpy created(m_page.get(), &SU_ProjectWizard::CreateNewProject);
    struct Case
    {
        char const* name;
        char const* rate;
        char const* width;
        bool emitted;
    };
    Case const cases[] = {
        {"Walk", "0", "640", false}, {"Walk", "24", "2049", false}, {"", "24", "640", false}};
    for (Case const& c : cases)
    {
        Edit("m_projectName", c.name);
        Edit("m_frameRate", c.rate);
        Edit("m_width", c.width);
        m_page->OnBtnCreateClicked();
    }
    EXPECT_EQ(created.count(), 0);
    m_preferences->m_lastPresetFrameRate = -7;
    m_page->OnBtnCreateClicked();
    EXPECT_EQ(m_preferences->m_lastPresetFrameRate, -7) << "an ignored request stores no preset";

    Edit("m_projectName", "Walk");
    Edit("m_frameRate", "24");
    Edit("m_width", "640");
    Edit("m_height", "480");
    // The preset is remembered only after the signal: at the signal the preferences still hold the old one.
    m_preferences->m_lastPresetFrameRate = -7;
    int rateAtSignal = 0;
    QObject::connect(m_page.get(), &SU_ProjectWizard::CreateNewProject, m_page.get(),
                     [&] { rateAtSignal = m_preferences->m_lastPresetFrameRate; });
    m_page->OnBtnCreateClicked();
    EXPECT_EQ(created.count(), 1);
    EXPECT_EQ(rateAtSignal, -7);
    EXPECT_EQ(m_preferences->m_lastPresetFrameRate, 24);
    UT_String name;
    int rate = 0;
    int width = 0;
    int height = 0;
    m_page->GetNewProjectParams(name, rate, width, height);
    EXPECT_EQ(name, UT_String("Walk"));
    EXPECT_EQ(rate, 24);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

TEST_F(SU_ProjectWizardTest, RecentFilesAndTutorials)
{
    m_page->InitializeContents(RecentFiles(7));
    SU_FileListWidget* const recent = m_page->recentList();
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->labels().size(), 5u);
    EXPECT_EQ(recent->labels()[0]->caption(), UT_String("project0"));
    ASSERT_NE(recent->browseLabel(), nullptr);
    EXPECT_EQ(recent->browseLabel()->caption(), UT_String("Browse..."));
    EXPECT_EQ(recent->browseLabel()->number(), 6);
    // The shipped tutorials file lists its web tutorials.
    ASSERT_NE(m_page->tutorialList(), nullptr);
    EXPECT_GE(m_page->tutorialList()->labels().size(), 4u);
    EXPECT_EQ(m_page->tutorialList()->browseLabel(), nullptr);

    QSignalSpy chosen(m_page.get(), &SU_ProjectWizard::ProjectFileSelected);
    QTest::mouseClick(recent->labels()[1], Qt::LeftButton);
    EXPECT_EQ(chosen.count(), 1);
    SU_Tutorial file;
    ASSERT_TRUE(m_page->GetSelectedFile(file));
    EXPECT_EQ(file.target().ToQString(), m_files.filePath(QStringLiteral("project1.zvp")));
    EXPECT_FALSE(m_page->GetSelectedFile(file));

    QSignalSpy tutorial(m_page.get(), &SU_ProjectWizard::TutorialSelected);
    QTest::mouseClick(m_page->tutorialList()->labels()[0], Qt::LeftButton);
    EXPECT_EQ(tutorial.count(), 1);
    ASSERT_TRUE(m_page->GetSelectedFile(file));
    EXPECT_TRUE(file.isTargetURL());

    m_page->InitializeContents({});
    ASSERT_EQ(recent->labels().size(), 1u);
    EXPECT_FALSE(recent->labels()[0]->isEnabled());
    EXPECT_EQ(recent->labels()[0]->caption(), UT_String("No file is available"));
    ASSERT_NE(recent->browseLabel(), nullptr);
    EXPECT_EQ(recent->browseLabel()->number(), 1);
}

TEST_F(SU_ProjectWizardTest, TheCheckBoxAndEscape)
{
    auto* const box = m_page->findChild<QCheckBox*>(QStringLiteral("m_dontShowAgain"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked()) << "start-up behaviour 2 shows the box checked";
    EXPECT_EQ(m_preferences->PreferredStartup(), 2);
    box->setChecked(false);
    EXPECT_EQ(m_preferences->PreferredStartup(), 0);
    box->setChecked(true);
    EXPECT_EQ(m_preferences->PreferredStartup(), 4);
    box->setChecked(false);
    EXPECT_EQ(m_preferences->PreferredStartup(), 0);

    m_page->show();
    QTest::keyClick(m_page.get(), Qt::Key_Escape);
    EXPECT_TRUE(m_page->isVisible());
    m_page->close();
    EXPECT_TRUE(m_page->isVisible());
}

// A file list whose open-file dialog answers what the test says.
class AnsweringList : public SU_FileListWidget
{
public:
    using SU_FileListWidget::SU_FileListWidget;
    QString m_answer;
    QString m_askedFolder;

protected:
    QString AskForFile(QString const& folder, QString const&) override
    {
        m_askedFolder = folder;
        return m_answer;
    }
};

TEST(SU_FileListWidgetTest, CountsBrowsingAndLabels)
{
    AnsweringList list(nullptr);
    list.setMaximumWidth(150);
    std::list<SU_Tutorial> entries;
    for (char const* caption : {"one", "two", "three"})
        entries.emplace_back(UT_String(caption), UT_String("/tmp"), UT_String("<p>tip</p>"), UT_String(),
                             QPixmap());
    list.InitializeContents(entries, UT_String("Browse..."), PL_FileSpec(UT_String("/tmp")), 2);
    ASSERT_EQ(list.labels().size(), 2u);
    ASSERT_NE(list.browseLabel(), nullptr);
    EXPECT_EQ(list.browseLabel()->number(), 3);
    EXPECT_EQ(list.labels()[0]->toolTip(), QStringLiteral("<p>tip</p>"));

    QSignalSpy selected(&list, &SU_FileListWidget::FileSelected);
    list.OpenBrowseDlg();
    EXPECT_EQ(selected.count(), 0) << "a cancelled dialog emits nothing";
    EXPECT_EQ(list.m_askedFolder, QStringLiteral("/tmp"));
    list.m_answer = QStringLiteral("/tmp/chosen.zvp");
    QTest::mouseClick(list.browseLabel(), Qt::LeftButton);
    EXPECT_EQ(selected.count(), 1);
    SU_Tutorial file;
    ASSERT_TRUE(list.GetSelectedFile(file));
    EXPECT_EQ(file.target(), UT_String("/tmp/chosen.zvp"));
    EXPECT_FALSE(list.GetSelectedFile(file));

    list.InitializeContents(entries, UT_String(), PL_FileSpec(), 0);
    ASSERT_EQ(list.labels().size(), 1u);
    EXPECT_FALSE(list.labels()[0]->isEnabled());
    EXPECT_EQ(list.browseLabel(), nullptr);
    QTest::mouseClick(list.labels()[0], Qt::LeftButton);
    EXPECT_EQ(selected.count(), 1);
}

TEST(SU_FileLabelWidgetTest, LongCaptionsAreShortenedAndTipsWrapped)
{
    SU_FileLabelWidget label(nullptr);
    label.setMaximumWidth(80);
    QString const caption(60, QLatin1Char('w'));
    label.Initialize(1, UT_String(caption), UT_String("plain"), UT_String("status"), nullptr);
    EXPECT_TRUE(label.shownText().endsWith(QStringLiteral("...")));
    EXPECT_TRUE(caption.startsWith(label.shownText().chopped(3)));
    EXPECT_LE(QFontMetrics(label.currentFont()).horizontalAdvance(label.shownText()), 80);
    EXPECT_EQ(label.toolTip(), QStringLiteral("<p>plain"));
    EXPECT_EQ(label.statusTip(), QStringLiteral("status"));
    QSignalSpy clicked(&label, &SU_FileLabelWidget::Clicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 1);
}

} // namespace SU_ProjectWizardTest
