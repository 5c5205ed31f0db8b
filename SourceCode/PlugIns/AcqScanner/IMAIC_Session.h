#pragma once
// A session on one SANE scanner. Each preview or capture opens the device, sends the settings (colour, 8
// bits, the chosen resolution and source), scans on a worker thread one page per start until the feeder is
// empty, and closes the device again: the scanner stays free between captures. Pages go straight into new
// pixel sinks and reach the host through its socket; the GUI thread never waits for the worker except when a
// second capture comes while one is pending, and then it keeps running its events.
#include "IMA_DriverInterfaces.h"

#include <sane/sane.h>

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class IMAIC_Device;

// The device's resolution option as the scan dialog offers it.
struct IMAIC_Resolution
{
    enum class Kind
    {
        None,
        Range,
        Enumeration,
    };
    Kind kind = Kind::None;
    double min = 0, max = 0, current = 0, defaultValue = 0;
    std::vector<double> values;
};

// The one capture a session waits for.
class IMAIC_QueuedCapture
{
public:
    IMAIC_QueuedCapture() = default;
    IMAIC_QueuedCapture(IMAIC_QueuedCapture const&) = delete;
    IMAIC_QueuedCapture& operator=(IMAIC_QueuedCapture const&) = delete;
    ~IMAIC_QueuedCapture() { clear(); }
    void clear();
    bool pending() const { return bool(sink); }

    IMA_Parameters* request = nullptr;
    IMA_PixelDataPtr sink;
    // The first page's own sink, made before the scan starts; null when the device's size is not known.
    IMA_PixelDataPtr firstPage;
    bool async = false;
    unsigned type = 0;
    bool feeder = false;
};

class IMAIC_Session : public IMA_SessionInterface
{
public:
    // Opens the device to read its options and closes it again; isOpen() tells whether that worked.
    IMAIC_Session(IMA_DeviceSocket* socket, IMAIC_Device* device);
    ~IMAIC_Session() override;
    bool isOpen() const { return m_valid; }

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

    void capture(IMA_Parameters const* request, IMA_Parameters* answer, IMA_PixelData* pixels, bool preview);
    bool capturePending() const;
    // The device went before the session: nothing more is told to it.
    void deviceGone() { m_device = nullptr; }

    // The resolutions a dialog offers for that option: a range gives its bounds, current and default values
    // and the usual steps between them; a list gives its values other than 0.
    static std::vector<unsigned> resolutionsToArray(IMAIC_Resolution const& resolution);

private:
    bool openScanner();
    void closeScanner();
    void readScannerParameters();
    bool sendParameters();
    // Hands the queued capture to the worker thread, started with the first scan.
    void startWorker();
    void serveScans();
    // Waits until the worker has no scan; it stays for the next one.
    void endWorker();
    // Ends the worker thread (the session is closing); a scan it runs is finished first.
    void stopWorker();
    IMA_PixelDataPtr firstPageFor(IMA_PixelData* sink);
    // Ends a scan still running on the worker, from the GUI thread.
    void cancelScan();
    // Before a scan is cancelled: waits, for a while, until the backend's threads can be ended safely. Called
    // with the handle's lock held.
    void settleBackendThreads();
    void scanPages();
    // Reads one page (all its frames) into the sink; progress is told when `report` is set.
    SANE_Status readPage(IMA_PixelData* sink, bool report);
    void reportProgress(double completion);
    void report(bool error, char const* text);

    IMA_DeviceSocket* m_socket;
    IMAIC_Device* m_device;
    std::string m_name;
    SANE_Handle m_handle = nullptr;
    // Held while the worker closes the handle at the end of its scan and while another thread cancels through
    // it.
    std::mutex m_handleLock;
    // The process's threads before the running scan began, under the handle's lock: any other was started
    // for the scan.
    std::vector<pid_t> m_threadsBeforeScan;
    bool m_valid = false;
    bool m_closed = false;

    // What the device offers.
    IMAIC_Resolution m_scannerResolution;
    std::vector<unsigned> m_resolutions;
    std::string m_flatbedSource, m_feederSource;

    // The settings sent with every scan.
    std::optional<double> m_resolution;
    bool m_feeder = false;

    IMAIC_QueuedCapture m_queued;
    std::thread m_worker;
    std::mutex m_workLock;
    std::condition_variable m_workChanged;
    bool m_scanQueued = false;
    bool m_scanning = false;
    bool m_stopWorker = false;
    std::atomic<bool> m_scanEnded{true};
    std::atomic<bool> m_abort{false};
    unsigned m_pages = 0;
};
