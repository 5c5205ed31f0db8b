#include "LS_LipSyncDriver.h"

#include "LS_Runtime.h"
#include "LipSincer.h"
#include "SE_SoundConverterProgressIntrf.h"
#include "UT_MessageHandler.h"

#include <cmath>

namespace
{
bool g_running = false;

struct RunningFlag
{
    RunningFlag() { g_running = true; }
    ~RunningFlag() { g_running = false; }
};

int ExpectedBlocks(std::vector<LS_LipSyncTarget*> const& targets)
{
    int count = 1;
    for (LS_LipSyncTarget* t : targets)
    {
        if (!t || !t->HasSound())
            continue;
        float const d = static_cast<float>(t->PlayedSeconds()) - 16.0f;
        count += 1;
        if (d > 0)
            count += static_cast<int>(static_cast<unsigned>(d * 0.0625f));
    }
    return count;
}

// Decodes one target's sound; false when the user cancelled. Engine errors propagate.
bool DecodeTarget(LS_LipSyncTarget& target, double frameRate, SE_SoundConverterProgressIntrf* progress,
                  std::vector<short>& buffer, std::vector<int>& codes)
{
    std::unique_ptr<LS_SampleSource> source = target.OpenSamples();
    if (!source)
        return true;
    std::vector<LipSincer::OneMouth_t> mouths;
    std::vector<int> block;
    long owed = 0; // frames that full blocks before this one cover
    for (long b = 0;; ++b)
    {
        unsigned long count = LS_LipSyncDriver::kBlockSamples;
        if (!source->FillNextBuffer(buffer.data(), count))
            break;
        if (count > LS_LipSyncDriver::kBlockSamples)
            count = LS_LipSyncDriver::kBlockSamples;
        mouths.clear();
        if (LipSincer::DecodeSound(buffer.data(), count * 2, mouths, progress) != 0)
            return false;
        block.clear();
        LipSincer::TimeList2FrameList(mouths, static_cast<float>(frameRate), block);
        if (!block.empty())
        {
            // A block starts at its own frame: the frame a full block's truncation lost repeats its last
            // code.
            long const start = std::lround(static_cast<double>(b) * 16.0 * frameRate);
            while (!codes.empty() && static_cast<long>(codes.size()) < start)
                codes.push_back(codes.back());
            codes.insert(codes.end(), block.begin(), block.end());
        }
        if (count == LS_LipSyncDriver::kBlockSamples)
            owed = std::lround(static_cast<double>(b + 1) * 16.0 * frameRate);
    }
    while (!codes.empty() && static_cast<long>(codes.size()) < owed)
        codes.push_back(codes.back());
    return true;
}

} // namespace

bool LS_LipSyncDriver::IsRunning()
{
    return g_running;
}

LS_LipSyncDriver::Result LS_LipSyncDriver::Run(std::vector<LS_LipSyncTarget*>& targets, double frameRate,
                                               SE_SoundConverterProgressIntrf* progress)
{
    // The recogniser keeps its state in globals: a run started from a progress event is refused.
    if (g_running)
        return eRefused;
    if (targets.empty())
        return eDone;
    RunningFlag running;
    if (progress)
    {
        progress->SetBuffNumber(ExpectedBlocks(targets));
        progress->Show();
    }
    Result result = eDone;
    std::string engineMessage;
    {
        LipSyncEngine::LipsyncMemoryManager manager;
        std::vector<short> buffer(kBlockSamples);
        for (LS_LipSyncTarget* target : targets)
        {
            if (!target)
                continue;
            target->ClearLipSync(true);
            if (!target->HasSound())
            {
                target->ClearLipSync(false);
                continue;
            }
            std::vector<int> codes;
            try
            {
                if (!DecodeTarget(*target, frameRate, progress, buffer, codes))
                {
                    result = eCancelled;
                    break;
                }
            }
            catch (LipSyncEngine::LS_EngineError const& error)
            {
                // The engine stopped: abandon the run like a cancellation and report it.
                result = eEngineFailed;
                engineMessage = error.what();
                break;
            }
            catch (std::bad_alloc const&)
            {
                result = eEngineFailed;
                engineMessage = "Not enough memory for the lip-sync recogniser";
                break;
            }
            catch (std::exception const&)
            {
                continue; // no sound behind the cell: it keeps its cleared lip-sync
            }
            // Frames the end of the sound lost to the feature frames and to truncation keep the last shape,
            // so a computed cell covers all its frames.
            long const covered = target->FrameCount();
            long const tail = static_cast<long>(std::ceil(0.025 * frameRate)) + 1;
            if (!codes.empty() && covered > static_cast<long>(codes.size()) &&
                covered - static_cast<long>(codes.size()) <= tail)
                codes.resize(static_cast<std::size_t>(covered), codes.back());
            long const first = target->GetStartFrame();
            for (std::size_t k = 0; k < codes.size(); ++k)
                target->SetLipSyncInfo(first + static_cast<long>(k), codes[k], false);
        }
        if (progress)
            progress->Hide();
        LipSincer::Dispose();
    }
    if (result == eEngineFailed)
        UT_ErrorMessage(UT_String(engineMessage.c_str()));
    return result;
}
