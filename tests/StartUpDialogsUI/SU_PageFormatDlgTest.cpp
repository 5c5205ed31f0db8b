// The page-format form loaded from its real form under the offscreen platform: what it shows of the stored
// format and orientation, what Create stores and emits, the buttons each host uses, and the parameters read
// back from the preferences; and a form that lacks the format list.
#include "SU_PageFormatDlg.h"

#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "UI_WidgetFactory.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace SU_PageFormatDlgTest
{

class SU_PageFormatDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
        SU_PageFormatDlg::RegisterWithFormLoader();
        m_preferences = PR_Preferences::GetInstance();
        m_savedFormat = m_preferences->m_pageFormat;
        m_savedOrientation = m_preferences->m_pageOrientation;
    }
    void TearDown() override
    {
        m_form.reset();
        m_preferences->m_pageFormat = m_savedFormat;
        m_preferences->m_pageOrientation = m_savedOrientation;
        RM_CoreResource::SetResourceFolder(UT_String());
    }

    // Loads the shipped form, or the given bytes, with the preferences stored as given.
    void Load(int format, int orientation, QByteArray const& bytes = {})
    {
        m_preferences->m_pageFormat = format;
        m_preferences->m_pageOrientation = orientation;
        QFile file(QStringLiteral(ZVS_SOURCE_DIR "/Resources/forms/SU_PageFormatDlg.ui"));
        QByteArray content = bytes;
        if (content.isEmpty())
        {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            content = file.readAll();
        }
        QBuffer buffer(&content);
        buffer.open(QIODevice::ReadOnly);
        UI_WidgetFactory factory(nullptr);
        m_form.reset(qobject_cast<SU_PageFormatDlg*>(factory.load(&buffer, nullptr)));
        ASSERT_NE(m_form, nullptr);
    }

    template <class T> T* Find(char const* name) const
    {
        return m_form->findChild<T*>(QString::fromLatin1(name));
    }

    PR_Preferences* m_preferences = nullptr;
    int m_savedFormat = 0;
    int m_savedOrientation = 0;
    std::unique_ptr<SU_PageFormatDlg> m_form;
};

TEST_F(SU_PageFormatDlgTest, TheStoredChoiceIsShownAndCreateStoresTheFormsChoice)
{
    struct Case
    {
        int storedFormat;
        int storedOrientation;
        QString shown;
        bool portrait;
        bool landscape;
        int storedAfter;
        int width;
        int height;
    };
    Case const cases[] = {
        {6, 1, QStringLiteral("A4"), false, true, 6, 888, 622},
        {1, 0, QStringLiteral("Letter"), true, false, 1, 640, 823},
        // A format the list lacks selects nothing; Create then stores 0, a Letter-sized page.
        {3, 0, QString(), true, false, 0, 640, 823},
    };
    for (Case const& c : cases)
    {
        Load(c.storedFormat, c.storedOrientation);
        m_form->FinishCreate(true, true);
        auto* const list = Find<QComboBox>("_PageFormat");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(0), QStringLiteral("A4"));
        EXPECT_EQ(list->itemText(1), QStringLiteral("Letter"));
        EXPECT_EQ(list->currentText(), c.shown) << c.storedFormat;
        EXPECT_EQ(Find<QRadioButton>("_Portrait")->isChecked(), c.portrait);
        EXPECT_EQ(Find<QRadioButton>("_Landscape")->isChecked(), c.landscape);

        QSignalSpy created(m_form.get(), &SU_NewProjectWidgetInterface::CreateClicked);
        Find<QPushButton>("Create")->click();
        EXPECT_EQ(created.count(), 1);
        EXPECT_EQ(m_preferences->m_pageFormat, c.storedAfter);
        UT_String name;
        int frameRate = 0;
        int width = 0;
        int height = 0;
        m_form->GetNewProjectParams(name, frameRate, width, height);
        EXPECT_EQ(name.ToQString(), QStringLiteral("Untitled"));
        EXPECT_EQ(frameRate, 1);
        EXPECT_EQ(width, c.width) << c.storedFormat;
        EXPECT_EQ(height, c.height) << c.storedFormat;
    }
}

TEST_F(SU_PageFormatDlgTest, ParametersComeFromThePreferencesNotFromTheForm)
{
    Load(6, 0);
    m_form->FinishCreate(true, true);
    // Choosing in the form without Create changes nothing of the parameters.
    Find<QRadioButton>("_Landscape")->setChecked(true);
    Find<QComboBox>("_PageFormat")->setCurrentIndex(1);
    UT_String name;
    int frameRate = 0;
    int width = 0;
    int height = 0;
    m_form->GetNewProjectParams(name, frameRate, width, height);
    EXPECT_EQ(width, 622);
    EXPECT_EQ(height, 888);
    // A number that names no format at all still gives a usable camera.
    m_preferences->m_pageFormat = 42;
    m_form->GetNewProjectParams(name, frameRate, width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 823);
}

TEST_F(SU_PageFormatDlgTest, TheHostsFlagsDecideTheButtonsAndTheSpacing)
{
    struct Case
    {
        bool withCreate;
        bool withCancel;
    };
    for (Case const c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}})
    {
        Load(1, 0);
        QSignalSpy validity(m_form.get(), &SU_NewProjectWidgetInterface::ValidityOfParameters);
        QSignalSpy cancelled(m_form.get(), &SU_NewProjectWidgetInterface::CancelClicked);
        QSignalSpy created(m_form.get(), &SU_NewProjectWidgetInterface::CreateClicked);
        m_form->FinishCreate(c.withCreate, c.withCancel);
        ASSERT_EQ(validity.count(), 1);
        EXPECT_TRUE(validity.at(0).at(0).toBool());
        EXPECT_EQ(Find<QPushButton>("Create")->isHidden(), !c.withCreate);
        EXPECT_EQ(Find<QPushButton>("Cancel")->isHidden(), !c.withCancel);
        EXPECT_EQ(Find<QFrame>("spacing")->isHidden(), !(c.withCreate && c.withCancel));
        Find<QPushButton>("Cancel")->click();
        Find<QPushButton>("Create")->click();
        EXPECT_EQ(cancelled.count(), c.withCancel ? 1 : 0);
        EXPECT_EQ(created.count(), c.withCreate ? 1 : 0);
    }
}

TEST_F(SU_PageFormatDlgTest, WithoutTheFormatListCreateStoresNothingButStillAnnouncesIt)
{
    QByteArray const form =
        "<ui version=\"4.0\"><widget class=\"SU_PageFormatDlg\" name=\"page\"><layout "
        "class=\"QVBoxLayout\"><item><widget class=\"QRadioButton\" name=\"_Portrait\"/></item>"
        "<item><widget class=\"QRadioButton\" name=\"_Landscape\"/></item><item><widget "
        "class=\"QPushButton\" name=\"Create\"/></item></layout></widget></ui>";
    Load(6, 1, form);
    m_form->FinishCreate(true, false);
    EXPECT_TRUE(Find<QRadioButton>("_Landscape")->isChecked());
    Find<QRadioButton>("_Portrait")->setChecked(true);
    QSignalSpy created(m_form.get(), &SU_NewProjectWidgetInterface::CreateClicked);
    Find<QPushButton>("Create")->click();
    EXPECT_EQ(created.count(), 1);
    EXPECT_EQ(m_preferences->m_pageFormat, 6);
    EXPECT_EQ(m_preferences->m_pageOrientation, 1);
}

} // namespace SU_PageFormatDlgTest
