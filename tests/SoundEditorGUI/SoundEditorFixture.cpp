#include "SoundEditorFixture.h"

#include "AS_SoundFileManager.h"
#include "PL_FileSpec.h"
#include "SE_SoundBufferIntrf.h"
#include "UT_Config.h"

#include <QDir>

#include <sndfile.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace sound_editor_test
{

SoundFolder::SoundFolder() : m_folder(m_temp.Outside())
{
    QDir().mkpath(m_folder);
}

QString SoundFolder::Tone(QString const& name, double seconds, int rate, int channels, double hertz) const
{
    QString const path = m_folder + "/" + name;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    QByteArray const local = path.toLocal8Bit();
    SNDFILE* file = sf_open(local.constData(), SFM_WRITE, &info);
    if (!file)
        return QString();
    auto const frames = static_cast<long>(std::lround(seconds * rate));
    std::vector<short> samples(static_cast<std::size_t>(frames * channels));
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i * channels + c)] = static_cast<short>(
                12000.0 * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / rate));
    sf_count_t const written = sf_writef_short(file, samples.data(), frames);
    sf_close(file);
    return written == frames ? path : QString();
}

CellList::~CellList()
{
    for (AS_DopeSheetSoundCell& cell : m_cells)
        delete cell.GetSoundBuffer();
}

bool CellList::Add(QString const& path, long startFrame, int frameRate)
{
    UT_SharedPtr<SE_SoundData> data(
        AS_SoundFileManager::GetInstance().CreateImportedFile(PL_FileSpec(UT_String(path))));
    if (!data || !SE_SoundBufferFactoryAbstract::m_impl)
        return false;
    std::unique_ptr<SE_SoundBufferIntrf> buffer(
        SE_SoundBufferFactoryAbstract::m_impl->Create(data, frameRate));
    if (!buffer || !buffer->ComputeWaveForm(nullptr))
        return false;
    SE_SoundBufferDesc desc = buffer->GetProperties();
    desc.m_startFrame += static_cast<std::uint32_t>(startFrame);
    desc.m_stopFrame += static_cast<std::uint32_t>(startFrame);
    buffer->SetProperties(desc);
    m_cells.emplace_back(buffer.release());
    return true;
}

namespace
{
class SimpleConfig : public GUT_ConfigGUI
{
public:
    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
              std::map<StringConfig_t, UT_String>& strings) override
    {
        GUT_ConfigGUI::Init(bools, ints, strings);
        bools[SimpleSoundEditor] = true;
    }
};
} // namespace

SimpleEditorMode::SimpleEditorMode()
{
    UT_Config<GUT_ConfigGUI>::Register(new SimpleConfig);
}

SimpleEditorMode::~SimpleEditorMode()
{
    UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI);
}

} // namespace sound_editor_test
