// The about box and its credits pop-up under the offscreen platform, over scratch resource folders: the texts
// it shows, the frame of a wide picture, the credits picture read from a scrambled file, and the scrolling
// and dragging of the credits.
#include "SU_AboutDlg.h"

#include "PR_Preferences.h"
#include "RM_CoreResource.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace SU_AboutDlgTest
{

void WriteCredits(QString const& path, int lines)
{
    QByteArray bytes;
    for (int i = 0; i < lines; ++i)
    {
        QByteArray line = "Credit line " + QByteArray::number(i);
        for (char& c : line)
            c = static_cast<char>(static_cast<unsigned char>(c) ^ SU_AboutDlg::kCreditsMask);
        bytes += line + '\n';
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class SU_AboutDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_resources.isValid());
        RM_CoreResource::SetResourceFolder(UT_String(m_resources.path()));
        m_preferences = PR_Preferences::GetInstance();
        m_savedName = m_preferences->m_templateAuthorName;
        m_savedCopyright = m_preferences->m_templateCopyright;
    }
    void TearDown() override
    {
        m_preferences->m_templateAuthorName = m_savedName;
        m_preferences->m_templateCopyright = m_savedCopyright;
        RM_CoreResource::SetResourceFolder(UT_String());
    }

    void AboutPicture(int width)
    {
        QImage image(width, 100, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        ASSERT_TRUE(image.save(m_resources.filePath(QStringLiteral("about.png"))));
    }

    template <class T> static T* Find(QWidget const& parent, char const* name)
    {
        T* const found = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTemporaryDir m_resources;
    PR_Preferences* m_preferences = nullptr;
    UT_String m_savedName;
    UT_String m_savedCopyright;
};

TEST_F(SU_AboutDlgTest, TextsAndLongPreferences)
{
    struct Case
    {
        int length;
        int shown;
    };
    Case const cases[] = {{150, 99}, {100, 100}, {5, 5}};
    for (Case const& c : cases)
    {
        m_preferences->m_templateAuthorName = UT_String(QString(c.length, QLatin1Char('n')));
        m_preferences->m_templateCopyright = UT_String(QStringLiteral("A & B <studio>"));
        SU_AboutDlg const about(nullptr, "about", true, Qt::Dialog);
        EXPECT_EQ(Find<QLabel>(about, "userName")->text(),
                  QStringLiteral("<b>") + QString(c.shown, QLatin1Char('n')) + QStringLiteral("</b>"));
        EXPECT_EQ(Find<QLabel>(about, "copyright")->text(),
                  QStringLiteral("<b>A &amp; B &lt;studio&gt;</b>"));
    }
    SU_AboutDlg const about(nullptr, "about", true, Qt::Dialog);
    EXPECT_EQ(Find<QLabel>(about, "buildNumber")->text(), QStringLiteral("Build 6.0.15191"));
    EXPECT_EQ(SU_AboutDlg::GetBuildNumber(), QStringLiteral("6.0.15191"));
    EXPECT_TRUE(about.windowTitle().startsWith(QStringLiteral("About ")));
    EXPECT_EQ(Find<QPushButton>(about, "closeButton")->text(), QStringLiteral("Close"));
    EXPECT_EQ(Find<QPushButton>(about, "creditsButton")->text(), QStringLiteral("Credits"));
}

TEST_F(SU_AboutDlgTest, AWidePictureGetsAFrame)
{
    for (int width : {500, 499})
    {
        AboutPicture(width);
        SU_AboutDlg const about(nullptr, "about", true, Qt::Dialog);
        QLabel* const picture = Find<QLabel>(about, "aboutPicture");
        EXPECT_EQ(picture->pixmap().width(), width);
        EXPECT_EQ(picture->frameShape() == QFrame::Box, width == 500) << width;
        if (width == 500)
        {
            EXPECT_EQ(picture->palette().color(QPalette::WindowText), QColor(129, 129, 129));
        }
    }
}

TEST_F(SU_AboutDlgTest, CreditsScrollWithoutEndAndFollowTheMouse)
{
    WriteCredits(m_resources.filePath(QStringLiteral("credits.bin")), 40);
    SU_AboutDlg about(nullptr, "about", true, Qt::Dialog);
    Find<QPushButton>(about, "creditsButton")->click();
    SU_CreditsPopup* const popup = about.creditsPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->size(), QSize(300, 336));
    EXPECT_EQ(popup->creditsPixmap().size(), QSize(200, 1200));
    EXPECT_EQ(popup->clipRect(), QRect(QPoint(50, 18), QPoint(249, 336 - 18 - 1)));
    EXPECT_EQ(popup->offset(), 336);

    popup->OnTimer();
    EXPECT_EQ(popup->offset(), 335);
    // Once the last line has passed the top, the list starts over at the bottom.
    while (popup->offset() >= -1200)
        popup->OnTimer();
    popup->OnTimer();
    EXPECT_EQ(popup->offset(), 336);

    // A drag downwards flings the text on downwards; past the bottom it starts over from the top.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(150, 100), popup->mapToGlobal(QPointF(150, 100)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(popup, &press);
    EXPECT_EQ(popup->step(), 1);
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 104), popup->mapToGlobal(QPointF(150, 104)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(popup, &move);
    EXPECT_EQ(popup->step(), -4);
    int const dragged = popup->offset();
    popup->OnTimer();
    EXPECT_EQ(popup->offset(), dragged) << "no scrolling while dragging";
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(150, 104), popup->mapToGlobal(QPointF(150, 104)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(popup, &release);
    popup->OnTimer();
    EXPECT_EQ(popup->offset(), dragged + 4);
    while (popup->offset() <= 336)
        popup->OnTimer();
    popup->OnTimer();
    EXPECT_EQ(popup->offset(), -1200);

    // Credits again: the same pop-up, from the bottom, step 1.
    Find<QPushButton>(about, "creditsButton")->click();
    EXPECT_EQ(about.creditsPopup(), popup);
    EXPECT_EQ(popup->offset(), 336);
    EXPECT_EQ(popup->step(), 1);
}

TEST_F(SU_AboutDlgTest, TheShippedCreditsReadBack)
{
    QFile file(QStringLiteral(ZVS_SOURCE_DIR "/Resources/credits.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList const lines = SU_CreditsPopup::ReadCredits(file.readAll());
    ASSERT_GT(lines.size(), 10);
    EXPECT_EQ(lines.first(), QStringLiteral("Zorvane Studio"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Français")));
    // Without a credits file the band is empty.
    SU_CreditsPopup popup(nullptr);
    EXPECT_TRUE(popup.creditsPixmap().isNull());
}

} // namespace SU_AboutDlgTest
