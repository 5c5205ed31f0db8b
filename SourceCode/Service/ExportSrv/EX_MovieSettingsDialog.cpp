#include "EX_MovieSettingsDialog.h"

#include "EX_ExportComponents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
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
QString Tr(char const* text)
{
    return QCoreApplication::translate("EX_MovieSettingsDialog", text);
}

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
    : QDialog(parent), m_settings(settings)
{
    setObjectName("MovieSettingsDialog");
    setWindowTitle(Tr("Movie Settings"));
    auto* layout = new QHBoxLayout;
    auto* controls = new QVBoxLayout;

    auto* video = new QGroupBox(Tr("Video"));
    auto* videoForm = new QFormLayout(video);
    m_codec = new QComboBox;
    m_codec->setObjectName("codec");
    for (EX_MovieSettings::Codec const& codec : EX_MovieSettings::CodecsFor(format))
        m_codec->addItem(Tr(codec.name), QVariant::fromValue(static_cast<uint>(codec.type)));
    int const codecAt = m_codec->findData(QVariant::fromValue(static_cast<uint>(settings.codecType)));
    m_codec->setCurrentIndex(codecAt >= 0 ? codecAt : 0);
    videoForm->addRow(Tr("Compression type:"), m_codec);

    m_depth = new QComboBox;
    m_depth->setObjectName("depth");
    m_depth->addItem(Tr("Best Depth"), 0);
    m_depth->addItem(Tr("Millions of Colors"), 24);
    m_depth->addItem(Tr("Millions of Colors+"), 32);
    int const depthAt = m_depth->findData(settings.depth);
    m_depth->setCurrentIndex(depthAt >= 0 ? depthAt : 1);
    videoForm->addRow(Tr("Depth:"), m_depth);

    m_quality = new QSlider(Qt::Horizontal);
    m_quality->setObjectName("quality");
    m_quality->setRange(0, 4);
    m_quality->setPageStep(1);
    m_quality->setTickPosition(QSlider::TicksBelow);
    m_quality->setValue(static_cast<int>(std::min<std::uint32_t>(settings.quality, 0x400) / kQualityStep));
    videoForm->addRow(Tr("Quality:"), m_quality);

    m_frameRate = new QSpinBox;
    m_frameRate->setObjectName("frameRate");
    m_frameRate->setRange(1, 120);
    m_frameRate->setValue(settings.frameRate);
    videoForm->addRow(Tr("Frames per second:"), m_frameRate);

    auto* keyRow = new QHBoxLayout;
    m_keyFrames = new QCheckBox(Tr("Key frame every"));
    m_keyFrames->setObjectName("keyFrames");
    m_keyFrames->setChecked(settings.keyFrameRate > 0);
    m_keyFrameRate = new QSpinBox;
    m_keyFrameRate->setObjectName("keyFrameRate");
    m_keyFrameRate->setRange(1, 100000);
    m_keyFrameRate->setValue(settings.keyFrameRate > 0 ? settings.keyFrameRate : 2 * settings.frameRate);
    m_keyFrameRate->setSuffix(Tr(" frames"));
    keyRow->addWidget(m_keyFrames);
    keyRow->addWidget(m_keyFrameRate);
    videoForm->addRow(keyRow);

    auto* sizeRow = new QHBoxLayout;
    m_width = new QSpinBox;
    m_width->setObjectName("width");
    m_width->setRange(16, 16384);
    m_width->setValue(std::max(16, settings.width));
    m_height = new QSpinBox;
    m_height->setObjectName("height");
    m_height->setRange(16, 16384);
    m_height->setValue(std::max(16, settings.height));
    sizeRow->addWidget(m_width);
    sizeRow->addWidget(new QLabel(QStringLiteral("\u00d7")));
    sizeRow->addWidget(m_height);
    videoForm->addRow(Tr("Size:"), sizeRow);
    controls->addWidget(video);

    auto* sound = new QGroupBox(Tr("Sound"));
    auto* soundForm = new QFormLayout(sound);
    m_sound = new QCheckBox(Tr("Export sound"));
    m_sound->setObjectName("sound");
    m_sound->setChecked(settings.soundOn);
    soundForm->addRow(m_sound);
    m_soundRate = new QComboBox;
    m_soundRate->setObjectName("soundRate");
    for (int rate : {22050, 32000, 44100, 48000})
        m_soundRate->addItem(Tr("%1 kHz").arg(rate / 1000.0, 0, 'f', rate % 1000 ? 3 : 0), rate);
    int const rateAt = m_soundRate->findData(settings.soundRate);
    m_soundRate->setCurrentIndex(rateAt >= 0 ? rateAt : 2);
    soundForm->addRow(Tr("Rate:"), m_soundRate);
    m_soundChannels = new QComboBox;
    m_soundChannels->setObjectName("soundChannels");
    m_soundChannels->addItem(Tr("Mono"), 1);
    m_soundChannels->addItem(Tr("Stereo"), 2);
    m_soundChannels->setCurrentIndex(settings.soundChannels == 1 ? 0 : 1);
    soundForm->addRow(Tr("Channels:"), m_soundChannels);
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
    m_width->setEnabled(settings.hasSize);
    m_height->setEnabled(settings.hasSize);
    m_codec->setEnabled(settings.hasSpatial && m_codec->count() > 1);
    m_depth->setEnabled(settings.hasSpatial);
    m_quality->setEnabled(settings.hasSpatial);
    m_frameRate->setEnabled(settings.hasTemporal);
    UpdateEnabled();
}

EX_MovieSettingsDialog::~EX_MovieSettingsDialog() = default;

void EX_MovieSettingsDialog::UpdateEnabled()
{
    m_keyFrames->setEnabled(m_settings.hasTemporal);
    m_keyFrameRate->setEnabled(m_settings.hasTemporal && m_keyFrames->isChecked());
    m_soundRate->setEnabled(m_sound->isChecked());
    m_soundChannels->setEnabled(m_sound->isChecked());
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
    EX_MovieSettingsDialog dialog(format, current, movie.frame);
    if (dialog.Run() != QDialog::Accepted)
    {
        canceled = true;
        return userCanceledErr;
    }
    EX_MovieSettings chosen = dialog.GetSettings();
    if (!current.hasSound)
        chosen.soundOn = EX_MovieSettings::Read(settings).soundOn;
    chosen.Write(settings);
    return MovieExportSetSettingsFromAtomContainer(component, settings);
}
