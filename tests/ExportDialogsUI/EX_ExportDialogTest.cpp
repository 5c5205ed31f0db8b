// The general export dialog on a real project and the real form: the frame range kept within the scene, the
// video-site choices and what they disable, the post-export bits an accepted pass hands on, refused output
// paths, and the choices remembered in the preferences.
#include "EX_ExportDialog.h"
#include "EX_FlashExporter.h"

#include "AS_SceneExportIterator.h"
#include "ExportTestSupport.h"
#include "UI_OKCancelButtons.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace ex_export_dialog_test
{
using namespace export_test;

namespace
{
class ExportDialogTest : public testing::Test, public ExportFixture
{
protected:
    std::unique_ptr<EX_ExportDialog> MakeDialog()
    {
        EX_ExportDialogInterface::ExporterList list;
        list.emplace_back(m_exporter);
        return std::make_unique<EX_ExportDialog>(list, m_project.get(), nullptr, m_playback.get());
    }
    template <class W> static W* Find(EX_ExportDialog const& dialog, char const* name)
    {
        W* const widget = dialog.GetDialog()->findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void ChooseFormat(EX_ExportDialog& dialog, QString const& text)
    {
        auto* const formats = Find<QComboBox>(dialog, "exportFormat");
        int const index = formats->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        formats->setCurrentIndex(index);
        emit formats->activated(index);
    }
    static void Type(EX_ExportDialog& dialog, char const* field, QString const& text)
    {
        auto* const edit = Find<QLineEdit>(dialog, field);
        edit->setText(text);
        emit edit->editingFinished();
    }
    static void Click(EX_ExportDialog& dialog, char const* button)
    {
        Find<QRadioButton>(dialog, button)->click();
    }
    static void PressOK(EX_ExportDialog& dialog)
    {
        Find<UI_OKCancelButtons>(dialog, "m_OKCancelButtons")->getOKButton()->click();
    }
    void UseFile(char const* name)
    {
        PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("UserPath"), UT_String(Path(name)));
    }

    UT_SharedPtr<EX_ExporterBase> m_exporter{new LengthExporter};
};

TEST_F(ExportDialogTest, TheRangeStaysWithinTheScene)
{
    Expose(30);
    struct Case
    {
        char const* from;
        char const* to;
        int start;
        int end;
    };
    // A start of 0 and an end past the scene become the scene's frames; a start after the end meets it; a
    // negative end (huge as unsigned) is past the end too; text that is no number reads as 0.
    for (Case const& c : {Case{"0", "99", 1, 30}, Case{"20", "10", 10, 10}, Case{"5", "-3", 5, 30},
                          Case{"abc", "12", 1, 12}, Case{"7", "7", 7, 7}})
    {
        auto dialog = MakeDialog();
        Click(*dialog, "spCurrentScene");
        Click(*dialog, "frameRange");
        Type(*dialog, "to", QString::fromLatin1(c.to));
        Type(*dialog, "from", QString::fromLatin1(c.from));
        EXPECT_EQ(dialog->GetRangeStart(), c.start) << c.from << " " << c.to;
        EXPECT_EQ(dialog->GetRangeEnd(), c.end) << c.from << " " << c.to;
        EXPECT_EQ(Find<QLineEdit>(*dialog, "from")->text(), QString::number(c.start));
        EXPECT_EQ(Find<QLineEdit>(*dialog, "to")->text(), QString::number(c.end));
    }
}

// A number past the scene's end is one the fields' validator does not accept, so the line edit never says
// it was finished with: leaving the field (the focus going, or Return) and OK still correct it, and what is
// kept for the next export is the corrected range.
TEST_F(ExportDialogTest, ARangePastTheEndOfAOneFrameSceneIsCorrectedWhenLeftAndOnOK)
{
    Expose(1);
    UseFile("walk.mov");
    auto dialog = MakeDialog();
    Click(*dialog, "spCurrentScene");
    Click(*dialog, "frameRange");
    auto* const to = Find<QLineEdit>(*dialog, "to");
    auto* const from = Find<QLineEdit>(*dialog, "from");
    to->setText(QStringLiteral("9"));
    ASSERT_FALSE(to->hasAcceptableInput());
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(to, &leave);
    EXPECT_EQ(to->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->GetRangeEnd(), 1);
    from->setText(QStringLiteral("0"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(from, &enter);
    EXPECT_EQ(from->text(), QStringLiteral("1"));

    to->setText(QStringLiteral("9"));
    PressOK(*dialog);
    ASSERT_EQ(dialog->GetResult(), 1);
    EXPECT_EQ(dialog->GetRangeStart(), 1);
    EXPECT_EQ(dialog->GetRangeEnd(), 1);
    EXPECT_EQ(to->text(), QStringLiteral("1"));
    EXPECT_EQ(PR_Preferences::LoadUserPref(UT_String("Export"), UT_String("end"), -1), 1);
    auto again = MakeDialog();
    EXPECT_EQ(Find<QLineEdit>(*again, "from")->text(), QStringLiteral("1"));
    EXPECT_EQ(Find<QLineEdit>(*again, "to")->text(), QStringLiteral("1"));
}

// The file offered is never another project's: after an export of one project the next project is offered
// a file in its own folder named after it and its scene, and each project gets back the file last chosen
// for it, or at least its folder.
TEST_F(ExportDialogTest, AnotherProjectsOutputFileIsNeverOffered)
{
    Expose(10);
    QString const a = Path(QStringLiteral("ShowA.zvpd"));
    QString const b = Path(QStringLiteral("ShowB.zvpd"));
    QString const renders = Path(QStringLiteral("renders"));
    for (QString const& folder : {a, b, renders})
        ASSERT_TRUE(QDir().mkpath(folder));
    UT_String const sceneName = m_project->GetCurrentDopeSheet()->GetName();
    auto as = [this](QString const& name, QString const& folder)
    {
        m_project->Set_AnimationSet_Name(UT_String(name));
        m_project->SetRootDirectory(PL_FileSpec(UT_String(folder)));
    };
    auto offered = [this]
    {
        auto dialog = MakeDialog();
        ChooseFormat(*dialog, QStringLiteral("Test Movie"));
        PL_FileSpec file;
        dialog->GetFileSpec(file);
        return file.GetFilePath().ToQString();
    };
    auto exportTo = [this](QString const& path)
    {
        PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("UserPath"), UT_String(path));
        PR_Preferences::StoreUserPref(
            UT_String("Export"), UT_String("UserPathProject"),
            UT_String(QDir::cleanPath(m_project->GetRootDirectory().GetFilePath().ToQString())));
        auto dialog = MakeDialog();
        ChooseFormat(*dialog, QStringLiteral("Test Movie"));
        PressOK(*dialog);
        EXPECT_EQ(dialog->GetResult(), 1) << path.toStdString();
    };

    // Project A, never exported: its own folder, its name and its scene's.
    as(QStringLiteral("ShowA"), a);
    QString const first = offered();
    EXPECT_EQ(first, QDir(a).filePath(QStringLiteral("ShowA-") + sceneName.ToQString() + ".mov"));
    exportTo(QDir(renders).filePath(QStringLiteral("a-final.mov")));

    // Project B after A's export: nothing of A's.
    as(QStringLiteral("ShowB"), b);
    EXPECT_EQ(offered(), QDir(b).filePath(QStringLiteral("ShowB-") + sceneName.ToQString() + ".mov"));
    exportTo(QDir(b).filePath(QStringLiteral("b.mov")));

    // Back to A: the folder last used for it, under its own name; the other remembered choices stay.
    as(QStringLiteral("ShowA"), a);
    EXPECT_EQ(offered(), QDir(renders).filePath(QStringLiteral("ShowA-") + sceneName.ToQString() + ".mov"));
    // Exported again right away, A gets its own last file back.
    exportTo(QDir(renders).filePath(QStringLiteral("a-final.mov")));
    EXPECT_EQ(offered(), QDir(renders).filePath(QStringLiteral("a-final.mov")));
    EXPECT_EQ(PR_Preferences::LoadUserPref(UT_String("Export"), UT_String("Format"), UT_String()),
              UT_String("Test Movie"));
}

TEST_F(ExportDialogTest, AnEmptySceneGivesTheRangeOneToOne)
{
    PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("start"), 0);
    PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("end"), 40);
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->GetRangeStart(), 1);
    EXPECT_EQ(dialog->GetRangeEnd(), 1);
}

TEST_F(ExportDialogTest, AVideoSiteDisablesTheSettingsAndThePlayerAndAcceptSetsOnlyItsUploadBit)
{
    Expose(48);
    UseFile("walk.mov");
    // The iTunes option is on from an earlier export: a video site still never hands the movie to iTunes.
    PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("exportITunes"), 1);
    struct Case
    {
        char const* site;
        int bits;
    };
    for (Case const& c : {Case{"YouTube", EX_ExporterBase::PostExportYouTube},
                          Case{"Facebook", EX_ExporterBase::PostExportFacebook}})
    {
        auto dialog = MakeDialog();
        ChooseFormat(*dialog, QStringLiteral("Test AVI"));
        Find<QComboBox>(*dialog, "exportSettings")->setCurrentIndex(1);
        ChooseFormat(*dialog, QString::fromLatin1(c.site));
        EXPECT_TRUE(dialog->IsWebTarget());
        EXPECT_FALSE(Find<QComboBox>(*dialog, "exportSettings")->isEnabled());
        EXPECT_EQ(Find<QComboBox>(*dialog, "exportSettings")->currentData().toInt(), 0);
        EXPECT_FALSE(Find<QPushButton>(*dialog, "customize")->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(*dialog, "postExportOps")->isEnabled());
        EXPECT_FALSE(Find<QCheckBox>(*dialog, "_launchPlayer")->isEnabled());
        EXPECT_FALSE(Find<QCheckBox>(*dialog, "_launchPlayer")->isChecked());
        EXPECT_TRUE(Find<QLineEdit>(*dialog, "filename")->text().endsWith(QStringLiteral("walk.mov")));
        PressOK(*dialog);
        EXPECT_EQ(dialog->GetResult(), 1) << c.site;
        EXPECT_EQ(dialog->GetPostExportationOp(), c.bits) << c.site;
        EXPECT_EQ(dialog->GetExporter().get(), m_exporter.get());
        EXPECT_EQ(dialog->GetFormat(), kMovie);
        EXPECT_FALSE(dialog->GetLaunchPlayer());
        EXPECT_EQ(dialog->GetExporterSettings(), EX_ExporterBase::DefaultSettings);
    }
}

TEST_F(ExportDialogTest, AMovieWithTheITunesOptionSetsTheITunesBitAndEnablesThePostExportOperations)
{
    Expose(48);
    UseFile("walk.mov");
    PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("exportITunes"), 1);
    auto dialog = MakeDialog();
    ChooseFormat(*dialog, QStringLiteral("Test Movie"));
    EXPECT_TRUE(dialog->IsITunesCapable());
    EXPECT_TRUE(dialog->IsHTMLCapable());
    EXPECT_TRUE(Find<QPushButton>(*dialog, "postExportOps")->isEnabled());
    PressOK(*dialog);
    EXPECT_EQ(dialog->GetPostExportationOp(), EX_ExporterBase::PostExportITunes);
    EXPECT_TRUE(dialog->GetLaunchPlayer());

    // The AVI format is neither for iTunes nor for a player.
    auto avi = MakeDialog();
    ChooseFormat(*avi, QStringLiteral("Test AVI"));
    EXPECT_FALSE(avi->IsITunesCapable());
    EXPECT_FALSE(avi->IsHTMLCapable());
    EXPECT_FALSE(Find<QPushButton>(*avi, "postExportOps")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(*avi, "_launchPlayer")->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>(*avi, "filename")->text().endsWith(QStringLiteral("walk.avi")));
    PressOK(*avi);
    EXPECT_EQ(avi->GetPostExportationOp(), 0);
    EXPECT_FALSE(avi->GetLaunchPlayer());
    EXPECT_EQ(avi->GetFormat(), kAvi);
}

TEST_F(ExportDialogTest, EachAcceptedPassStartsTheUploadBitsAfresh)
{
    Expose(48);
    UseFile("walk.mov");
    auto dialog = MakeDialog();
    ChooseFormat(*dialog, QStringLiteral("YouTube"));
    PressOK(*dialog);
    ASSERT_EQ(dialog->GetPostExportationOp(), EX_ExporterBase::PostExportYouTube);
    // The driver shows the dialog again after the user declined to replace the file; the user now picks
    // the other site, then a plain movie.
    dialog->Show();
    dialog->SetResult(3);
    ChooseFormat(*dialog, QStringLiteral("Facebook"));
    PressOK(*dialog);
    EXPECT_EQ(dialog->GetPostExportationOp(), EX_ExporterBase::PostExportFacebook);
    dialog->Show();
    dialog->SetResult(3);
    ChooseFormat(*dialog, QStringLiteral("Test Movie"));
    PressOK(*dialog);
    EXPECT_EQ(dialog->GetPostExportationOp(), 0);
    dialog->Hide();
}

TEST_F(ExportDialogTest, AFolderOrAMissingFolderIsRefusedAndTheDialogStaysOpen)
{
    Expose(10);
    ASSERT_TRUE(QDir(m_folder).mkpath(QStringLiteral("movie.mov")));
    for (QString const& path : {Path(QStringLiteral("movie.mov")), Path(QStringLiteral("missing/walk.mov"))})
    {
        PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("UserPath"), UT_String(path));
        PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("Format"), UT_String("Test AVI"));
        auto dialog = MakeDialog();
        dialog->Show();
        dialog->SetResult(3);
        // The format's extension is not what makes the difference: the folder keeps its own name.
        if (path.endsWith(QStringLiteral("movie.mov")))
            ChooseFormat(*dialog, QStringLiteral("Test Movie"));
        m_messages.m_messages.clear();
        PressOK(*dialog);
        ASSERT_EQ(m_messages.m_messages.size(), 1u) << path.toStdString();
        EXPECT_EQ(m_messages.m_messages[0].type, UT_MessageHandler::eWarning);
        EXPECT_EQ(m_messages.m_messages[0].text, QStringLiteral("Invalid File Name parameter.\n[E1099]"));
        EXPECT_EQ(dialog->GetResult(), 3);
        EXPECT_TRUE(dialog->GetDialog()->isVisible());
        // Nothing was remembered of the refused pass.
        EXPECT_EQ(PR_Preferences::LoadUserPref(UT_String("Export"), UT_String("Format"), UT_String()),
                  UT_String("Test AVI"));
        dialog->Hide();
    }
}

TEST_F(ExportDialogTest, TheChoicesAreRememberedForTheNextExport)
{
    Expose(40);
    UseFile("walk.mov");
    {
        auto dialog = MakeDialog();
        ChooseFormat(*dialog, QStringLiteral("Test Movie"));
        Find<QComboBox>(*dialog, "exportSettings")->setCurrentIndex(1);
        Click(*dialog, "dmCurrentScene");
        Click(*dialog, "frameRange");
        Type(*dialog, "from", QStringLiteral("3"));
        Type(*dialog, "to", QStringLiteral("17"));
        Find<QCheckBox>(*dialog, "_launchPlayer")->setChecked(false);
        PressOK(*dialog);
        ASSERT_EQ(dialog->GetResult(), 1);
        // "Custom" hands the exporter what it stored when its settings window was confirmed.
        EXPECT_EQ(dialog->GetExporterSettings(), EX_ExporterBase::StoredSettings);
        AS_SceneExportIterator frames;
        dialog->GetIterator(frames);
        EXPECT_EQ(frames.GetTotalNbOfFrames(), 15);
        EXPECT_FALSE(frames.ExportFullAnimation());
    }
    auto again = MakeDialog();
    EXPECT_EQ(Find<QComboBox>(*again, "exportFormat")->currentText(), QStringLiteral("Test Movie"));
    EXPECT_EQ(Find<QComboBox>(*again, "exportSettings")->currentData().toInt(), 2);
    EXPECT_TRUE(Find<QRadioButton>(*again, "dmCurrentScene")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(*again, "frameRange")->isChecked());
    EXPECT_EQ(again->GetRangeStart(), 3);
    EXPECT_EQ(again->GetRangeEnd(), 17);
    EXPECT_FALSE(Find<QCheckBox>(*again, "_launchPlayer")->isChecked());
    EXPECT_EQ(PR_Preferences::LoadUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), -1), 2);

    // The page and iTunes options of an earlier export stay as they were.
    PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("exportHTML"), 1);
    auto page = MakeDialog();
    EXPECT_TRUE(page->GetHTMLOption());
    EXPECT_FALSE(page->GetITunesOption());
    PressOK(*page);
    EXPECT_EQ(PR_Preferences::LoadUserPref(UT_String("Export"), UT_String("exportHTML"), -1), 1);

    // A remembered format that is gone gives the first item; "Default" is stored as 0 and hands 0.
    PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("Format"), UT_String("Gone"));
    auto gone = MakeDialog();
    EXPECT_EQ(Find<QComboBox>(*gone, "exportFormat")->currentIndex(), 0);
    Find<QComboBox>(*gone, "exportSettings")->setCurrentIndex(0);
    PressOK(*gone);
    EXPECT_EQ(gone->GetExporterSettings(), EX_ExporterBase::DefaultSettings);
    EXPECT_EQ(PR_Preferences::LoadUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), -1), 0);
}

TEST_F(ExportDialogTest, TheFormatListHoldsTheListedFormatsThenTheTwoSites)
{
    auto dialog = MakeDialog();
    auto* const formats = Find<QComboBox>(*dialog, "exportFormat");
    QStringList items;
    for (int i = 0; i < formats->count(); ++i)
        items << formats->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Test Movie"), QStringLiteral("Test AVI"),
                                  QStringLiteral("YouTube"), QStringLiteral("Facebook")}));
    // Without a stored path the file of a project never saved goes to the Movies folder, named after the
    // project and its scene, with the format's extension.
    PL_FileSpec file;
    dialog->GetFileSpec(file);
    UT_String const project = m_project->Get_AnimationSet_Name();
    UT_String const scene = m_project->GetCurrentDopeSheet()->GetName();
    EXPECT_EQ(file.GetName(true),
              (project.empty() ? scene : project + UT_String("-") + scene) + UT_String(".mov"));
    PL_FileSpec movies;
    movies.IFileSpec(PL_FileSpec::kUserMoviesFolder);
    PL_FileSpec folder(file);
    folder.Up();
    EXPECT_EQ(folder.GetFilePath(), movies.GetFilePath());
}

TEST_F(ExportDialogTest, TheWholeMovieForcesAllFramesAndASceneWithoutFreeRangeRefusesIt)
{
    Expose(20);
    PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("type"), 1);
    PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("range"), 3);
    m_playback->SetPlaybackFreeRange(false);
    auto dialog = MakeDialog();
    // The timeline order without a free playback range offers neither the selection nor the free range.
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "all")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(*dialog, "freeRange")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>(*dialog, "selection")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "frameRange")->isEnabled());
    Click(*dialog, "frameRange");
    EXPECT_TRUE(Find<QLineEdit>(*dialog, "from")->isEnabled());
    Click(*dialog, "fullMovie");
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "all")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(*dialog, "frameRange")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(*dialog, "from")->isEnabled());

    m_playback->SetPlaybackFreeRange(true);
    Click(*dialog, "spCurrentScene");
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "freeRange")->isEnabled());
}

// The Flash exporter writes its page beside the movie as the movie exporter does: the post-export operations
// offer the page for it, and only the page.
TEST_F(ExportDialogTest, AFlashMovieOffersItsHtmlPageAfterTheExport)
{
    Expose(12);
    UseFile("walk.swf");
    m_exporter = new EX_FlashExporter;
    auto dialog = MakeDialog();
    ChooseFormat(*dialog, QStringLiteral("Flash Movie"));
    EXPECT_TRUE(dialog->IsHTMLCapable());
    EXPECT_FALSE(dialog->IsITunesCapable());
    EXPECT_TRUE(Find<QPushButton>(*dialog, "postExportOps")->isEnabled());
    bool seen = false;
    QTimer poll;
    QObject::connect(
        &poll, &QTimer::timeout, &poll,
        [&]
        {
            for (QWidget* const window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->objectName() == QLatin1String("ExportPostOperations"))
                {
                    auto* const html = window->findChild<QCheckBox*>(QStringLiteral("exportHTML"));
                    auto* const iTunes = window->findChild<QCheckBox*>(QStringLiteral("iTunes"));
                    seen = html && html->isEnabled() && iTunes && !iTunes->isEnabled();
                    window->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))
                        ->getCancelButton()
                        ->click();
                    poll.stop();
                }
        });
    poll.start(10);
    QTimer::singleShot(10000, &poll, [&poll] { poll.stop(); });
    Find<QPushButton>(*dialog, "postExportOps")->click();
    EXPECT_TRUE(seen);
    PressOK(*dialog);
    EXPECT_EQ(dialog->GetPostExportationOp(), 0);
}

TEST_F(ExportDialogTest, TheFlashSettingsWindowChoosesCustomOnlyWhenConfirmed)
{
    Expose(12);
    UseFile("walk.swf");
    m_exporter = new EX_FlashExporter;
    auto dialog = MakeDialog();
    ChooseFormat(*dialog, QStringLiteral("Flash Movie"));
    auto* const settings = Find<QComboBox>(*dialog, "exportSettings");
    ASSERT_EQ(settings->currentData().toInt(), 0);
    for (bool confirm : {false, true})
    {
        // The settings window is modal: it is answered once it is up.
        bool answered = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &poll,
                         [&]
                         {
                             for (QWidget* const window : QApplication::topLevelWidgets())
                                 if (window->isVisible() &&
                                     window->objectName() == QLatin1String("EX_FlashSettingsDialog"))
                                 {
                                     auto* const buttons = window->findChild<UI_OKCancelButtons*>(
                                         QStringLiteral("m_OKCancelButtons"));
                                     (confirm ? buttons->getOKButton() : buttons->getCancelButton())->click();
                                     answered = true;
                                     poll.stop();
                                 }
                         });
        poll.start(10);
        QTimer::singleShot(10000, &poll, [&poll] { poll.stop(); });
        Find<QPushButton>(*dialog, "customize")->click();
        EXPECT_TRUE(answered);
        EXPECT_EQ(settings->currentData().toInt(), confirm ? 2 : 0) << confirm;
    }
    PressOK(*dialog);
    EXPECT_EQ(dialog->GetExporterSettings(), EX_ExporterBase::StoredSettings);
}

TEST_F(ExportDialogTest, ATemplateSceneHidesTheWholeMovie)
{
    Expose(12);
    PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("type"), 0);
    m_project->SetCurrentDopeSheet(m_project->GetCurrentDopeSheet(), CAnimationSetObj::eTemplate);
    ASSERT_TRUE(m_project->IsCurrDSaTemplate());
    auto dialog = MakeDialog();
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "fullMovie")->isHidden());
    EXPECT_EQ(Find<QRadioButton>(*dialog, "spCurrentScene")->text(), QStringLiteral("Timeline"));
    EXPECT_EQ(Find<QRadioButton>(*dialog, "dmCurrentScene")->text(), QStringLiteral("Exposure Sheet"));
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "spCurrentScene")->isChecked());
}
} // namespace
} // namespace ex_export_dialog_test
