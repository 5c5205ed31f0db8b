#include "MMX_SoundOutput.h"

#include "MMX_SoundProbe.h"
#include "QT_Exception.h"
#include "ZVSAppRenderInterface.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>

#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace
{

std::function<std::unique_ptr<MMX_SoundOutput>()>& TestFactory()
{
    static std::function<std::unique_ptr<MMX_SoundOutput>()> factory;
    return factory;
}

// Every player plays 16-bit stereo at this rate.
constexpr double kOutputRate = 22050.0;

// A PortAudio output stream in callback mode that plays the queued buffers one after another and reports each
// done once the device has taken its last frame.
class PortAudioOutput : public MMX_SoundOutput
{
public:
    PortAudioOutput()
    {
        // The back end's complaints while it looks for a device are not the program's words.
        MMX_SoundProbe const probe;
        PaError error = Pa_Initialize();
        if (error != paNoError)
            throw QT_Exception(error);
        m_initialized = true;
        error = Pa_OpenDefaultStream(&m_stream, 0, 2, paInt16, kOutputRate, paFramesPerBufferUnspecified,
                                     &PortAudioOutput::Callback, this);
        if (error == paNoError)
            error = Pa_StartStream(m_stream);
        if (error != paNoError)
        {
            Close();
            throw QT_Exception(error);
        }
    }

    ~PortAudioOutput() override { Close(); }

    // Waits for a report in progress, so that no report reaches a player after it has let go.
    void SetDoneCallback(DoneCallback done) override
    {
        std::lock_guard<std::mutex> lock(m_doneLock);
        m_done = std::move(done);
    }

    void Queue(int slot, short const* frames, unsigned long count) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_queue.push_back({slot, frames, count, 0});
    }

    void Silence() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_queue.clear();
    }

private:
    struct Pending
    {
        int slot;
        short const* frames;
        unsigned long count;
        unsigned long played;
    };

    void Close()
    {
        // Ending the back end may complain as starting it does (JACK's shared memory it never set up).
        MMX_SoundProbe const probe;
        if (m_stream)
        {
            Pa_StopStream(m_stream);
            Pa_CloseStream(m_stream);
            m_stream = nullptr;
        }
        if (m_initialized)
            Pa_Terminate();
        m_initialized = false;
    }

    static int Callback(void const*, void* output, unsigned long frames, PaStreamCallbackTimeInfo const*,
                        PaStreamCallbackFlags, void* user)
    {
        static_cast<PortAudioOutput*>(user)->Fill(static_cast<short*>(output), frames);
        return paContinue;
    }

    void Fill(short* out, unsigned long frames)
    {
        std::vector<int> finished;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            while (frames > 0 && !m_queue.empty())
            {
                Pending& head = m_queue.front();
                unsigned long const n = std::min(frames, head.count - head.played);
                std::memcpy(out, head.frames + 2 * head.played, n * 2 * sizeof(short));
                out += 2 * n;
                frames -= n;
                head.played += n;
                if (head.played == head.count)
                {
                    finished.push_back(head.slot);
                    m_queue.pop_front();
                }
            }
        }
        std::memset(out, 0, frames * 2 * sizeof(short));
        if (finished.empty())
            return;
        std::lock_guard<std::mutex> lock(m_doneLock);
        if (m_done)
            for (int slot : finished)
                m_done(slot);
    }

    PaStream* m_stream = nullptr;
    bool m_initialized = false;
    // The queue's lock, and the lock held while reporting: never both at once.
    std::mutex m_lock;
    std::mutex m_doneLock;
    std::deque<Pending> m_queue;
    DoneCallback m_done;
};

} // namespace

MMX_SoundOutput::~MMX_SoundOutput() = default;

std::unique_ptr<MMX_SoundOutput> MMX_SoundOutput::Open()
{
    if (TestFactory())
        return TestFactory()();
    return OpenPortAudio();
}

void MMX_SoundOutput::SetFactoryForTesting(std::function<std::unique_ptr<MMX_SoundOutput>()> factory)
{
    TestFactory() = std::move(factory);
}

std::unique_ptr<MMX_SoundOutput> MMX_SoundOutput::OpenPortAudio()
{
    try
    {
        return std::make_unique<PortAudioOutput>();
    }
    catch (QT_Exception const& error)
    {
        ReportUnplayable(error.GetCode());
        throw;
    }
}

QString MMX_SoundOutput::UnplayableText(int error)
{
    if (error == paInvalidDevice || error == paDeviceUnavailable)
        return QCoreApplication::translate("MMX_SoundOutput", "No sound device detected.") +
               QLatin1Char(' ') + QCoreApplication::translate("MMX_SoundOutput", "Sound cannot be played.");
    return QCoreApplication::translate("MMX_SoundOutput", "Cannot start the playback system:\n%1")
        .arg(QString::fromUtf8(Pa_GetErrorText(static_cast<PaError>(error))))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

namespace
{
// Once a run: every player that starts afterwards fails the same way, and playback goes on silently.
std::atomic<bool> s_unplayableTold{false};
} // namespace

void MMX_SoundOutput::RearmUnplayableNoticeForTesting()
{
    s_unplayableTold = false;
}

void MMX_SoundOutput::ReportUnplayable(int error)
{
    if (s_unplayableTold.exchange(true))
        return;
    QString const text = UnplayableText(error);
    // Players may be made off the GUI thread; the note goes to the status bar on it.
    if (QCoreApplication* const application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application,
            [text]
            {
                if (ZVSAppRenderInterface* const shell = ZVSAppRenderInterface::_instance)
                    shell->ShowStatusHint(text);
            },
            Qt::QueuedConnection);
}
