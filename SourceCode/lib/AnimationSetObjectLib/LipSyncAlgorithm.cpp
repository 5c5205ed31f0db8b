#include "LipSyncAlgorithm.h"

#include "AS_SoundLevel.h"
#include "LS_LipSyncDriver.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundDataIteratorInterface.h"

#include <memory>
#include <stdexcept>

namespace
{
// What a cell plays, as the registered buffer factory's iterator delivers it.
class IteratorSampleSource : public LS_SampleSource
{
public:
    explicit IteratorSampleSource(SE_SoundDataIteratorInterface* iterator) : m_iterator(iterator)
    {
        m_iterator->Begin(8000, 16, 1);
    }
    bool FillNextBuffer(short* buffer, unsigned long& count) override
    {
        return m_iterator->FillNextBuffer(buffer, count);
    }

private:
    std::unique_ptr<SE_SoundDataIteratorInterface> m_iterator;
};

class CellTarget : public LS_LipSyncTarget
{
public:
    explicit CellTarget(AS_DopeSheetSoundCell& cell) : m_cell(cell) {}

    bool HasSound() const override { return m_cell.GetSoundBuffer() != nullptr; }
    double PlayedSeconds() const override
    {
        SE_SoundBufferDesc const desc = m_cell.GetSoundBuffer()->GetProperties();
        return static_cast<double>((desc.m_stopTime - desc.m_startTime) *
                                   static_cast<float>(desc.m_loopCount));
    }
    std::unique_ptr<LS_SampleSource> OpenSamples() override
    {
        SE_SoundBufferFactoryAbstract* factory = SE_SoundBufferFactoryAbstract::m_impl;
        if (!factory)
            throw std::runtime_error("no sound buffer factory");
        SE_SoundDataIteratorInterface* iterator = factory->GetIterator(m_cell.GetSoundBuffer());
        if (!iterator)
            throw std::runtime_error("can't open sound file");
        return std::make_unique<IteratorSampleSource>(iterator);
    }
    long GetStartFrame() const override { return static_cast<long>(m_cell.GetStartFrame()); }
    long FrameCount() const override
    {
        return static_cast<long>(m_cell.GetStopFrame()) - static_cast<long>(m_cell.GetStartFrame());
    }
    void ClearLipSync(bool start) override { m_cell.ClearLipSync(start); }
    void SetLipSyncInfo(long frame, int code, bool invalidate) override
    {
        m_cell.SetLipSyncInfo(frame, code, invalidate);
    }

private:
    AS_DopeSheetSoundCell& m_cell;
};
} // namespace

void LipSyncAlgorithm::CoreLipSyncCompute(std::vector<AS_DopeSheetSoundCell*>& cells, double frameRate,
                                          SE_SoundConverterProgressIntrf* progress)
{
    std::vector<std::unique_ptr<CellTarget>> owned;
    std::vector<LS_LipSyncTarget*> targets;
    owned.reserve(cells.size());
    for (AS_DopeSheetSoundCell* cell : cells)
    {
        if (!cell)
            continue;
        owned.push_back(std::make_unique<CellTarget>(*cell));
        targets.push_back(owned.back().get());
    }
    // Cancellation, a refused nested run and engine failures are the driver's to report; the cells show the
    // outcome.
    LS_LipSyncDriver::Run(targets, frameRate, progress);
}

void LipSyncAlgorithm::CoreLipSyncCompute(AS_DopeSheetSoundCell* cell, double frameRate,
                                          SE_SoundConverterProgressIntrf* progress)
{
    if (!cell)
        return;
    std::vector<AS_DopeSheetSoundCell*> cells{cell};
    CoreLipSyncCompute(cells, frameRate, progress);
}

LS_SoundConverterFactory::LS_SoundConverterFactory()
{
    _instance = this;
}

void LS_SoundConverterFactory::Install()
{
    static LS_SoundConverterFactory factory;
    _instance = &factory;
}

UT_SharedPtr<SE_SoundConverter> LS_SoundConverterFactory::Converter()
{
    return UT_SharedPtr<SE_SoundConverter>(new LipSyncAlgorithm);
}
