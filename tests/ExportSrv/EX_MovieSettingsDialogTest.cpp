// The movie settings window and the settings it edits: reading and writing the atoms, what the window offers
// for each file type and codec, and its run over a component.

#include "EX_MovieSettingsDialog.h"

#include "EX_ExportComponents.h"
#include "ExportTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace movie_settings_dialog_test
{
namespace
{
constexpr OSType kVideo = MMX_FourCC("vide");

QT_AtomContainer DefaultsOf(OSType format)
{
    ComponentInstance component = OpenMovieExportComponent(format);
    QT_AtomContainer settings;
    MovieExportGetSettingsAsAtomContainer(component, settings);
    CloseComponent(component);
    return settings;
}

class MovieSettingsDialogTest : public testing::Test
{
protected:
    ~MovieSettingsDialogTest() override { EX_MovieSettingsDialog::SetRunner(nullptr); }
    export_test::ExportFixture m_fixture;
};

TEST_F(MovieSettingsDialogTest, SettingsAreReadFromTheAtomsAndWrittenBackClampedIntoTheAtomsThatExist)
{
    QT_AtomContainer settings = DefaultsOf(MMX_FourCC("MooV"));
    EX_MovieSettings s = EX_MovieSettings::Read(settings);
    EXPECT_TRUE(s.hasSpatial && s.hasTemporal && s.hasSize && s.hasSound);
    EXPECT_EQ(s.codecType, MMX_FourCC("rle "));
    EXPECT_EQ(s.depth, 24);
    EXPECT_EQ(s.quality, 0x400u);
    EXPECT_EQ(s.frameRate, 24);
    EXPECT_EQ(s.keyFrameRate, 0);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_TRUE(s.soundOn);
    EXPECT_EQ(s.soundRate, 44100);
    EXPECT_EQ(s.soundChannels, 2);

    s.codecType = MMX_FourCC("avc1");
    s.depth = 32;
    s.quality = 0x9999;
    s.frameRate = 500;
    s.keyFrameRate = 30;
    s.width = 321;
    s.height = 123;
    s.soundOn = false;
    s.soundRate = 22050;
    s.soundChannels = 1;
    s.Write(settings);
    EX_MovieSettings const back = EX_MovieSettings::Read(settings);
    EXPECT_EQ(back.codecType, MMX_FourCC("avc1"));
    EXPECT_EQ(back.depth, 32);
    EXPECT_EQ(back.quality, 0x400u);
    EXPECT_EQ(back.frameRate, 120);
    EXPECT_EQ(back.keyFrameRate, 30);
    EXPECT_EQ(back.width, 321);
    EXPECT_EQ(back.height, 123);
    EXPECT_FALSE(back.soundOn);
    EXPECT_EQ(back.soundRate, 22050);
    EXPECT_EQ(back.soundChannels, 1);

    // Atoms that are missing or too short are neither read nor made.
    QT_AtomContainer partial;
    partial.InsertAtom(kVideo, MMX_FourCC("sptl"), {1, 2, 3});
    partial.InsertAtom(kVideo, MMX_FourCC("wdth"), {0, 1});
    EX_MovieSettings const none = EX_MovieSettings::Read(partial);
    EXPECT_FALSE(none.hasSpatial || none.hasTemporal || none.hasSize || none.hasSound);
    std::vector<unsigned char> const before = partial.ToBytes();
    back.Write(partial);
    EXPECT_EQ(partial.ToBytes(), before);
}

TEST_F(MovieSettingsDialogTest, TheWindowOffersWhatTheFileTypeAndCodecUse)
{
    QImage sample(64, 48, QImage::Format_RGB32);
    sample.fill(Qt::red);
    {
        EX_MovieSettingsDialog dialog(MMX_FourCC("MooV"),
                                      EX_MovieSettings::Read(DefaultsOf(MMX_FourCC("MooV"))), sample);
        EXPECT_EQ(dialog.Codec()->count(), 6);
        EXPECT_EQ(dialog.Codec()->currentData().toUInt(), uint(MMX_FourCC("rle ")));
        EXPECT_EQ(dialog.Width()->value(), 640);
        EXPECT_EQ(dialog.FrameRate()->value(), 24);
        EXPECT_FALSE(dialog.KeyFrames()->isChecked());
        EXPECT_FALSE(dialog.KeyFrameRate()->isEnabled());
        EXPECT_TRUE(dialog.Depth()->isEnabled());
        EXPECT_FALSE(dialog.Quality()->isEnabled());
        EXPECT_EQ(dialog.Preview()->pixmap().size(), QSize(320, 240));
        dialog.Codec()->setCurrentIndex(dialog.Codec()->findData(uint(MMX_FourCC("avc1"))));
        EXPECT_FALSE(dialog.Depth()->isEnabled());
        EXPECT_TRUE(dialog.Quality()->isEnabled());
        dialog.KeyFrames()->setChecked(true);
        EXPECT_TRUE(dialog.KeyFrameRate()->isEnabled());
        EXPECT_EQ(dialog.KeyFrameRate()->value(), 48);
        dialog.Sound()->setChecked(false);
        EXPECT_FALSE(dialog.SoundRate()->isEnabled());
        EX_MovieSettings const chosen = dialog.GetSettings();
        EXPECT_EQ(chosen.codecType, MMX_FourCC("avc1"));
        EXPECT_EQ(chosen.keyFrameRate, 48);
        EXPECT_FALSE(chosen.soundOn);
    }
    {
        EX_MovieSettingsDialog dialog(MMX_FourCC("dvc!"),
                                      EX_MovieSettings::Read(DefaultsOf(MMX_FourCC("dvc!"))), sample);
        EXPECT_EQ(dialog.Codec()->count(), 1);
        EXPECT_FALSE(dialog.Codec()->isEnabled());
        EXPECT_FALSE(dialog.Width()->isEnabled());
        EXPECT_FALSE(dialog.FrameRate()->isEnabled());
        EXPECT_FALSE(dialog.SoundRate()->isEnabled());
        // DV's own rate is shown as it is.
        EXPECT_EQ(dialog.SoundRate()->currentData().toInt(), 48000);
    }
    {
        EX_MovieSettings images = EX_MovieSettings::Read(DefaultsOf(MMX_FourCC("grex")));
        EXPECT_FALSE(images.hasSound);
        EX_MovieSettingsDialog dialog(MMX_FourCC("grex"), images, sample);
        EXPECT_EQ(dialog.Codec()->count(), 1);
        EXPECT_EQ(dialog.Codec()->currentData().toUInt(), uint(MMX_FourCC("png ")));
        EXPECT_FALSE(dialog.FrameRate()->isEnabled());
        EXPECT_FALSE(dialog.KeyFrames()->isEnabled());
        EXPECT_TRUE(dialog.Depth()->isEnabled());
        EXPECT_FALSE(dialog.Sound()->isEnabled());
    }
}

TEST_F(MovieSettingsDialogTest, AnAcceptedRunGoesToTheComponentAndACancelledOneLeavesIt)
{
    ComponentInstance component = OpenMovieExportComponent(MMX_FourCC("MooV"));
    ASSERT_NE(component, nullptr);
    Movie movie;
    movie.frame = QImage(32, 24, QImage::Format_RGB32);
    auto_handle data;
    QT_AtomContainer before;
    MovieExportGetSettingsAsAtomContainer(component, before);

    EX_MovieSettingsDialog::SetRunner(
        [](EX_MovieSettingsDialog& dialog)
        {
            dialog.Codec()->setCurrentIndex(dialog.Codec()->findData(uint(MMX_FourCC("jpeg"))));
            return int(QDialog::Rejected);
        });
    bool canceled = false;
    EXPECT_EQ(MovieExportDoUserDialog(component, movie, data, canceled), userCanceledErr);
    EXPECT_TRUE(canceled);
    QT_AtomContainer after;
    MovieExportGetSettingsAsAtomContainer(component, after);
    EXPECT_EQ(after.ToBytes(), before.ToBytes());

    bool soundOffered = true;
    EX_MovieSettingsDialog::SetRunner(
        [&](EX_MovieSettingsDialog& dialog)
        {
            soundOffered = dialog.Sound()->isEnabled();
            dialog.Codec()->setCurrentIndex(dialog.Codec()->findData(uint(MMX_FourCC("jpeg"))));
            dialog.Quality()->setValue(1);
            // Without sound in the preview the scene has none: the sound settings stay as they are.
            dialog.Sound()->setChecked(false);
            return int(QDialog::Accepted);
        });
    EXPECT_EQ(MovieExportDoUserDialog(component, movie, data, canceled), 0);
    EXPECT_FALSE(canceled);
    EXPECT_FALSE(soundOffered);
    MovieExportGetSettingsAsAtomContainer(component, after);
    EX_MovieSettings const chosen = EX_MovieSettings::Read(after);
    EXPECT_EQ(chosen.codecType, MMX_FourCC("jpeg"));
    EXPECT_EQ(chosen.quality, 0x100u);
    EXPECT_TRUE(chosen.soundOn);
    CloseComponent(component);

    bool ignored = false;
    EXPECT_EQ(MovieExportDoUserDialog(nullptr, movie, data, ignored), -50);
}

} // namespace
} // namespace movie_settings_dialog_test
