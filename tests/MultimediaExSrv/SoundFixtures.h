#pragma once
// Real sound files for the multimedia tests, made with sox and ffmpeg in a private temporary folder, and the
// references those tools decode them to.

#include "SE_SoundData.h"
#include "SE_SoundDataIteratorInterface.h"
#include "ScopedTempRoot.h"
#include "UT_MessageHandler.h"
#include "UT_SharedPtr.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace sound_test
{

class SoundFolder
{
public:
    SoundFolder();
    bool IsValid() const { return m_valid; }
    QString Path(QString const& name) const { return m_folder + "/" + name; }

    // Runs sox or ffmpeg (quietly, overwriting) in the folder; false when the tool fails.
    bool Sox(QStringList const& arguments) const;
    bool Ffmpeg(QStringList const& arguments) const;

    // A synthesised sound made by sox: "synth <seconds> sine <f1> [sine <f2>]" at the rate, bits and
    // channels.
    QString Tone(QString const& name, double seconds, int rate, int bits, int channels) const;
    // A sound encoded by ffmpeg from a synthesised stereo tone with the codec named.
    QString Encoded(QString const& name, double seconds, int rate, QString const& codec) const;

    // What ffmpeg decodes a file to as signed 16-bit samples at the rate and channels given.
    std::vector<short> Reference(QString const& file, int rate, int channels) const;

private:
    test_support::ScopedTempRoot m_temp;
    QString m_folder;
    bool m_valid = false;
};

// A 16-bit stereo WAV made by the program's own writer, both channels of frame i holding sample(i), as the
// sound model holds it after an import.
UT_SharedPtr<SE_SoundData> WrittenWav(char const* name, unsigned long rate, unsigned long frames,
                                      std::function<short(unsigned long)> const& sample);
// The sound of a file as the sound model holds it after an import.
UT_SharedPtr<SE_SoundData> Imported(QString const& path, QString const& name);
// Everything an iterator delivers after Begin, read in blocks.
std::vector<short> ReadAll16(SE_SoundDataIteratorInterface& iterator, unsigned long block = 4096);
// The root mean square difference of the overlap at the best shift within maxShift samples.
double AlignedRms(std::vector<short> const& a, std::vector<short> const& b, int maxShift,
                  int* bestShift = nullptr);

// Collects every message shown while it lives.
class RecordingHandler : public UT_MessageHandler
{
public:
    RecordingHandler();
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                      UT_String const& button1, UT_String const& button2, UT_String const& button3) override;
    std::vector<std::string> texts;

private:
    UT_MsgHandlerSetter m_setter;
};

} // namespace sound_test
