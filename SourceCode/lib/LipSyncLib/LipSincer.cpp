#include "LipSincer.h"

#include "LS_Decoder.h"
#include "LS_FrontEnd.h"
#include "LS_Runtime.h"
#include "LipSyncConfigAdaptor.h"

#include <cerrno>

std::unique_ptr<LipSincer> LipSincer::s_instance;

LipSincer::LipSincer(LipSyncConfigAdaptor& adaptor)
{
    // The name under which engine messages are printed.
    static char const* const argv[] = {"nul", nullptr};
    LipSyncEngine::InitShell(1, argv);
    LipSyncEngine::InitDecoder(adaptor);
}

LipSincer::~LipSincer() = default;

LipSincer* LipSincer::Init(LipSyncConfigAdaptor& adaptor)
{
    if (!s_instance)
        s_instance.reset(new LipSincer(adaptor));
    return s_instance.get();
}

void LipSincer::Dispose()
{
    s_instance.reset();
}

int LipSincer::DecodeSound(short* samples, unsigned long byteCount, std::vector<OneMouth_t>& mouths,
                           SE_SoundConverterProgressIntrf* progress)
{
    errno = 0;
    LipSyncConfigAdaptor adaptor;
    Init(adaptor);
    LipSyncEngine::DataFile features;
    LipSyncEngine::LipSyncEnc(samples, static_cast<int>(byteCount), &features);
    mouths.clear();
    int result;
    try
    {
        result = LipSyncEngine::MatchData(&features, mouths, progress);
    }
    catch (...)
    {
        LipSyncEngine::SpClose(&features);
        LipSyncEngine::DisposePLR();
        throw;
    }
    LipSyncEngine::SpClose(&features);
    LipSyncEngine::DisposePLR();
    return result;
}

void LipSincer::TimeList2FrameList(std::vector<OneMouth_t> const& mouths, float frameRate,
                                   std::vector<int>& codes)
{
    double const fps = frameRate;
    long long t = 0;
    long long prevStart = -1;
    long long prevEnd = -1;
    int prevCode = 0;
    auto append = [&]
    {
        for (long long k = prevStart; k < prevEnd; ++k)
            codes.push_back(prevCode);
    };
    for (OneMouth_t const& m : mouths)
    {
        auto const s = static_cast<long long>(static_cast<double>(t) * 1e-7 * fps);
        auto const e = static_cast<long long>(fps * (static_cast<double>(t + m.duration) * 1e-7));
        int code = m.letter == 'X' ? 8 : m.letter - 64;
        if (code >= 9)
            code = 0;
        if (s != prevStart && e > 0)
            append();
        prevCode = code;
        prevEnd = e;
        prevStart = s;
        t += m.duration;
    }
    append();
}
