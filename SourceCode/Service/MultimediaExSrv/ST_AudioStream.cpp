#include "ST_AudioStream.h"

#include "MMX_SoundProbe.h"

#include <portaudio.h>

ST_AudioStream::~ST_AudioStream() = default;

namespace
{
class PortAudioStream : public ST_AudioStream
{
public:
    ~PortAudioStream() override
    {
        MMX_SoundProbe const probe;
        QString ignored;
        Close(ignored);
        if (m_initialized)
            Pa_Terminate();
    }

    bool Start(Direction direction, int channels, int sampleRate, Callback callback, void* user,
               QString& error, bool& noDevice) override
    {
        noDevice = false;
        // The back end's complaints while it looks for a device are not the program's words.
        MMX_SoundProbe const probe;
        if (m_stream)
        {
            error = QString::fromUtf8(Pa_GetErrorText(paDeviceUnavailable));
            return false;
        }
        if (!m_initialized)
        {
            PaError const init = Pa_Initialize();
            if (init != paNoError)
            {
                error = QString::fromUtf8(Pa_GetErrorText(init));
                return false;
            }
            m_initialized = true;
        }
        PaDeviceIndex const device =
            direction == eInput ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice();
        if (device == paNoDevice)
        {
            noDevice = true;
            error = QString::fromUtf8(Pa_GetErrorText(paDeviceUnavailable));
            return false;
        }
        PaStreamParameters parameters = {};
        parameters.device = device;
        parameters.channelCount = channels;
        parameters.sampleFormat = paInt16;
        PaDeviceInfo const* info = Pa_GetDeviceInfo(device);
        parameters.suggestedLatency =
            info ? (direction == eInput ? info->defaultLowInputLatency : info->defaultLowOutputLatency) : 0.1;
        m_callback = callback;
        m_user = user;
        PaError result =
            Pa_OpenStream(&m_stream, direction == eInput ? &parameters : nullptr,
                          direction == eOutput ? &parameters : nullptr, sampleRate, kFramesPerBuffer,
                          direction == eOutput ? paClipOff : paNoFlag, &PortAudioStream::OnBuffer, this);
        if (result == paNoError && !m_stream)
            result = paInternalError;
        if (result == paNoError)
            result = Pa_StartStream(m_stream);
        if (result != paNoError)
        {
            error = QString::fromUtf8(Pa_GetErrorText(result));
            if (m_stream)
                Pa_CloseStream(m_stream);
            m_stream = nullptr;
            return false;
        }
        return true;
    }

    bool Close(QString& error) override
    {
        if (!m_stream)
            return true;
        PaError result = Pa_StopStream(m_stream);
        PaError const closed = Pa_CloseStream(m_stream);
        m_stream = nullptr;
        if (result == paNoError)
            result = closed;
        if (result != paNoError)
        {
            error = QString::fromUtf8(Pa_GetErrorText(result));
            return false;
        }
        return true;
    }

    bool IsOpen() const override { return m_stream != nullptr; }

private:
    static int OnBuffer(void const* input, void* output, unsigned long frames,
                        PaStreamCallbackTimeInfo const*, PaStreamCallbackFlags, void* self)
    {
        auto* stream = static_cast<PortAudioStream*>(self);
        return stream->m_callback(input, output, frames, stream->m_user) == 0 ? paContinue : paComplete;
    }

    PaStream* m_stream = nullptr;
    bool m_initialized = false;
    Callback m_callback = nullptr;
    void* m_user = nullptr;
};
} // namespace

std::unique_ptr<ST_AudioStream> ST_AudioStream::PortAudio()
{
    return std::make_unique<PortAudioStream>();
}
