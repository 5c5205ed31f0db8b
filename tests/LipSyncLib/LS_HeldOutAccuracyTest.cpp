// Recognition of held-out synthesised speech (whole voices and texts unseen in training), compared frame by
// frame with the true mouth shapes at 24 frames a second.
#include "ArpabetShapes.h"
#include "LS_LipSyncDriver.h"
#include "ScopedTempRoot.h"
#include "VectorSampleSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ls_held_out_accuracy_test
{

namespace
{
constexpr char kShapes[] = "ABCDEFGX";

std::vector<short> ReadWav(std::string const& path)
{
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Plain 44-byte header: 8000 Hz, 16-bit, one channel.
    EXPECT_GT(bytes.size(), 44u) << path;
    if (bytes.size() <= 44)
        return {};
    std::uint32_t rate;
    std::memcpy(&rate, bytes.data() + 24, 4);
    EXPECT_EQ(8000u, rate);
    std::vector<short> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

class Cell : public LS_LipSyncTarget
{
public:
    std::vector<short> samples;
    std::string codes;
    bool HasSound() const override { return true; }
    double PlayedSeconds() const override { return samples.size() / 8000.0; }
    std::unique_ptr<LS_SampleSource> OpenSamples() override
    {
        return std::make_unique<lipsync_test::VectorSampleSource>(samples);
    }
    long GetStartFrame() const override { return 0; }
    void ClearLipSync(bool) override { codes.clear(); }
    void SetLipSyncInfo(long, int code, bool) override
    {
        codes += code >= 1 && code <= 8 ? kShapes[code - 1] : '?';
    }
};

struct Utterance
{
    std::string file;
    std::string truth;
    std::vector<short> samples;
};

std::vector<Utterance> LoadHeldOut()
{
    // Paths are joined as paths: GCC 12 misreads the inlined copies of a string concatenation here.
    std::filesystem::path const dir = std::filesystem::path(ZVS_TEST_DATA_DIR) / "heldout";
    std::ifstream f(dir / "truth.txt");
    std::vector<Utterance> out;
    for (std::string line; std::getline(f, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        Utterance u;
        in >> u.file >> u.truth;
        u.samples = ReadWav((dir / u.file).string());
        out.push_back(std::move(u));
    }
    return out;
}

struct Score
{
    long frames = 0;
    long exact = 0;
    long near = 0;
    long truthCount[8] = {};
    long hits[8] = {};
    long confusion[8][8] = {};

    void Add(std::string const& truth, std::string const& guess)
    {
        for (std::size_t k = 0; k < truth.size(); ++k)
        {
            int const t = static_cast<int>(std::strchr(kShapes, truth[k]) - kShapes);
            char const g = k < guess.size() ? guess[k] : 'X';
            int const gi = static_cast<int>(std::strchr(kShapes, g) - kShapes);
            ++frames;
            ++truthCount[t];
            ++confusion[t][gi];
            if (g == truth[k])
            {
                ++exact;
                ++hits[t];
            }
            bool close =
                g == truth[k] || (k > 0 && g == truth[k - 1]) || (k + 1 < truth.size() && g == truth[k + 1]);
            near += close;
        }
    }
    double Exact() const { return double(exact) / frames; }
    double Near() const { return double(near) / frames; }
    double MeanRecall() const
    {
        double sum = 0;
        int shapes = 0;
        for (int s = 0; s < 8; ++s)
            if (truthCount[s] > 0)
            {
                sum += double(hits[s]) / truthCount[s];
                ++shapes;
            }
        return sum / shapes;
    }
};

// Our recogniser on one utterance, run through a sound cell at 24 frames a second.
std::string Recognise(Utterance const& u)
{
    Cell cell;
    cell.samples = u.samples;
    std::vector<LS_LipSyncTarget*> targets{&cell};
    EXPECT_EQ(LS_LipSyncDriver::eDone, LS_LipSyncDriver::Run(targets, 24.0, nullptr)) << u.file;
    return cell.codes;
}

// ---- the phonetic anchor: PocketSphinx in all-phone mode, phones mapped by the program's shape table ----

QString const kSphinxProgram = QStringLiteral("pocketsphinx_continuous");
QString const kSphinxModel = QStringLiteral("/usr/share/pocketsphinx/model/en-us");

// The acoustic model is trained on 16 kHz speech: double the rate with a windowed-sinc half-band filter.
std::vector<short> DoubleRate(std::vector<short> const& in)
{
    constexpr int kTaps = 32; // on each side
    constexpr double kPi = 3.14159265358979323846;
    double weight[kTaps];
    for (int j = 0; j < kTaps; ++j)
    {
        double const x = j + 0.5; // odd outputs sit half-way between input samples
        double const hann = 0.5 + 0.5 * std::cos(kPi * x / (kTaps + 0.5));
        weight[j] = std::sin(kPi * x) / (kPi * x) * hann;
    }
    long const n = static_cast<long>(in.size());
    std::vector<short> out(2 * in.size());
    for (long i = 0; i < n; ++i)
    {
        out[2 * i] = in[i];
        double sum = 0;
        for (int j = 0; j < kTaps; ++j)
        {
            long const before = i - j;
            long const after = i + 1 + j;
            if (before >= 0)
                sum += weight[j] * in[before];
            if (after < n)
                sum += weight[j] * in[after];
        }
        out[2 * i + 1] = static_cast<short>(std::clamp(std::lround(sum), -32768L, 32767L));
    }
    return out;
}

bool WriteWav16k(QString const& path, std::vector<short> const& samples)
{
    auto put32 = [](std::string& s, std::uint32_t v)
    {
        for (int b = 0; b < 4; ++b)
            s += static_cast<char>((v >> (8 * b)) & 0xff);
    };
    auto put16 = [](std::string& s, std::uint16_t v)
    {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>(v >> 8);
    };
    std::uint32_t const data = static_cast<std::uint32_t>(samples.size() * 2);
    std::string h = "RIFF";
    put32(h, 36 + data);
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1);
    put16(h, 1);
    put32(h, 16000);
    put32(h, 32000);
    put16(h, 2);
    put16(h, 16);
    h += "data";
    put32(h, data);
    for (short v : samples)
        put16(h, static_cast<std::uint16_t>(v));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(h.data(), static_cast<qint64>(h.size())) == qint64(h.size());
}

struct Timed
{
    double start;
    double end;
    char shape;
};

// Reads the program's "-time yes" lines ("PHONE start end score", seconds); anything else (the hypothesis
// line, messages) is passed over. Phones become shapes by the program's table, diphthongs in two halves.
std::vector<Timed> ParseSphinxTimes(QByteArray const& output, double seconds)
{
    std::vector<Timed> segs;
    for (QByteArray const& raw : output.split('\n'))
    {
        QList<QByteArray> const f = raw.simplified().split(' ');
        if (f.size() != 4 || f[0].isEmpty() || f[0].size() > 16)
            continue;
        bool okStart = false, okEnd = false, okScore = false;
        double const start = f[1].toDouble(&okStart);
        double const end = f[2].toDouble(&okEnd);
        f[3].toDouble(&okScore);
        // Ends name the last 10 ms frame of the phone.
        if (!okStart || !okEnd || !okScore || !(start >= 0) || !(end >= start) || end > seconds + 1.0)
            continue;
        std::string const shapes = lipsync_shapes::ShapesOfArpabet(f[0].toStdString());
        double const stop = end + 0.01;
        if (shapes.size() == 1)
            segs.push_back({start, stop, shapes[0]});
        else
        {
            double const mid = 0.5 * (start + stop);
            segs.push_back({start, mid, shapes[0]});
            segs.push_back({mid, stop, shapes[1]});
        }
    }
    return segs;
}

std::string ShapesAtFrames(std::vector<Timed> const& segs, std::size_t frames)
{
    std::string out;
    for (std::size_t k = 0; k < frames; ++k)
    {
        double const t = (k + 0.5) / 24.0;
        char shape = 'X';
        for (Timed const& s : segs)
            if (t >= s.start && t < s.end)
                shape = s.shape;
        out += shape;
    }
    return out;
}

bool SphinxInstalled()
{
    return !QStandardPaths::findExecutable(kSphinxProgram).isEmpty() &&
           QFileInfo(kSphinxModel + "/en-us/mdef").isFile() &&
           QFileInfo(kSphinxModel + "/en-us-phone.lm.bin").isFile();
}

QStringList SphinxArguments(QString const& wav)
{
    // Phone recognition as its makers advise, with beams narrowed so that the run stays short (wider beams
    // take three times as long for the same agreement). Dither keeps the bands above 4 kHz, empty in speech
    // taken at 8 kHz, off the log floor.
    return {"-infile",    wav,
            "-hmm",       kSphinxModel + "/en-us",
            "-allphone",  kSphinxModel + "/en-us-phone.lm.bin",
            "-backtrace", "yes",
            "-beam",      "1e-10",
            "-pbeam",     "1e-10",
            "-lw",        "2.0",
            "-time",      "yes",
            "-dither",    "yes"};
}

} // namespace

TEST(LS_HeldOutAccuracy, RecognitionClearlyBeatsTheBaselines)
{
    std::vector<Utterance> utterances = LoadHeldOut();
    ASSERT_GE(utterances.size(), 40u);
    double seconds = 0;
    Score ours, commonest, energy;
    long counts[8] = {};
    for (Utterance const& u : utterances)
        for (char c : u.truth)
            ++counts[std::strchr(kShapes, c) - kShapes];
    int const top = static_cast<int>(std::max_element(counts, counts + 8) - counts);
    int const topOpen = static_cast<int>(std::max_element(counts, counts + 7) - counts);
    for (Utterance& u : utterances)
    {
        ASSERT_LT(u.samples.size(), 128000u) << u.file;
        seconds += u.samples.size() / 8000.0;
        ours.Add(u.truth, Recognise(u));
        commonest.Add(u.truth, std::string(u.truth.size(), kShapes[top]));
        // Energy baseline: quiet frames (30 dB below the loudest) are X, the others the commonest open shape.
        std::string guess;
        std::vector<double> power(u.truth.size(), 0.0);
        for (std::size_t k = 0; k < u.truth.size(); ++k)
        {
            std::size_t const from = k * 8000 / 24;
            std::size_t const to = std::min(u.samples.size(), (k + 1) * 8000 / 24);
            for (std::size_t i = from; i < to; ++i)
                power[k] += double(u.samples[i]) * u.samples[i];
        }
        double const loudest = *std::max_element(power.begin(), power.end());
        for (double p : power)
            guess += p < loudest * 1e-3 ? 'X' : kShapes[topOpen];
        energy.Add(u.truth, guess);
    }
    std::cout << "held-out: " << utterances.size() << " utterances, " << seconds << " s, " << ours.frames
              << " frames\n";
    std::cout << "exact " << ours.Exact() << ", within one frame " << ours.Near() << ", mean recall "
              << ours.MeanRecall() << "\n";
    std::cout << "baselines: commonest shape exact " << commonest.Exact() << " (recall "
              << commonest.MeanRecall() << "), energy exact " << energy.Exact() << " (recall "
              << energy.MeanRecall() << ")\n";
    std::cout << "truth\\guess  A     B     C     D     E     F     G     X   recall\n";
    for (int t = 0; t < 8; ++t)
    {
        std::cout << "  " << kShapes[t] << "   ";
        for (int g = 0; g < 8; ++g)
            std::cout << std::string(
                             6 - std::min<std::size_t>(5, std::to_string(ours.confusion[t][g]).size()), ' ')
                      << ours.confusion[t][g];
        std::cout << "   " << (ours.truthCount[t] ? double(ours.hits[t]) / ours.truthCount[t] : 0.0) << "\n";
    }
    // Floors from the trained result (exact 0.730, within one frame 0.851, mean recall 0.720) less a margin;
    // clearly above the baselines (exact 0.412 and 0.481, mean recall 0.125 and 0.239).
    double const exactFloor = 0.72;
    double const nearFloor = 0.84;
    double const recallFloor = 0.71;
    EXPECT_GE(ours.Exact(), exactFloor);
    EXPECT_GE(ours.Near(), nearFloor);
    EXPECT_GE(ours.MeanRecall(), recallFloor);
    EXPECT_GT(exactFloor, std::max(commonest.Exact(), energy.Exact()) + 0.05);
    EXPECT_GT(recallFloor, std::max(commonest.MeanRecall(), energy.MeanRecall()) + 0.10);
}

// The anchor's output is another program's: only well-formed timing lines count, shapes come from the shared
// table with diphthongs halved, and the frames take the shape at their centre.
TEST(LS_HeldOutAccuracy, AnchorOutputIsReadDefensively)
{
    QByteArray const output = "SIL AA B SIL\n"               // the hypothesis line (four words, no times)
                              "SIL 0.000 0.090 1.000000\n"   // frames 0-9: up to 0.1 s
                              "  AY   0.100 0.290   1.0  \n" // D then B, halved at 0.2 s
                              "M 0.300 0.390 nan\n"          // the score is not used
                              "B nan 0.5 1\n"
                              "B 0.2 0.1 1\n"
                              "B -0.1 0.1 1\n"
                              "B 0.4 inf 1\n"
                              "B 0.4 99 1\n"
                              "B 0.4 0.5\n"
                              "B 0.4 0.5 1 extra\n"
                              "B 0x1 0.5 1\n"
                              "+NSN+ 0.400 0.490 1.0\n"
                              "INFO: allphone_search.c(907): Hyp: SIL AY M\n";
    std::vector<Timed> const segs = ParseSphinxTimes(output, 0.5);
    ASSERT_EQ(5u, segs.size());
    struct Expected
    {
        double start, end;
        char shape;
    } const expected[] = {
        {0.0, 0.1, 'X'}, {0.1, 0.2, 'D'}, {0.2, 0.3, 'B'}, {0.3, 0.4, 'A'}, {0.4, 0.5, 'X'}};
    for (std::size_t i = 0; i < segs.size(); ++i)
    {
        EXPECT_NEAR(expected[i].start, segs[i].start, 1e-9) << i;
        EXPECT_NEAR(expected[i].end, segs[i].end, 1e-9) << i;
        EXPECT_EQ(expected[i].shape, segs[i].shape) << i;
    }
    // Frame centres at 24 fps: 0.021, 0.063, 0.104, 0.146, 0.188, 0.229, ...; beyond the last phone is X.
    EXPECT_EQ("XXDDDBBAAAXXXXX", ShapesAtFrames(segs, 15));
}

// A phonetic recogniser as the anchor: PocketSphinx's all-phone search on the same utterances, its phones
// given shapes by the same table and scored the same way. Ours must reach its exact agreement and mean
// recall.
TEST(LS_HeldOutAccuracy, ReachesThePhoneticAnchor)
{
    if (!SphinxInstalled())
        GTEST_SKIP() << "pocketsphinx_continuous or its en-us model is not installed";
    std::vector<Utterance> utterances = LoadHeldOut();
    ASSERT_GE(utterances.size(), 40u);
    test_support::ScopedTempRoot temp;
    ASSERT_TRUE(temp.IsValid());
    QDir const folder(temp.Outside());
    ASSERT_TRUE(folder.mkpath("."));

    // A few decoders at a time: each spends about a second loading its model.
    constexpr std::size_t kParallel = 3;
    Score ours, anchor;
    std::deque<std::pair<std::size_t, std::unique_ptr<QProcess>>> running;
    auto finish = [&]()
    {
        auto [index, process] = std::move(running.front());
        running.pop_front();
        Utterance const& u = utterances[index];
        ASSERT_TRUE(process->waitForFinished(120000))
            << u.file << ": " << process->errorString().toStdString();
        ASSERT_EQ(QProcess::NormalExit, process->exitStatus()) << u.file;
        ASSERT_EQ(0, process->exitCode()) << u.file;
        std::vector<Timed> const segs =
            ParseSphinxTimes(process->readAllStandardOutput(), u.samples.size() / 8000.0);
        EXPECT_FALSE(segs.empty()) << u.file;
        anchor.Add(u.truth, ShapesAtFrames(segs, u.truth.size()));
    };
    for (std::size_t i = 0; i < utterances.size(); ++i)
    {
        Utterance const& u = utterances[i];
        QString const wav = folder.filePath(QString("utterance%1.wav").arg(i));
        ASSERT_TRUE(WriteWav16k(wav, DoubleRate(u.samples))) << wav.toStdString();
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(kSphinxProgram, SphinxArguments(wav));
        running.emplace_back(i, std::move(process));
        ours.Add(u.truth, Recognise(u));
        if (running.size() == kParallel)
            finish();
        if (::testing::Test::HasFatalFailure())
            return;
    }
    while (!running.empty())
    {
        finish();
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::cout << "ours:   exact " << ours.Exact() << ", within one frame " << ours.Near() << ", mean recall "
              << ours.MeanRecall() << "\n";
    std::cout << "anchor: exact " << anchor.Exact() << ", within one frame " << anchor.Near()
              << ", mean recall " << anchor.MeanRecall() << " (PocketSphinx all-phone)\n";
    EXPECT_GE(ours.Exact(), anchor.Exact());
    EXPECT_GE(ours.MeanRecall(), anchor.MeanRecall());
}

} // namespace ls_held_out_accuracy_test
