#pragma once
// What the recogniser makes of samples on its own: one mouth-shape code per frame from frame 0, as a sound
// cell of those samples would receive them.

#include "LS_LipSyncDriver.h"
#include "VectorSampleSource.h"

#include <memory>
#include <vector>

namespace lipsync_test
{

inline std::vector<int> Recognised(std::vector<short> const& samples, double fps)
{
    class Target : public LS_LipSyncTarget
    {
    public:
        explicit Target(std::vector<short> const& samples) : m_samples(samples) {}
        bool HasSound() const override { return true; }
        double PlayedSeconds() const override { return static_cast<double>(m_samples.size()) / 8000.0; }
        std::unique_ptr<LS_SampleSource> OpenSamples() override
        {
            return std::make_unique<VectorSampleSource>(m_samples);
        }
        long GetStartFrame() const override { return 0; }
        void ClearLipSync(bool) override { codes.clear(); }
        void SetLipSyncInfo(long, int code, bool) override { codes.push_back(code); }
        std::vector<int> codes;

    private:
        std::vector<short> const& m_samples;
    } target(samples);
    std::vector<LS_LipSyncTarget*> targets{&target};
    LS_LipSyncDriver::Run(targets, fps, nullptr);
    return target.codes;
}

} // namespace lipsync_test
