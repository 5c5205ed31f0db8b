#include "IMAIC_Session.h"

#include "IMAIC_BackendThreads.h"
#include "IMAIC_DeviceDriver.h"
#include "IMAIC_SaneOptions.h"
#include "IMAIC_ScanConverter.h"

#include <QCoreApplication>
#include <QThread>

#include <sane/saneopts.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
unsigned long long const kPixelFormats[] = {IMA_PixelFormatRGB32, IMA_PixelFormatARGB32,
                                            IMA_PixelFormatXRGB8888, IMA_PixelFormatARGB8888,
                                            IMA_PixelFormatNone};
// A page larger than this many bytes of 32-bit pixels is refused rather than allocated.
unsigned long long const kMaxPageBytes = 1ull << 31;
// The last resort for a backend whose reader thread never blocks in a system call nor ends: the scan is then
// cancelled anyway rather than never ending. A reader that fills its pipe blocks in its write at once, so a
// sound backend never comes near it.
constexpr std::chrono::milliseconds kReaderSettle{5000};

bool isFeederSource(std::string const& source)
{
    std::string lower(source);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find("feeder") != std::string::npos || lower.find("adf") != std::string::npos;
}

template <class Each> void forEachRequested(IMA_Parameters const* request, Each each)
{
    if (!request)
        return;
    unsigned const count = request->getVectorSize("properties");
    for (unsigned index = 0; index < count; ++index)
        if (char const* name = request->getString("properties", index))
            each(std::string(name));
}

void appendUInteger(IMA_Parameters* answer, char const* name, unsigned long long value)
{
    answer->setUInteger(name, value, answer->getVectorSize(name));
}

void appendString(IMA_Parameters* answer, char const* name, char const* value)
{
    answer->setString(name, value, answer->getVectorSize(name));
}
} // namespace

void IMAIC_QueuedCapture::clear()
{
    delete request;
    request = nullptr;
    sink = nullptr;
    firstPage = nullptr;
    async = false;
    type = 0;
    feeder = false;
}

IMAIC_Session::IMAIC_Session(IMA_DeviceSocket* socket, IMAIC_Device* device)
    : m_socket(socket), m_device(device), m_name(device->saneName())
{
    IMAIC_Sane::acquire();
    if (!openScanner())
        return;
    m_valid = true;
    readScannerParameters();
    // Between captures the scanner stays free for other programs.
    closeScanner();
}

IMAIC_Session::~IMAIC_Session()
{
    cancelScan();
    endWorker();
    close(nullptr);
    stopWorker();
    IMAIC_Sane::release();
}

void IMAIC_Session::cancelScan()
{
    if (m_scanEnded.load())
        return;
    m_abort = true;
    // SANE allows cancelling from another thread; the worker's read then ends. The worker closes the device
    // when its scan ends, so the handle is only used under the lock.
    std::lock_guard<std::mutex> guard(m_handleLock);
    if (m_handle)
    {
        settleBackendThreads();
        sane_cancel(m_handle);
    }
}

void IMAIC_Session::settleBackendThreads()
{
    // Backends that read on a thread of their own end it, on cancel, with an asynchronous thread cancel; one
    // landing while the thread is still allocating its buffer leaves the allocator locked and hangs the whole
    // program. Waiting until the threads started since the scan began are blocked in a system call that is a
    // cancellation point (their writes to the pipe) or have ended makes the cancel harmless, and takes only
    // as long as the reader needs to fill its pipe. Before a scan has started, or after it has ended, there
    // is nothing to wait for.
    if (!m_threadsBeforeScan.empty())
        IMAIC_BackendThreads::WaitUntilSafe(m_threadsBeforeScan, kReaderSettle);
}

bool IMAIC_Session::openScanner()
{
    closeScanner();
    SANE_Handle handle = nullptr;
    if (sane_open(m_name.c_str(), &handle) != SANE_STATUS_GOOD || !handle)
        return false;
    m_handle = handle;
    return true;
}

void IMAIC_Session::closeScanner()
{
    if (!m_handle)
        return;
    sane_close(m_handle);
    m_handle = nullptr;
}

void IMAIC_Session::readScannerParameters()
{
    IMAIC_SaneOptions options(m_handle);
    int const resolution = options.find(SANE_NAME_SCAN_RESOLUTION);
    m_scannerResolution = IMAIC_Resolution();
    if (SANE_Option_Descriptor const* about = options.descriptor(resolution))
    {
        double current = 0;
        if (options.number(resolution, current))
            m_scannerResolution.current = m_scannerResolution.defaultValue = current;
        auto unfix = [about](SANE_Word word)
        { return about->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : static_cast<double>(word); };
        if (about->constraint_type == SANE_CONSTRAINT_RANGE && about->constraint.range)
        {
            m_scannerResolution.kind = IMAIC_Resolution::Kind::Range;
            m_scannerResolution.min = unfix(about->constraint.range->min);
            m_scannerResolution.max = unfix(about->constraint.range->max);
        }
        else if (about->constraint_type == SANE_CONSTRAINT_WORD_LIST && about->constraint.word_list)
        {
            // The first word is the count of the words after it.
            m_scannerResolution.kind = IMAIC_Resolution::Kind::Enumeration;
            SANE_Word const count = std::max<SANE_Word>(0, about->constraint.word_list[0]);
            for (SANE_Word index = 1; index <= count; ++index)
                m_scannerResolution.values.push_back(unfix(about->constraint.word_list[index]));
        }
    }
    m_resolutions = resolutionsToArray(m_scannerResolution);

    m_flatbedSource.clear();
    m_feederSource.clear();
    for (std::string const& source : options.textChoices(options.find(SANE_NAME_SCAN_SOURCE)))
    {
        if (isFeederSource(source))
        {
            if (m_feederSource.empty())
                m_feederSource = source;
        }
        else if (m_flatbedSource.empty() || source == "Flatbed")
            m_flatbedSource = source;
    }
}

std::vector<unsigned> IMAIC_Session::resolutionsToArray(IMAIC_Resolution const& resolution)
{
    std::vector<double> values;
    auto addIfAbsent = [&values](double value)
    {
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    };
    if (resolution.kind == IMAIC_Resolution::Kind::Range)
    {
        for (double value : {resolution.min, resolution.max, resolution.current, resolution.defaultValue})
            addIfAbsent(value);
        for (double value : {72.0, 100.0, 150.0, 200.0, 250.0, 300.0, 600.0, 1200.0})
            if (value >= resolution.min && value <= resolution.max)
                addIfAbsent(value);
        std::sort(values.begin(), values.end());
    }
    else if (resolution.kind == IMAIC_Resolution::Kind::Enumeration)
    {
        for (double value : resolution.values)
            if (value != 0)
                addIfAbsent(value);
    }
    std::vector<unsigned> result;
    for (double value : values)
        if (value > 0)
            result.push_back(static_cast<unsigned>(std::lround(value)));
    return result;
}

bool IMAIC_Session::queryPropertyList(IMA_Parameters* list) const
{
    if (!list)
        return false;
    for (char const* name :
         {"resolutions", "resolution_scale", "resolution", "sources", "source", "source_is_feeder"})
        appendString(list, "properties", name);
    return true;
}

bool IMAIC_Session::queryProperties(IMA_Parameters const* request, IMA_Parameters* answer) const
{
    if (!answer)
        return false;
    forEachRequested(request,
                     [&](std::string const& name)
                     {
                         if (name == "resolutions")
                         {
                             for (unsigned value : m_resolutions)
                                 appendUInteger(answer, "resolutions", value);
                         }
                         else if (name == "resolution_scale")
                             answer->setString("resolution_scale", "dpi", 0);
                         else if (name == "resolution")
                         {
                             double const value = m_resolution ? *m_resolution : m_scannerResolution.current;
                             if (value > 0)
                                 appendUInteger(answer, "resolution",
                                                static_cast<unsigned long long>(std::lround(value)));
                             else
                                 answer->setInteger("resolution", 0, answer->getVectorSize("resolution"));
                         }
                         else if (name == "sources")
                         {
                             appendString(answer, "sources", "Flatbed");
                             if (!m_feederSource.empty())
                                 appendString(answer, "sources", "Feeder");
                         }
                         else if (name == "source")
                             appendString(answer, "source", m_feeder ? "Feeder" : "Flatbed");
                         else if (name == "source_is_feeder")
                             answer->setInteger("source_is_feeder", m_feeder ? 1 : 0, 0);
                     });
    return true;
}

void IMAIC_Session::changeProperties(IMA_Parameters const* request, IMA_Parameters* answer)
{
    forEachRequested(request,
                     [&](std::string const& name)
                     {
                         if (name == "resolution")
                             m_resolution = static_cast<float>(request->getDouble("resolution"));
                         else if (name == "source")
                         {
                             char const* source = request->getString("source");
                             if (source && std::strcmp(source, "Flatbed") == 0)
                                 m_feeder = false;
                             else if (source && std::strcmp(source, "Feeder") == 0 && !m_feederSource.empty())
                                 m_feeder = true;
                         }
                         else if (answer)
                             answer->setInteger(name.c_str(), -1);
                     });
}

unsigned long long const* IMAIC_Session::supportedPixelFormats() const
{
    return kPixelFormats;
}

bool IMAIC_Session::capturePending() const
{
    return m_queued.pending() && !m_scanEnded.load();
}

void IMAIC_Session::preview(IMA_Parameters const* request, IMA_Parameters* answer, IMA_PixelData* pixels)
{
    if (capturePending())
        return;
    capture(request, answer, pixels, true);
}

void IMAIC_Session::capture(IMA_Parameters const* request, IMA_Parameters* answer, IMA_PixelData* pixels)
{
    capture(request, answer, pixels, false);
}

bool IMAIC_Session::sendParameters()
{
    IMAIC_SaneOptions options(m_handle);
    bool sent = true;
    // Options the device lacks are left alone; one it refuses fails the scan.
    int const mode = options.find(SANE_NAME_SCAN_MODE);
    std::vector<std::string> const modes = options.textChoices(mode);
    if (std::find(modes.begin(), modes.end(), SANE_VALUE_SCAN_MODE_COLOR) != modes.end())
        sent = options.setText(mode, SANE_VALUE_SCAN_MODE_COLOR) && sent;
    int const depth = options.find(SANE_NAME_BIT_DEPTH);
    if (SANE_Option_Descriptor const* about = options.descriptor(depth);
        about && SANE_OPTION_IS_SETTABLE(about->cap))
        sent = options.setNumber(depth, 8) && sent;
    int const resolution = options.find(SANE_NAME_SCAN_RESOLUTION);
    if (m_resolution && resolution >= 0)
        sent = options.setNumber(resolution, *m_resolution) && sent;
    int const source = options.find(SANE_NAME_SCAN_SOURCE);
    std::string const& wanted = m_feeder ? m_feederSource : m_flatbedSource;
    if (source >= 0 && !wanted.empty())
        sent = options.setText(source, wanted) && sent;
    return sent;
}

void IMAIC_Session::capture(IMA_Parameters const* request, IMA_Parameters* answer, IMA_PixelData* pixels,
                            bool preview)
{
    // A capture still scanning is waited for with the GUI thread's events running: its pages and its end are
    // delivered meanwhile.
    while (capturePending())
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    endWorker();
    if (m_closed || !pixels)
        return;

    if (!openScanner())
        report(true, "Failed open scanner.");
    bool const async = request && request->getUInteger("async") != 0;
    if (!m_handle || !sendParameters())
    {
        report(true, "Failed to set scanning parameters.");
        closeScanner();
        return;
    }

    if (!async)
    {
        // Scanned in place into the caller's sink; nothing is delivered through the socket.
        if (sane_start(m_handle) == SANE_STATUS_GOOD)
            readPage(pixels, false);
        sane_cancel(m_handle);
        closeScanner();
        return;
    }

    m_queued.clear();
    m_queued.request = request->clone(false);
    m_queued.sink = pixels;
    m_queued.firstPage = firstPageFor(pixels);
    m_queued.async = true;
    m_queued.type = preview ? 1 : 0;
    m_queued.feeder = m_feeder;
    m_pages = 0;
    m_abort = false;
    m_scanEnded = false;
    startWorker();
    if (answer)
        answer->setUInteger("async", 1, 0);
}

IMA_PixelDataPtr IMAIC_Session::firstPageFor(IMA_PixelData* sink)
{
    // The first page's sink is made here, at the size the device announces, rather than on the worker: when
    // the host lets the page go, the GUI thread's heap keeps the memory for the next capture, while the
    // worker's heap gave it back to the system and mapped it afresh, page fault by page fault, every time.
    // When the scan turns out another size, the worker sizes the page again.
    SANE_Parameters parameters;
    if (sane_get_parameters(m_handle, &parameters) != SANE_STATUS_GOOD ||
        !IMAIC_ScanConverter::accepts(parameters) || parameters.lines <= 0 ||
        static_cast<unsigned long long>(parameters.pixels_per_line) *
                static_cast<unsigned long long>(parameters.lines) * 4 >
            kMaxPageBytes)
        return IMA_PixelDataPtr();
    IMA_PixelDataPtr page(sink->createCompatible());
    if (!page)
        return page;
    page->setSize(static_cast<unsigned long long>(parameters.pixels_per_line),
                  static_cast<unsigned long long>(parameters.lines));
    return page;
}

void IMAIC_Session::startWorker()
{
    {
        std::lock_guard<std::mutex> guard(m_workLock);
        m_scanQueued = true;
    }
    m_workChanged.notify_all();
    // One thread serves all the session's scans: a sleeping thread woken for a scan starts sooner than a new
    // one on a busy machine.
    if (!m_worker.joinable())
        m_worker = std::thread([this] { serveScans(); });
}

void IMAIC_Session::serveScans()
{
    std::unique_lock<std::mutex> guard(m_workLock);
    for (;;)
    {
        m_workChanged.wait(guard, [this] { return m_scanQueued || m_stopWorker; });
        if (!m_scanQueued)
            return;
        m_scanQueued = false;
        m_scanning = true;
        guard.unlock();
        scanPages();
        guard.lock();
        m_scanning = false;
        m_workChanged.notify_all();
    }
}

void IMAIC_Session::stopWorker()
{
    {
        std::lock_guard<std::mutex> guard(m_workLock);
        m_stopWorker = true;
    }
    m_workChanged.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void IMAIC_Session::endWorker()
{
    {
        std::unique_lock<std::mutex> guard(m_workLock);
        m_workChanged.wait(guard, [this] { return !m_scanQueued && !m_scanning; });
    }
    if (m_queued.pending())
    {
        m_queued.clear();
        closeScanner();
    }
}

void IMAIC_Session::report(bool error, char const* text)
{
    if (!m_socket)
        return;
    if (error)
        m_socket->reportError(this, text, text, true);
    else
        m_socket->reportWarning(this, text, text, true);
}

void IMAIC_Session::reportProgress(double completion)
{
    std::unique_ptr<IMA_Parameters> status(m_socket->createParameters());
    status->setDouble("completion", completion);
    status->setInteger("type", m_queued.type == 1 ? 1 : 0);
    m_socket->sessionCaptureStatus(this, status.get());
}

void IMAIC_Session::scanPages()
{
    // The worker thread: only the handle and the queued capture, which the GUI thread leaves alone until the
    // scan has ended, are used here.
    {
        std::lock_guard<std::mutex> guard(m_handleLock);
        m_threadsBeforeScan = IMAIC_BackendThreads::Current();
    }
    // A scan that stops before its data has run out (an error, a cancel) lets the backend's threads settle
    // before it is cancelled.
    bool endedEarly = false;
    for (;;)
    {
        if (m_abort)
            break;
        SANE_Status status = sane_start(m_handle);
        if (status == SANE_STATUS_NO_DOCS && m_pages > 0)
            break;
        IMA_PixelDataPtr page;
        if (status == SANE_STATUS_GOOD)
        {
            page =
                m_pages == 0 && m_queued.firstPage ? m_queued.firstPage : m_queued.sink->createCompatible();
            m_queued.firstPage = nullptr;
            status = readPage(page.get(), true);
        }
        if (status != SANE_STATUS_GOOD)
        {
            if (!m_abort)
                report(m_pages == 0, "Error during scanning.");
            endedEarly = true;
            break;
        }
        ++m_pages;
        std::unique_ptr<IMA_Parameters> result(m_socket->createParameters());
        result->setUInteger("type", m_queued.type, 0);
        result->setUInteger("feeder_will_send_more", m_queued.feeder ? 1 : 0, 0);
        m_socket->sessionCapture(this, result.get(), page.get(), true);
        if (!m_queued.feeder)
            break;
    }
    {
        // The scanner is free again as soon as the scan has ended, not only at the next capture.
        std::lock_guard<std::mutex> guard(m_handleLock);
        if (endedEarly)
            settleBackendThreads();
        sane_cancel(m_handle);
        m_threadsBeforeScan.clear();
        closeScanner();
    }
    // The end of the scan, without pixels, tells the host the capture is over. The session counts as free
    // before it is told, so that a capture the host starts on that news does not wait for this thread to
    // notice; nothing of the queued capture is used after that.
    std::unique_ptr<IMA_Parameters> done(m_socket->createParameters());
    done->setUInteger("type", m_queued.type, 0);
    m_scanEnded = true;
    m_socket->sessionCapture(this, done.get(), nullptr, true);
}

SANE_Status IMAIC_Session::readPage(IMA_PixelData* sink, bool report)
{
    if (!IMAIC_ScanConverter::writes(sink->pixelFormat()))
        return SANE_STATUS_UNSUPPORTED;
    std::vector<unsigned char> buffer(64 * 1024);
    bool first = true;
    for (;;)
    {
        SANE_Parameters parameters;
        SANE_Status status = sane_get_parameters(m_handle, &parameters);
        if (status != SANE_STATUS_GOOD)
            return status;
        if (!IMAIC_ScanConverter::accepts(parameters))
            return SANE_STATUS_UNSUPPORTED;
        size_t const lineBytes = static_cast<size_t>(parameters.bytes_per_line);
        // A device that does not know the height beforehand (a hand scanner) is read whole first.
        bool const heightKnown = parameters.lines > 0;
        if (heightKnown && static_cast<unsigned long long>(parameters.pixels_per_line) *
                                   static_cast<unsigned long long>(parameters.lines) * 4 >
                               kMaxPageBytes)
            return SANE_STATUS_NO_MEM;
        if (first && heightKnown)
        {
            sink->lock();
            sink->setSize(static_cast<unsigned long long>(parameters.pixels_per_line),
                          static_cast<unsigned long long>(parameters.lines));
            sink->unlock();
        }
        std::vector<unsigned char> line(lineBytes), whole;
        size_t filled = 0;
        unsigned long long row = 0;
        double told = 0;
        auto toldAt = std::chrono::steady_clock::now();
        auto putLine = [&](unsigned char const* bytes)
        {
            sink->lock();
            if (row < sink->height())
                if (unsigned char* target = sink->pixels(row))
                    IMAIC_ScanConverter::convertLine(parameters, bytes, lineBytes, target, sink->width(),
                                                     sink->pixelFormat());
            sink->unlock();
            ++row;
        };
        for (;;)
        {
            SANE_Int length = 0;
            status = sane_read(m_handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD)
                return status;
            if (m_abort)
                return SANE_STATUS_CANCELLED;
            size_t const got = std::min(static_cast<size_t>(std::max<SANE_Int>(0, length)), buffer.size());
            if (!heightKnown)
            {
                if (whole.size() + got > kMaxPageBytes)
                    return SANE_STATUS_NO_MEM;
                whole.insert(whole.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
                continue;
            }
            // The sink is taken once for all the lines of this read; each line's own taking is then only a
            // count.
            sink->lock();
            for (size_t offset = 0; offset < got;)
            {
                // Whole lines in the buffer are converted where they lie; only a line split across reads is
                // gathered first.
                if (filled == 0 && got - offset >= lineBytes)
                {
                    putLine(buffer.data() + offset);
                    offset += lineBytes;
                    continue;
                }
                size_t const take = std::min(got - offset, lineBytes - filled);
                std::memcpy(line.data() + filled, buffer.data() + offset, take);
                filled += take;
                offset += take;
                if (filled == lineBytes)
                {
                    putLine(line.data());
                    filled = 0;
                }
            }
            sink->unlock();
            double const completion = std::min(1.0, static_cast<double>(row) / parameters.lines);
            // Each tell wakes the host's GUI thread: a few dozen a second move its progress bar smoothly, one
            // a line would flood it. The last line is always told.
            auto const now = std::chrono::steady_clock::now();
            if (report && completion > told &&
                (completion >= 1.0 || now - toldAt >= std::chrono::milliseconds(25)))
            {
                told = completion;
                toldAt = now;
                reportProgress(completion);
            }
        }
        if (!heightKnown)
        {
            unsigned long long const lines = whole.size() / lineBytes;
            if (first)
            {
                sink->lock();
                sink->setSize(static_cast<unsigned long long>(parameters.pixels_per_line), lines);
                sink->unlock();
            }
            for (unsigned long long index = 0; index < lines; ++index)
                putLine(whole.data() + index * lineBytes);
        }
        first = false;
        if (parameters.last_frame)
            return SANE_STATUS_GOOD;
        // A three-pass scanner sends its next colour as a new frame of the same page.
        status = sane_start(m_handle);
        if (status != SANE_STATUS_GOOD)
            return status;
    }
}

bool IMAIC_Session::cancelCapture(IMA_Parameters const*, IMA_Parameters*)
{
    return false;
}

void IMAIC_Session::startPreviewing(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*) {}

void IMAIC_Session::stopPreviewing(IMA_Parameters const*, IMA_Parameters*) {}

void IMAIC_Session::close(IMA_Parameters*)
{
    if (m_closed)
        return;
    cancelScan();
    endWorker();
    stopWorker();
    closeScanner();
    m_closed = true;
    if (m_device)
        m_device->sessionClosed(this);
}

void IMAIC_Session::showProperties(void*) {}
