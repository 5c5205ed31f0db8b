#pragma once
// Decodes the sound of a file held in memory through FFmpeg: the first audio stream, converted to the rate,
// sample size and channel count asked for. The bytes are outside input: probing is bounded, and a decoding
// error ends the data instead of the process. The FFmpeg headers stay inside the source file.

#include <cstddef>
#include <memory>
#include <string>

// The version of the decoding libraries as major << 16 | minor << 8 | micro; 0 when one is unusable.
unsigned long MMX_FFmpegVersion();
// The names of the libraries the sound layer needs, for messages.
char const* MMX_FFmpegLibraryNames();
// The MIME type a demuxer declares for a lower-case extension; empty when none does.
std::string MMX_FFmpegMimeType(std::string const& extension);
// Whether the libraries hold an encoder of still or moving pictures.
bool MMX_FFmpegHasImageEncoder();
// Whether the libraries read Flash movies.
bool MMX_FFmpegHasFlashReader();

class MMX_FFmpegSoundDecoder
{
public:
    // Opens the bytes, which must stay valid and unchanged while the decoder lives; the name's extension
    // guides the format probe. Throws QT_Exception: -43 without bytes, -2048 when no container is recognised,
    // 'nilp' without an audio stream, -8961 when no decoder exists for it.
    MMX_FFmpegSoundDecoder(unsigned char const* bytes, std::size_t size, std::string const& name);
    MMX_FFmpegSoundDecoder(MMX_FFmpegSoundDecoder const&) = delete;
    MMX_FFmpegSoundDecoder& operator=(MMX_FFmpegSoundDecoder const&) = delete;
    ~MMX_FFmpegSoundDecoder();

    unsigned long NativeRate() const;
    int NativeBits() const;
    int NativeChannels() const;
    // Coded with packets that depend on earlier ones (MP3, AAC, ...), as opposed to plain PCM.
    bool IsCompressed() const;
    // The length in native frames the container declares; 0 when it declares none.
    unsigned long long DeclaredLength() const;
    // Decodes everything once and counts the native frames; the decoder is restarted afterwards.
    unsigned long long MeasureLength();
    // The length in native frames once a decode from the start without a seek has reached the end.
    bool CompletedLength(unsigned long long& length) const;

    // The format Read delivers: 8-bit unsigned or 16-bit signed host-order samples, interleaved.
    void SetOutput(unsigned long rate, int bits, int channels);
    // The next Read starts at this native frame. With preRollPackets, decoding resumes that many packets
    // early and the frames before the target are decoded and dropped.
    void Restart(unsigned long long nativeFrame, int preRollPackets);
    // Frames delivered; 0 at the end of the data or after a decoding error.
    unsigned long Read(void* buffer, unsigned long frames);

private:
    struct State;
    std::unique_ptr<State> m;
};
