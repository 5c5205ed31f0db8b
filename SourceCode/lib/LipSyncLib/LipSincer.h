#pragma once
// The recogniser façade: decodes one block of sound into timed mouth-shape segments and turns those into
// one code per scene frame.

#include <memory>
#include <vector>

class LipSyncConfigAdaptor;
class SE_SoundConverterProgressIntrf;

class LipSincer
{
public:
    struct OneMouth_t
    {
        int letter;   // character code of the shape name
        int duration; // 100 ns units
    };

    // The existing instance, or a new one built from the built-in models, grammar and bigram.
    static LipSincer* Init(LipSyncConfigAdaptor& adaptor);
    static void Dispose();
    // 0 on success, -1 when the progress sink asked to stop.
    static int DecodeSound(short* samples, unsigned long byteCount, std::vector<OneMouth_t>& mouths,
                           SE_SoundConverterProgressIntrf* progress);
    // Appends one code per scene frame for one block's segments.
    static void TimeList2FrameList(std::vector<OneMouth_t> const& mouths, float frameRate,
                                   std::vector<int>& codes);

    ~LipSincer();

private:
    explicit LipSincer(LipSyncConfigAdaptor& adaptor);
    static std::unique_ptr<LipSincer> s_instance;
};
