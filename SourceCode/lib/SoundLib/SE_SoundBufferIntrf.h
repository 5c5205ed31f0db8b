#pragma once
// One use of a sound in the exposure sheet: the sound and the description of how it plays. Buffers are made
// only through the registered buffer factory, whose abstract class also keeps the list of all live buffers.
// Everything here runs on the GUI thread.

#include "SE_SoundBufferDesc.h"
#include "SE_SoundData.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"

#include <utility>
#include <vector>

class SE_SoundDataIteratorInterface;
class UT_Progress;

class SE_SoundBufferIntrf
{
public:
    using WaveFormIterator = SE_WaveForm::const_iterator;

    explicit SE_SoundBufferIntrf(UT_SharedPtr<SE_SoundData> data);
    SE_SoundBufferIntrf(SE_SoundBufferIntrf const&) = delete;
    SE_SoundBufferIntrf& operator=(SE_SoundBufferIntrf const&) = delete;
    virtual ~SE_SoundBufferIntrf();

    virtual UT_SharedPtr<SE_SoundData> GetSoundData() const;
    // Empty when there is no sound.
    virtual UT_String GetSoundName() const;
    virtual bool GetSoundFormat(SE_SoundData::SoundFormat& format) const;
    // Makes sure the sound holds its format and waveform summary, from the cache when it loads; false when
    // the user cancelled.
    virtual bool ComputeWaveForm(UT_Progress* progress) = 0;
    virtual bool ComputeFormat() = 0;
    virtual bool IsDisplayable() const = 0;
    // The summary entries for [from, to] seconds of the sound; false without summary or format.
    virtual bool GetWaveFormAmplitude(std::pair<WaveFormIterator, WaveFormIterator>& range, float from,
                                      float to, float& duration, bool& stereo) const = 0;
    // The buffer's memory estimate for the undo history.
    virtual int GetSize() const = 0;

    // Copies every field and the envelope, then keeps start time >= 0, stop frame > start frame when it was
    // below it, and loop count >= 1.
    void SetProperties(SE_SoundBufferDesc const& desc);
    SE_SoundBufferDesc const& GetProperties() const { return m_desc; }

protected:
    SE_SoundBufferDesc m_desc;
    UT_SharedPtr<SE_SoundData> m_data;
};

class SE_SoundBufferFactoryAbstract
{
public:
    SE_SoundBufferFactoryAbstract() = default;
    SE_SoundBufferFactoryAbstract(SE_SoundBufferFactoryAbstract const&) = delete;
    SE_SoundBufferFactoryAbstract& operator=(SE_SoundBufferFactoryAbstract const&) = delete;
    virtual ~SE_SoundBufferFactoryAbstract();

    // Null for null data or when the buffer cannot be made.
    virtual SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData> data, SE_SoundBufferDesc const& desc) = 0;
    // The whole sound on frames from 0; throws std::runtime_error("can't open sound file") when its format
    // cannot be found.
    virtual SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData> data, int frameRate) = 0;
    virtual SE_SoundBufferIntrf* Clone(SE_SoundBufferIntrf* buffer) = 0;
    // An iterator over the element as it sounds; the caller owns it.
    virtual SE_SoundDataIteratorInterface* GetIterator(SE_SoundBufferIntrf* buffer) = 0;

    // The list of live buffers, in registration order.
    static void Register(SE_SoundBufferIntrf* buffer);
    static void Unregister(SE_SoundBufferIntrf* buffer);
    static SE_SoundBufferIntrf* GetSoundBuffer(UT_String const& name);
    // The distinct sound names of the live buffers, ascending.
    static void GetSoundNameList(std::vector<UT_String>& names);
    static void ComputeAllWaveForm(UT_Progress* progress);

    static SE_SoundBufferFactoryAbstract* m_impl;
    static std::vector<SE_SoundBufferIntrf*> sSoundBufferList;
};
