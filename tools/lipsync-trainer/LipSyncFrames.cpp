// The recogniser's mouth shapes for 8 kHz, 16-bit, mono WAV files, as the program writes them into a sound
// cell at 24 frames a second: one line per file, its name and one shape letter per frame. Used by the
// evaluation script. Usage:
//   LipSyncFrames file.wav...
#include "LS_LipSyncDriver.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

constexpr char kShapes[] = "ABCDEFGX";

// A plain 44-byte header; anything else is refused.
bool ReadWav(std::string const& path, std::vector<short>& samples)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return false;
    std::uint32_t rate = 0;
    std::uint16_t channels = 0, bits = 0;
    std::memcpy(&channels, bytes.data() + 22, 2);
    std::memcpy(&rate, bytes.data() + 24, 4);
    std::memcpy(&bits, bytes.data() + 34, 2);
    if (rate != 8000 || channels != 1 || bits != 16)
        return false;
    samples.resize((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return true;
}

class Source : public LS_SampleSource
{
public:
    explicit Source(std::vector<short> const& samples) : m_samples(samples) {}
    bool FillNextBuffer(short* buffer, unsigned long& count) override
    {
        if (m_pos >= m_samples.size())
            return false;
        count = std::min<unsigned long>(count, m_samples.size() - m_pos);
        std::copy_n(m_samples.begin() + static_cast<long>(m_pos), count, buffer);
        m_pos += count;
        return true;
    }

private:
    std::vector<short> const& m_samples;
    std::size_t m_pos = 0;
};

// A sound cell from frame 0 that spans the whole sound.
class Cell : public LS_LipSyncTarget
{
public:
    explicit Cell(std::vector<short> const& samples)
        : m_samples(samples), m_frames(static_cast<long>(samples.size() / 8000.0 * 24.0))
    {
    }
    bool HasSound() const override { return true; }
    double PlayedSeconds() const override { return static_cast<double>(m_samples.size()) / 8000.0; }
    std::unique_ptr<LS_SampleSource> OpenSamples() override { return std::make_unique<Source>(m_samples); }
    long GetStartFrame() const override { return 0; }
    long FrameCount() const override { return m_frames; }
    void ClearLipSync(bool) override { codes.assign(static_cast<std::size_t>(m_frames), 'X'); }
    void SetLipSyncInfo(long frame, int code, bool) override
    {
        if (frame >= 0 && frame < m_frames)
            codes[static_cast<std::size_t>(frame)] = code >= 1 && code <= 8 ? kShapes[code - 1] : 'X';
    }
    std::string codes;

private:
    std::vector<short> const& m_samples;
    long m_frames;
};

} // namespace

int main(int argc, char** argv)
{
    int failed = 0;
    for (int i = 1; i < argc; ++i)
    {
        std::vector<short> samples;
        if (!ReadWav(argv[i], samples))
        {
            std::cerr << argv[i] << ": not an 8 kHz, 16-bit, mono WAV file\n";
            ++failed;
            continue;
        }
        Cell cell(samples);
        std::vector<LS_LipSyncTarget*> targets{&cell};
        if (LS_LipSyncDriver::Run(targets, 24.0, nullptr) != LS_LipSyncDriver::eDone)
        {
            std::cerr << argv[i] << ": the recogniser did not finish\n";
            ++failed;
            continue;
        }
        std::cout << argv[i] << " " << cell.codes << "\n";
    }
    return failed ? 1 : 0;
}
