#pragma once
// A session on one camera. The frame source's thread keeps the newest frame here; one capture thread per
// session sends preview frames at the set rate and serves the queued previews and captures, captures first.
// All pixels reach the host through its socket.
#include "IMAQT_FrameSource.h"
#include "IMAQT_ImageConverter.h"
#include "IMA_DriverInterfaces.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// A queued request: a clone of the host's request (owned) and one reference to its sink.
struct IMAQT_QueuedCapture
{
    IMAQT_QueuedCapture() = default;
    IMAQT_QueuedCapture(IMA_Parameters* clone, IMA_PixelData* pixels) : request(clone), sink(pixels) {}
    IMAQT_QueuedCapture(IMAQT_QueuedCapture&& other) noexcept : request(other.request), sink(other.sink)
    {
        other.request = nullptr;
        other.sink = nullptr;
    }
    IMAQT_QueuedCapture& operator=(IMAQT_QueuedCapture&& other) noexcept
    {
        std::swap(request, other.request);
        std::swap(sink, other.sink);
        return *this;
    }
    ~IMAQT_QueuedCapture() { delete request; }

    IMA_Parameters* request = nullptr;
    IMA_PixelDataPtr sink;
};

class IMAQT_Session : public IMA_SessionInterface
{
public:
    IMAQT_Session(IMA_DeviceSocket* socket, std::unique_ptr<IMAQT_FrameStream> stream);
    ~IMAQT_Session() override;
    // Starts the stream and the capture thread; false (with the reason) when the device cannot stream.
    bool start(std::string& error);

    bool queryPropertyList(IMA_Parameters* list) const override;
    bool queryProperties(IMA_Parameters const* request, IMA_Parameters* answer) const override;
    void changeProperties(IMA_Parameters const* request, IMA_Parameters* answer) override;
    unsigned long long const* supportedPixelFormats() const override;
    void preview(IMA_Parameters const* request, IMA_Parameters* answer, IMA_PixelData* pixels) override;
    void capture(IMA_Parameters const* request, IMA_Parameters* answer, IMA_PixelData* pixels) override;
    bool cancelCapture(IMA_Parameters const* request, IMA_Parameters* answer) override;
    void startPreviewing(IMA_Parameters const* request, IMA_Parameters* answer,
                         IMA_PixelData* pixels) override;
    void stopPreviewing(IMA_Parameters const* request, IMA_Parameters* answer) override;
    void close(IMA_Parameters* answer) override;
    void showProperties(void* window) override;
    eMediaStatus mediaStarded() override { return eMediaUnknown; }
    void setMediaStarted(eMediaStatus) override {}

    // The frame source's delivery: keeps the newest frame.
    void onNewVideoFrame(IMAQT_FramePtr frame);
    // The preview rate a requested "frequence" gives, and the capture thread's period for a rate.
    static double previewRate(double frequence);
    static std::chrono::nanoseconds period(double rate);

private:
    bool waitForFirstFrame() const;
    bool convert(IMAQT_Frame const& frame, IMA_PixelData* sink);
    bool captureAsync(IMA_PixelData* sink, unsigned type);
    void wakeUp();
    void backgroundThread();
    void serveQueues();

    IMA_DeviceSocket* m_socket;
    std::unique_ptr<IMAQT_FrameStream> m_stream;
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_threadRunning{false};

    mutable std::mutex m_stateLock;
    IMAQT_FramePtr m_newest;
    double m_rate = 0;
    double m_measuredRate = 0;
    IMAQT_QueuedCapture m_previewRequest;
    std::deque<IMAQT_QueuedCapture> m_previewQueue, m_captureQueue;

    std::mutex m_converterLock;
    IMAQT_ImageConverter m_converter;

    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    std::thread m_thread;
};
