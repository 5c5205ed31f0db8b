#include "IMAQT_Session.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace
{
unsigned long long const kPixelFormats[] = {IMA_PixelFormatDriverObject, IMA_PixelFormatRGB32,
                                            IMA_PixelFormatARGB32,       IMA_PixelFormatXRGB8888,
                                            IMA_PixelFormatARGB8888,     IMA_PixelFormatNone};
auto const kRetry = std::chrono::milliseconds(100);

template <class Each> void forEachRequested(IMA_Parameters const* request, Each each)
{
    if (!request)
        return;
    unsigned const count = request->getVectorSize("properties");
    for (unsigned index = 0; index < count; ++index)
        if (char const* name = request->getString("properties", index))
            each(std::string(name));
}
} // namespace

IMAQT_Session::IMAQT_Session(IMA_DeviceSocket* socket, std::unique_ptr<IMAQT_FrameStream> stream)
    : m_socket(socket), m_stream(std::move(stream))
{
}

IMAQT_Session::~IMAQT_Session()
{
    close(nullptr);
    m_closed = true;
    wakeUp();
    if (m_thread.joinable())
        m_thread.join();
}

bool IMAQT_Session::start(std::string& error)
{
    if (!m_stream ||
        !m_stream->start([this](IMAQT_FramePtr frame) { onNewVideoFrame(std::move(frame)); }, error))
        return false;
    m_thread = std::thread([this] { backgroundThread(); });
    return true;
}

double IMAQT_Session::previewRate(double frequence)
{
    if (frequence == 0)
        return 8;
    if (frequence < 1)
        return 1;
    return frequence > 30 ? 30 : frequence;
}

std::chrono::nanoseconds IMAQT_Session::period(double rate)
{
    if (rate == 0)
        return std::chrono::nanoseconds(100000000);
    return std::chrono::nanoseconds(static_cast<long long>(1000000000.0 / rate));
}

void IMAQT_Session::onNewVideoFrame(IMAQT_FramePtr frame)
{
    IMAQT_FramePtr replaced;
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        if (!m_newest && frame->durationNumerator != 0)
            m_measuredRate =
                static_cast<double>(frame->durationDenominator ? frame->durationDenominator : 1) /
                frame->durationNumerator;
        replaced = std::move(m_newest);
        m_newest = std::move(frame);
    }
    // The replaced frame is let go outside the lock.
}

bool IMAQT_Session::waitForFirstFrame() const
{
    for (int look = 0; look < 10; ++look)
    {
        {
            std::lock_guard<std::mutex> state(m_stateLock);
            if (m_newest)
                return true;
        }
        std::this_thread::sleep_for(kRetry);
    }
    return false;
}

bool IMAQT_Session::queryPropertyList(IMA_Parameters* list) const
{
    if (!list)
        return false;
    unsigned index = list->getVectorSize("properties");
    for (char const* name :
         {"max_width_px", "max_height_px", "max_depth", "max_fps", "has_properties_dialog"})
        list->setString("properties", name, index++);
    return true;
}

bool IMAQT_Session::queryProperties(IMA_Parameters const* request, IMA_Parameters* answer) const
{
    if (!answer)
        return false;
    IMAQT_FramePtr frame;
    bool looked = false;
    double measured = 0;
    forEachRequested(request,
                     [&](std::string const& name)
                     {
                         if (name == "max_depth")
                             answer->setUInteger("max_depth", 32);
                         else if (name == "has_properties_dialog")
                             answer->setUInteger("has_properties_dialog", m_stream->hasControls() ? 1 : 0);
                         else if (name == "max_width_px" || name == "max_height_px" || name == "max_fps")
                         {
                             // The first of these names waits for a frame; the others of the request use it.
                             if (!looked)
                             {
                                 looked = true;
                                 waitForFirstFrame();
                                 std::lock_guard<std::mutex> state(m_stateLock);
                                 frame = m_newest;
                                 measured = m_measuredRate;
                             }
                             if (!frame)
                                 return;
                             if (name == "max_width_px")
                                 answer->setDouble("max_width_px", frame->width);
                             else if (name == "max_height_px")
                                 answer->setDouble("max_height_px", frame->height);
                             else
                                 answer->setDouble("max_fps", measured);
                         }
                     });
    return true;
}

void IMAQT_Session::changeProperties(IMA_Parameters const*, IMA_Parameters*) {}

unsigned long long const* IMAQT_Session::supportedPixelFormats() const
{
    return kPixelFormats;
}

bool IMAQT_Session::convert(IMAQT_Frame const& frame, IMA_PixelData* sink)
{
    std::lock_guard<std::mutex> converter(m_converterLock);
    return m_converter.process(frame, sink);
}

bool IMAQT_Session::captureAsync(IMA_PixelData* sink, unsigned type)
{
    IMAQT_FramePtr frame;
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        frame = m_newest;
    }
    if (!frame || !sink)
        return false;
    std::unique_ptr<IMA_Parameters> result(m_socket->createParameters());
    convert(*frame, sink);
    frame.reset();
    result->setInteger("type", type);
    m_socket->sessionCapture(this, result.get(), sink, false);
    return true;
}

void IMAQT_Session::wakeUp()
{
    // Taken so that a wake-up between the thread's last look at the queues and its wait is not lost.
    std::lock_guard<std::mutex> wake(m_wakeLock);
    m_wake.notify_all();
}

void IMAQT_Session::preview(IMA_Parameters const* request, IMA_Parameters* answer, IMA_PixelData* pixels)
{
    if (!request || request->getUInteger("async") != 1)
    {
        IMAQT_FramePtr frame;
        {
            std::lock_guard<std::mutex> state(m_stateLock);
            frame = m_newest;
        }
        if (frame && pixels)
            convert(*frame, pixels);
        return;
    }
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        m_previewQueue.emplace_back(request->clone(false), pixels);
    }
    wakeUp();
    if (answer)
        answer->setUInteger("async", 1);
}

void IMAQT_Session::capture(IMA_Parameters const* request, IMA_Parameters* answer, IMA_PixelData* pixels)
{
    if (!request || request->getUInteger("async") != 1)
    {
        waitForFirstFrame();
        IMAQT_FramePtr frame;
        {
            std::lock_guard<std::mutex> state(m_stateLock);
            frame = m_newest;
        }
        if (frame && pixels)
            convert(*frame, pixels);
        return;
    }
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        m_captureQueue.emplace_back(request->clone(false), pixels);
    }
    wakeUp();
    if (answer)
        answer->setUInteger("async", 1);
}

bool IMAQT_Session::cancelCapture(IMA_Parameters const*, IMA_Parameters*)
{
    return false;
}

void IMAQT_Session::startPreviewing(IMA_Parameters const* request, IMA_Parameters*, IMA_PixelData* pixels)
{
    double const rate = previewRate(request ? request->getDouble("frequence") : 0);
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        m_rate = rate;
        m_previewRequest = IMAQT_QueuedCapture(request ? request->clone(false) : nullptr, pixels);
    }
    wakeUp();
}

void IMAQT_Session::stopPreviewing(IMA_Parameters const*, IMA_Parameters*)
{
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        m_rate = 0;
    }
    wakeUp();
}

void IMAQT_Session::serveQueues()
{
    for (;;)
    {
        IMAQT_QueuedCapture taken;
        unsigned type = 0;
        {
            std::lock_guard<std::mutex> state(m_stateLock);
            std::deque<IMAQT_QueuedCapture>* queue =
                !m_captureQueue.empty() ? &m_captureQueue : &m_previewQueue;
            if (queue->empty())
                return;
            type = queue == &m_captureQueue ? 0 : 1;
            taken = std::move(queue->front());
            queue->pop_front();
        }
        if (captureAsync(taken.sink.get(), type))
            continue;
        // No frame yet: it goes back where it was, first in line.
        std::lock_guard<std::mutex> state(m_stateLock);
        (type == 0 ? m_captureQueue : m_previewQueue).push_front(std::move(taken));
        return;
    }
}

void IMAQT_Session::backgroundThread()
{
    m_threadRunning = true;
    std::unique_lock<std::mutex> wake(m_wakeLock);
    auto deadline = std::chrono::steady_clock::now();
    double rate;
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        rate = m_rate;
    }
    std::chrono::nanoseconds step = period(rate);
    while (!m_closed)
    {
        bool timedOut = m_wake.wait_until(wake, deadline) == std::cv_status::timeout;
        if (m_closed)
            break;
        if (timedOut && rate != 0)
        {
            IMA_PixelDataPtr sink;
            {
                std::lock_guard<std::mutex> state(m_stateLock);
                sink = m_previewRequest.sink;
            }
            if (!captureAsync(sink.get(), 1))
            {
                std::this_thread::sleep_for(kRetry);
                timedOut = false;
            }
        }
        wake.unlock();
        serveQueues();
        wake.lock();
        {
            std::lock_guard<std::mutex> state(m_stateLock);
            if (m_rate != rate)
            {
                if (rate == 0)
                    deadline = std::chrono::steady_clock::now();
                rate = m_rate;
                step = period(rate);
            }
        }
        if (timedOut)
            deadline += step;
    }
    wake.unlock();
    m_threadRunning = false;
}

void IMAQT_Session::close(IMA_Parameters*)
{
    if (m_closed.exchange(true))
        return;
    if (m_stream)
        m_stream->stop();
    wakeUp();
}

void IMAQT_Session::showProperties(void* window)
{
    if (m_stream && m_stream->hasControls())
        m_stream->showControls(window);
}
