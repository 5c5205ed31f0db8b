#include "EX_MovieSettingsDialog.h"

#include "EX_ExportComponents.h"
#include "ExportSrvTr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{
EX_MovieSettingsDialog::Runner& CurrentRunner()
{
    static EX_MovieSettingsDialog::Runner runner;
    return runner;
}

// The quality slider's five steps, as the settings count them.
constexpr int kQualityStep = 0x100;
} // namespace

EX_MovieSettingsDialog::EX_MovieSettingsDialog(OSType format, EX_MovieSettings const& settings,
                                               QImage const& sample, QWidget* parent)
    : QDialog(parent), m_format(format), m_settings(settings)
{
    setObjectName("MovieSettingsDialog");
    setWindowTitle(ExportSrvTr::EX_MovieSettingsDialog::tr("Movie Settings"));
    auto* layout = new QHBoxLayout;
    auto* controls = new QVBoxLayout;

    auto* video = new QGroupBox(ExportSrvTr::EX_MovieSettingsDialog::tr("Video"));
    auto* videoForm = new QFormLayout(video);
    m_codec = new QComboBox;
    m_codec->setObjectName("codec");
    for (EX_MovieSettings::Codec const& codec : EX_MovieSettings::CodecsFor(format))
        m_codec->addItem(ExportSrvTr::EX_MovieSettingsDialog::tr(codec.name),
                         QVariant::fromValue(static_cast<uint>(codec.type)));
    int const codecAt = m_codec->findData(QVariant::fromValue(static_cast<uint>(settings.codecType)));
    m_codec->setCurrentIndex(codecAt >= 0 ? codecAt : 0);
    videoForm->addRow(ExportSrvTr::EX_MovieSettingsDialog::tr("Compression type:"), m_codec);

    m_depth = new QComboBox;
    m_depth->setObjectName("depth");
    m_depth->addItem(ExportSrvTr::EX_MovieSettingsDialog::tr("Best Depth"), 0);
    m_depth->addItem(ExportSrvTr::EX_MovieSettingsDialog::tr("Millions of Colors"), 24);
    m_depth->addItem(ExportSrvTr::EX_MovieSettingsDialog::tr("Millions of Colors+"), 32);
    int const depthAt = m_depth->findData(settings.depth);
    m_depth->setCurrentIndex(depthAt >= 0 ? depthAt : 1);
    videoForm->addRow(ExportSrvTr::EX_MovieSettingsDialog::tr("Depth:"), m_depth);

    m_quality = new QSlider(Qt::Horizontal);
    m_quality->setObjectName("quality");
    m_quality->setRange(0, 4);
    m_quality->setPageStep(1);
    m_quality->setTickPosition(QSlider::TicksBelow);
    m_quality->setValue(static_cast<int>(std::min<std::uint32_t>(settings.quality, 0x400) / kQualityStep));
    videoForm->addRow(ExportSrvTr::EX_MovieSettingsDialog::tr("Quality:"), m_quality);

    m_frameRate = new QSpinBox;
    m_frameRate->setObjectName("frameRate");
    m_frameRate->setRange(1, 120);
    m_frameRate->setValue(settings.frameRate);
    videoForm->addRow(ExportSrvTr::EX_MovieSettingsDialog::tr("Frames per second:"), m_frameRate);

    auto* keyRow = new QHBoxLayout;
    m_keyFrames = new QCheckBox(ExportSrvTr::EX_MovieSettingsDialog::tr("Key frame every"));
    m_keyFrames->setObjectName("keyFrames");
    m_keyFrames->setChecked(settings.keyFrameRate > 0);
    m_keyFrameRate = new QSpinBox;
    m_keyFrameRate->setObjectName("keyFrameRate");
    m_keyFrameRate->setRange(1, 100000);
    m_keyFrameRate->setValue(settings.keyFrameRate > 0 ? settings.keyFrameRate : 2 * settings.frameRate);
    m_keyFrameRate->setSuffix(ExportSrvTr::EX_MovieSettingsDialog::tr(" frames"));
    keyRow->addWidget(m_keyFrames);
    keyRow->addWidget(m_keyFrameRate);
    videoForm->addRow(keyRow);

    auto* sizeRow = new QHBoxLayout;
    m_width = new QSpinBox;
    m_width->setObjectName("width");
    m_width->setRange(1, EX_MovieSettings::kMaxSide);
    m_width->setValue(std::max(1, settings.width));
    m_height = new QSpinBox;
    m_height->setObjectName("height");
    m_height->setRange(1, EX_MovieSettings::kMaxSide);
    m_height->setValue(std::max(1, settings.height));
    sizeRow->addWidget(m_width);
    sizeRow->addWidget(new QLabel(QStringLiteral("\u00d7")));
    sizeRow->addWidget(m_height);
    videoForm->addRow(ExportSrvTr::EX_MovieSettingsDialog::tr("Size:"), sizeRow);
    controls->addWidget(video);

    auto* sound = new QGroupBox(ExportSrvTr::EX_MovieSettingsDialog::tr("Sound"));
    auto* soundForm = new QFormLayout(sound);
    m_sound = new QCheckBox(ExportSrvTr::EX_MovieSettingsDialog::tr("Export sound"));
    m_sound->setObjectName("sound");
    m_sound->setChecked(settings.soundOn);
    soundForm->addRow(m_sound);
    m_soundRate = new QComboBox;
    m_soundRate->setObjectName("soundRate");
    for (int rate : {22050, 32000, 44100, 48000})
        m_soundRate->addItem(
            ExportSrvTr::EX_MovieSettingsDialog::tr("%1 kHz").arg(rate / 1000.0, 0, 'f', rate % 1000 ? 3 : 0),
            rate);
    if (m_soundRate->findData(settings.soundRate) < 0)
        m_soundRate->addItem(ExportSrvTr::EX_MovieSettingsDialog::tr("%1 Hz").arg(settings.soundRate),
                             settings.soundRate);
    int const rateAt = m_soundRate->findData(settings.soundRate);
    m_soundRate->setCurrentIndex(rateAt >= 0 ? rateAt : 2);
    soundForm->addRow(ExportSrvTr::EX_MovieSettingsDialog::tr("Rate:"), m_soundRate);
    m_soundChannels = new QComboBox;
    m_soundChannels->setObjectName("soundChannels");
    m_soundChannels->addItem(ExportSrvTr::EX_MovieSettingsDialog::tr("Mono"), 1);
    m_soundChannels->addItem(ExportSrvTr::EX_MovieSettingsDialog::tr("Stereo"), 2);
    m_soundChannels->setCurrentIndex(settings.soundChannels == 1 ? 0 : 1);
    soundForm->addRow(ExportSrvTr::EX_MovieSettingsDialog::tr("Channels:"), m_soundChannels);
    sound->setVisible(settings.hasSound);
    controls->addWidget(sound);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName("buttons");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    controls->addStretch(1);
    controls->addWidget(buttons);

    m_preview = new QLabel;
    m_preview->setObjectName("preview");
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(160, 120);
    if (!sample.isNull())
        m_preview->setPixmap(
            QPixmap::fromImage(sample.scaled(320, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    layout->addWidget(m_preview, 1);
    layout->addLayout(controls);
    setLayout(layout);

    connect(m_keyFrames, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    connect(m_sound, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    connect(m_codec, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabled(); });
    UpdateEnabled();
}

EX_MovieSettingsDialog::~EX_MovieSettingsDialog() = default;

// Only what the chosen codec and file type use can be changed: DV has its own picture, rate and sound,
// numbered images have no rate, and only the lossy codecs have a quality.
void EX_MovieSettingsDialog::UpdateEnabled()
{
    bool const dv = m_format == MMX_FourCC("dvc!");
    bool const images = m_format == MMX_FourCC("grex");
    auto const codec = static_cast<OSType>(m_codec->currentData().toUInt());
    bool const lossy =
        codec == MMX_FourCC("avc1") || codec == MMX_FourCC("mp4v") || codec == MMX_FourCC("jpeg");
    bool const deep = codec == MMX_FourCC("rle ") || codec == MMX_FourCC("png ");
    bool const intraOnly = codec == MMX_FourCC("png ") || codec == MMX_FourCC("jpeg");
    m_codec->setEnabled(m_settings.hasSpatial && m_codec->count() > 1);
    m_depth->setEnabled(m_settings.hasSpatial && !dv && deep);
    m_quality->setEnabled(m_settings.hasSpatial && !dv && lossy);
    m_frameRate->setEnabled(m_settings.hasTemporal && !dv && !images);
    m_keyFrames->setEnabled(m_settings.hasTemporal && !dv && !images && !intraOnly);
    m_keyFrameRate->setEnabled(m_keyFrames->isEnabled() && m_keyFrames->isChecked());
    m_width->setEnabled(m_settings.hasSize && !dv);
    m_height->setEnabled(m_settings.hasSize && !dv);
    m_sound->setEnabled(m_settings.hasSound);
    m_soundRate->setEnabled(m_settings.hasSound && !dv && m_sound->isChecked());
    m_soundChannels->setEnabled(m_settings.hasSound && !dv && m_sound->isChecked());
}

EX_MovieSettings EX_MovieSettingsDialog::GetSettings() const
{
    EX_MovieSettings s = m_settings;
    if (s.hasSpatial)
    {
        s.codecType = static_cast<OSType>(m_codec->currentData().toUInt());
        s.depth = m_depth->currentData().toInt();
        s.quality = static_cast<std::uint32_t>(m_quality->value() * kQualityStep);
    }
    if (s.hasTemporal)
    {
        s.frameRate = m_frameRate->value();
        s.keyFrameRate = m_keyFrames->isChecked() ? m_keyFrameRate->value() : 0;
    }
    if (s.hasSize)
    {
        s.width = m_width->value();
        s.height = m_height->value();
    }
    s.soundOn = m_sound->isChecked();
    s.soundRate = m_soundRate->currentData().toInt();
    s.soundChannels = m_soundChannels->currentData().toInt();
    return s;
}

int EX_MovieSettingsDialog::Run()
{
    if (CurrentRunner())
        return CurrentRunner()(*this);
    return exec();
}

void EX_MovieSettingsDialog::SetRunner(Runner runner)
{
    CurrentRunner() = std::move(runner);
}

int MovieExportDoUserDialog(ComponentInstance component, Movie const& movie, auto_handle const&,
                            bool& canceled)
{
    canceled = false;
    OSType format = 0;
    QT_AtomContainer settings;
    if (!component || MovieExportGetSubtype(component, &format) != 0 ||
        MovieExportGetSettingsAsAtomContainer(component, settings) != 0)
        return -50;
    EX_MovieSettings current = EX_MovieSettings::Read(settings);
    // Without sound in the preview the scene has none to export: the window does not offer it.
    current.hasSound = current.hasSound && movie.hasSound;
    // Over the window the export was asked from, so that it is modal to it.
    EX_MovieSettingsDialog dialog(format, current, movie.frame, QApplication::activeWindow());
    if (dialog.Run() != QDialog::Accepted)
    {
        canceled = true;
        return userCanceledErr;
    }
    EX_MovieSettings chosen = dialog.GetSettings();
    if (!current.hasSound)
    {
        // Sound the window did not offer keeps its settings.
        EX_MovieSettings const stored = EX_MovieSettings::Read(settings);
        chosen.soundOn = stored.soundOn;
        chosen.soundRate = stored.soundRate;
        chosen.soundChannels = stored.soundChannels;
    }
    chosen.Write(settings);
    return MovieExportSetSettingsFromAtomContainer(component, settings);
}
