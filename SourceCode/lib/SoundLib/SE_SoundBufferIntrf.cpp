#include "SE_SoundBufferIntrf.h"

#include <algorithm>
#include <set>

SE_SoundBufferIntrf::SE_SoundBufferIntrf(UT_SharedPtr<SE_SoundData> data) : m_data(std::move(data)) {}

SE_SoundBufferIntrf::~SE_SoundBufferIntrf() = default;

UT_SharedPtr<SE_SoundData> SE_SoundBufferIntrf::GetSoundData() const
{
    return m_data;
}

UT_String SE_SoundBufferIntrf::GetSoundName() const
{
    return m_data ? m_data->GetName() : UT_String();
}

bool SE_SoundBufferIntrf::GetSoundFormat(SE_SoundData::SoundFormat& format) const
{
    return m_data && m_data->GetSoundFormat(format);
}

void SE_SoundBufferIntrf::SetProperties(SE_SoundBufferDesc const& desc)
{
    m_desc = desc;
    if (!(m_desc.m_startTime >= 0.0f))
        m_desc.m_startTime = 0.0f;
    if (m_desc.m_stopFrame < m_desc.m_startFrame)
        m_desc.m_stopFrame = m_desc.m_startFrame + 1;
    if (m_desc.m_loopCount == 0)
        m_desc.m_loopCount = 1;
}

SE_SoundBufferFactoryAbstract* SE_SoundBufferFactoryAbstract::m_impl = nullptr;
std::vector<SE_SoundBufferIntrf*> SE_SoundBufferFactoryAbstract::sSoundBufferList;

SE_SoundBufferFactoryAbstract::~SE_SoundBufferFactoryAbstract() = default;

void SE_SoundBufferFactoryAbstract::Register(SE_SoundBufferIntrf* buffer)
{
    sSoundBufferList.push_back(buffer);
}

void SE_SoundBufferFactoryAbstract::Unregister(SE_SoundBufferIntrf* buffer)
{
    std::erase(sSoundBufferList, buffer);
}

SE_SoundBufferIntrf* SE_SoundBufferFactoryAbstract::GetSoundBuffer(UT_String const& name)
{
    auto const found =
        std::find_if(sSoundBufferList.begin(), sSoundBufferList.end(),
                     [&name](SE_SoundBufferIntrf* buffer) { return buffer->GetSoundName() == name; });
    return found == sSoundBufferList.end() ? nullptr : *found;
}

void SE_SoundBufferFactoryAbstract::GetSoundNameList(std::vector<UT_String>& names)
{
    std::set<UT_String> distinct;
    for (SE_SoundBufferIntrf* buffer : sSoundBufferList)
        distinct.insert(buffer->GetSoundName());
    names.assign(distinct.begin(), distinct.end());
}

void SE_SoundBufferFactoryAbstract::ComputeAllWaveForm(UT_Progress* progress)
{
    // A copy: computing may report errors whose handling must not disturb the walk.
    std::vector<SE_SoundBufferIntrf*> const buffers = sSoundBufferList;
    for (SE_SoundBufferIntrf* buffer : buffers)
        buffer->ComputeWaveForm(progress);
}
