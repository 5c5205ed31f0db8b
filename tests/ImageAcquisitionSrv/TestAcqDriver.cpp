// A driver plug-in for the tests, built from the plug-in boundary's headers alone and loaded through the real
// loader. It serves one device (a motion camera when its file is the camera plug-in, a scanner otherwise),
// announces devices and frames from its own threads, and is steered through the property protocol:
// - driver: "add_device" ("type:name:id"), "disconnect_device" (id), "report_error" (text);
// - device: "open_fails" (1: no session);
// - session: "async_capture", "async_preview" (1: deliver later from a thread), "feeder_sequence" (the
//   "feeder_call_for_more" of each sheet), "null_frames" (indices of captures that deliver no image),
//   "frame_colour" (0xAARRGGBB, 0: a gradient), "frame_size" ((w, h) pair), "send_burst" (that many preview
//   frames at once from a thread), "send_status" (a capture status from a thread), "blank_preview" (1, the
//   scanner's default: previews without an image), and the session
//   properties the host reads. "last_frequence" answers the rate of the last startPreviewing.
#include "IMA_DriverInterfaces.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

unsigned long long const kFormats[] = {IMA_PixelFormatDriverObject, IMA_PixelFormatRGB32,
                                       IMA_PixelFormatARGB32,       IMA_PixelFormatXRGB8888,
                                       IMA_PixelFormatARGB8888,     IMA_PixelFormatNone};

// A value as the driver keeps it: integers, doubles, texts, and lists of integers or texts.
struct Value
{
    enum Kind
    {
        Int,
        Double,
        Text,
        IntList,
        TextList,
        Pair
    } kind = Int;
    long long integer = 0;
    double number = 0;
    std::string text;
    std::vector<long long> integers;
    std::vector<std::string> texts;
    unsigned long long first = 0, second = 0;
};

using Properties = std::map<std::string, Value>;

void writeValue(IMA_Parameters* answer, char const* name, Value const& value)
{
    switch (value.kind)
    {
    case Value::Int:
        answer->setInteger(name, value.integer);
        break;
    case Value::Double:
        answer->setDouble(name, value.number);
        break;
    case Value::Text:
        answer->setString(name, value.text.c_str());
        break;
    case Value::IntList:
        for (size_t i = 0; i < value.integers.size(); ++i)
            answer->setDouble(name, double(value.integers[i]), unsigned(i));
        break;
    case Value::TextList:
        for (size_t i = 0; i < value.texts.size(); ++i)
            answer->setString(name, value.texts[i].c_str(), unsigned(i));
        break;
    case Value::Pair:
        answer->setUIntegerPair(name, {value.first, value.second});
        break;
    }
}

// Reads what the host wrote under a name, by the kind the bag reports.
Value readValue(IMA_Parameters const* request, char const* name)
{
    Value value;
    unsigned const count = request->getVectorSize(name);
    int const type = request->parameterType(name, 0);
    IMAPair<unsigned long long, unsigned long long> const pair = request->getUIntegerPair(name, 0);
    if (pair.first || pair.second)
    {
        value.kind = Value::Pair;
        value.first = pair.first;
        value.second = pair.second;
    }
    else if (type == 4 && count <= 1)
    {
        value.kind = Value::Double;
        value.number = request->getDouble(name, 0);
    }
    else if ((type == 2 || type == 3) && count <= 1)
        value.integer = request->getInteger(name, 0);
    else if (type == 2 || type == 3 || type == 4)
    {
        value.kind = Value::IntList;
        for (unsigned i = 0; i < count; ++i)
            value.integers.push_back(request->getInteger(name, i));
    }
    else if (count > 1 || type == 1)
    {
        value.kind = Value::TextList;
        for (unsigned i = 0; i < count; ++i)
            if (char const* text = request->getString(name, i))
                value.texts.emplace_back(text);
    }
    else
    {
        value.kind = Value::Text;
        char const* text = request->getString(name, 0);
        value.text = text ? text : "";
    }
    return value;
}

class PropertyObject
{
public:
    bool list(IMA_Parameters* list) const
    {
        unsigned i = 0;
        for (auto const& entry : m_properties)
            list->setString("properties", entry.first.c_str(), i++);
        return true;
    }
    bool query(IMA_Parameters const* request, IMA_Parameters* answer) const
    {
        if (!request || !answer)
            return false;
        unsigned const count = request->getVectorSize("properties");
        for (unsigned i = 0; i < count; ++i)
        {
            char const* name = request->getString("properties", i);
            if (!name)
                continue;
            std::string const key = name;
            auto found = m_properties.find(key);
            if (found != m_properties.end())
                writeValue(answer, key.c_str(), found->second);
        }
        return true;
    }
    // The names the request lists, each with its value.
    std::vector<std::pair<std::string, Value>> changes(IMA_Parameters const* request) const
    {
        std::vector<std::pair<std::string, Value>> result;
        if (!request)
            return result;
        unsigned const count = request->getVectorSize("properties");
        for (unsigned i = 0; i < count; ++i)
            if (char const* name = request->getString("properties", i))
            {
                std::string const key = name;
                result.emplace_back(key, readValue(request, key.c_str()));
            }
        return result;
    }
    void set(std::string const& name, Value const& value) { m_properties[name] = value; }
    void setInt(std::string const& name, long long v)
    {
        Value value;
        value.integer = v;
        m_properties[name] = value;
    }
    void setText(std::string const& name, std::string const& text)
    {
        Value value;
        value.kind = Value::Text;
        value.text = text;
        m_properties[name] = value;
    }
    long long integer(std::string const& name) const
    {
        auto found = m_properties.find(name);
        return found == m_properties.end() ? 0 : found->second.integer;
    }
    Value const* find(std::string const& name) const
    {
        auto found = m_properties.find(name);
        return found == m_properties.end() ? nullptr : &found->second;
    }

private:
    Properties m_properties;
};

class TestDriver;

// Threads a session or driver started; joined before their owner goes.
class Threads
{
public:
    ~Threads() { join(); }
    template <class F> void run(F&& f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_threads.emplace_back(std::forward<F>(f));
    }
    void join()
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            threads.swap(m_threads);
        }
        for (std::thread& thread : threads)
            thread.join();
    }

private:
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

void fill(IMA_PixelData* pixels, unsigned long long width, unsigned long long height, unsigned colour)
{
    pixels->lock();
    pixels->setSize(width, height);
    for (unsigned long long y = 0; y < pixels->height(); ++y)
    {
        auto* row = reinterpret_cast<unsigned*>(pixels->pixels(y));
        if (!row)
            continue;
        for (unsigned long long x = 0; x < pixels->width(); ++x)
            row[x] = colour ? colour
                            : 0xFF000000u | unsigned(x * 255 / std::max(1ull, width - 1)) << 16 |
                                  unsigned(y * 255 / std::max(1ull, height - 1)) << 8 | 0x80u;
    }
    pixels->unlock();
}

class TestSession : public IMA_SessionInterface
{
public:
    TestSession(IMA_DeviceSocket* socket, bool camera) : m_socket(socket)
    {
        m_props.setInt("frame_colour", 0);
        Value size;
        size.kind = Value::Pair;
        size.first = 64;
        size.second = 48;
        m_props.set("frame_size", size);
        m_props.set("size_px", size);
        Value sizes;
        sizes.kind = Value::Pair;
        sizes.first = 64;
        sizes.second = 48;
        m_props.set("sizes_px", sizes);
        Value resolutions;
        resolutions.kind = Value::IntList;
        resolutions.integers = {75, 150, 300};
        m_props.set("resolutions", resolutions);
        Value resolution;
        resolution.kind = Value::Double;
        resolution.number = 150;
        m_props.set("resolution", resolution);
        m_props.setText("resolution_scale", "DPI");
        Value sources;
        sources.kind = Value::TextList;
        sources.texts = {"Flatbed", "Feeder"};
        m_props.set("sources", sources);
        m_props.setText("source", "Flatbed");
        m_props.setInt("has_properties_dialog", camera ? 0 : 1);
        // A scanner has nothing to show before its first scan.
        m_props.setInt("blank_preview", camera ? 0 : 1);
        m_props.setInt("capture_trigger_ui", 0);
    }
    ~TestSession() override
    {
        stopThreads();
        m_previewSink = nullptr;
    }

    bool queryPropertyList(IMA_Parameters* list) const override { return m_props.list(list); }
    bool queryProperties(IMA_Parameters const* request, IMA_Parameters* answer) const override
    {
        return m_props.query(request, answer);
    }
    void changeProperties(IMA_Parameters const* request, IMA_Parameters* answer) override
    {
        for (auto const& change : m_props.changes(request))
        {
            if (change.first == "send_burst")
                sendBurst(int(change.second.integer));
            else if (change.first == "send_status")
                sendStatus();
            else if (change.first == "refuse")
            {
                if (answer)
                    answer->setInteger(change.second.text.c_str(), -1);
            }
            else if (m_props.integer("refuse_all") && answer)
                answer->setInteger(change.first.c_str(), -1);
            else
                m_props.set(change.first, change.second);
        }
    }
    unsigned long long const* supportedPixelFormats() const override { return kFormats; }

    void preview(IMA_Parameters const* request, IMA_Parameters* answer, IMA_PixelData* pixels) override
    {
        bool const async = request && request->getInteger("async") == 1 && m_props.integer("async_preview");
        if (!async)
        {
            if (!m_props.integer("blank_preview"))
                fillFrame(pixels);
            return;
        }
        answer->setInteger("async", 1);
        deliverLater(pixels, 1, false);
    }
    void capture(IMA_Parameters const* request, IMA_Parameters* answer, IMA_PixelData* pixels) override
    {
        int const index = m_captures++;
        bool const null = isNullFrame(index);
        if (request && request->getInteger("async") == 1 && m_props.integer("async_capture"))
        {
            answer->setInteger("async", 1);
            deliverLater(null ? nullptr : pixels, 0, m_props.integer("feeder_will_send_more") != 0);
            return;
        }
        if (!null)
            fillFrame(pixels);
        if (Value const* sequence = m_props.find("feeder_sequence"))
        {
            size_t const sheet = size_t(m_sheet++);
            long long const more = sheet < sequence->integers.size() ? sequence->integers[sheet] : 0;
            answer->setInteger("feeder_call_for_more", more);
        }
        else
            answer->setInteger("feeder_call_for_more", 0);
    }
    bool cancelCapture(IMA_Parameters const*, IMA_Parameters*) override
    {
        ++m_cancels;
        return true;
    }
    void startPreviewing(IMA_Parameters const* request, IMA_Parameters*, IMA_PixelData* pixels) override
    {
        Value rate;
        rate.kind = Value::Double;
        rate.number = request ? request->getDouble("frequence") : 0;
        m_props.set("last_frequence", rate);
        // The old preview thread reads the sink: it stops before the sink changes.
        stopThreads();
        m_previewSink = pixels;
        if (rate.number <= 0 || m_props.integer("no_preview_thread"))
            return;
        m_previewing = true;
        auto const period = std::chrono::microseconds(static_cast<long long>(1e6 / rate.number));
        unsigned const colour = unsigned(m_props.integer("frame_colour"));
        Value const size = *m_props.find("frame_size");
        m_previewThread = std::thread(
            [this, period, colour, size]
            {
                while (m_previewing)
                {
                    sendFrame(m_previewSink.get(), 1, false, colour, size);
                    std::this_thread::sleep_for(period);
                }
            });
    }
    void stopPreviewing(IMA_Parameters const*, IMA_Parameters*) override
    {
        stopThreads();
        Value stopped;
        stopped.integer = 1;
        m_props.set("preview_stopped", stopped);
    }
    void close(IMA_Parameters*) override
    {
        stopThreads();
        m_props.setInt("closed", 1);
    }
    void showProperties(void*) override
    {
        m_props.setInt("properties_shown", m_props.integer("properties_shown") + 1);
    }
    eMediaStatus mediaStarded() override { return eMediaStatus(m_props.integer("media_status")); }
    void setMediaStarted(eMediaStatus status) override { m_props.setInt("media_status_set", status); }

private:
    bool isNullFrame(int index) const
    {
        Value const* nulls = m_props.find("null_frames");
        if (!nulls)
            return false;
        if (nulls->kind == Value::Int)
            return nulls->integer == index;
        return std::find(nulls->integers.begin(), nulls->integers.end(), index) != nulls->integers.end();
    }
    void fillFrame(IMA_PixelData* pixels) const
    {
        Value const* size = m_props.find("frame_size");
        fill(pixels, size->first, size->second, unsigned(m_props.integer("frame_colour")));
    }
    void sendFrame(IMA_PixelData* pixels, int type, bool more, unsigned colour, Value const& size)
    {
        if (pixels)
            fill(pixels, size.first, size.second, colour);
        IMA_Parameters* result = m_socket->createParameters();
        result->setInteger("type", type);
        if (more)
            result->setInteger("feeder_will_send_more", 1);
        m_socket->sessionCapture(this, result, pixels, false);
        // The host keeps what it needs: the bag goes at once.
        delete result;
    }
    void deliverLater(IMA_PixelData* pixels, int type, bool more)
    {
        IMA_PixelDataPtr held(pixels);
        unsigned const colour = unsigned(m_props.integer("frame_colour"));
        Value const size = *m_props.find("frame_size");
        int const delay = int(m_props.integer("async_delay_ms"));
        m_threads.run(
            [this, held, type, more, colour, size, delay]() mutable
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                sendFrame(held.get(), type, more, colour, size);
                held = nullptr;
            });
        m_threads.join();
    }
    void sendBurst(int frames)
    {
        IMA_PixelDataPtr held(m_previewSink);
        unsigned const colour = unsigned(m_props.integer("frame_colour"));
        Value const size = *m_props.find("frame_size");
        m_threads.run(
            [this, held, frames, colour, size]
            {
                for (int i = 0; i < frames; ++i)
                    sendFrame(held.get(), 1, false, colour, size);
            });
        m_threads.join();
    }
    void sendStatus()
    {
        m_threads.run(
            [this]
            {
                IMA_Parameters* status = m_socket->createParameters();
                status->setDouble("completion", 0.5);
                status->setInteger("type", 0);
                m_socket->sessionCaptureStatus(this, status);
                delete status;
            });
        m_threads.join();
    }
    void stopThreads()
    {
        m_previewing = false;
        if (m_previewThread.joinable())
            m_previewThread.join();
        m_threads.join();
    }

    IMA_DeviceSocket* m_socket;
    PropertyObject m_props;
    IMA_PixelDataPtr m_previewSink;
    std::atomic<bool> m_previewing{false};
    std::thread m_previewThread;
    Threads m_threads;
    int m_captures = 0;
    int m_sheet = 0;
    int m_cancels = 0;
};

class TestDevice : public IMA_DeviceInterface
{
public:
    TestDevice(IMA_DeviceSocket* socket, std::string const& type, std::string const& name,
               std::string const& id)
        : m_socket(socket)
    {
        m_props.setText("deviceType", type);
        m_props.setText("deviceName", name);
        m_props.setText("deviceID", id);
        m_props.setText("protocolName", "Test");
    }
    bool queryPropertyList(IMA_Parameters* list) const override { return m_props.list(list); }
    bool queryProperties(IMA_Parameters const* request, IMA_Parameters* answer) const override
    {
        return m_props.query(request, answer);
    }
    void changeProperties(IMA_Parameters const* request, IMA_Parameters*) override
    {
        for (auto const& change : m_props.changes(request))
            m_props.set(change.first, change.second);
    }
    IMA_SessionInterface* openSession(IMA_Parameters const*, IMA_Parameters* answer) override
    {
        if (m_props.integer("open_fails"))
        {
            if (answer)
                answer->setString("errorInfo", "busy");
            return nullptr;
        }
        Value const* type = m_props.find("deviceType");
        return new TestSession(m_socket, type && type->text == "motionCamera");
    }

private:
    IMA_DeviceSocket* m_socket;
    PropertyObject m_props;
};

class TestDriver : public IMA_DeviceDriverInterface
{
public:
    explicit TestDriver(bool camera) : m_camera(camera)
    {
        m_props.setText("driverName", camera ? "Test Camera Driver" : "Test Scanner Driver");
    }
    ~TestDriver() override { m_threads.join(); }

    bool queryPropertyList(IMA_Parameters* list) const override { return m_props.list(list); }
    bool queryProperties(IMA_Parameters const* request, IMA_Parameters* answer) const override
    {
        return m_props.query(request, answer);
    }
    void changeProperties(IMA_Parameters const* request, IMA_Parameters*) override
    {
        for (auto const& change : m_props.changes(request))
        {
            if (change.first == "add_device")
            {
                std::string const spec = change.second.text;
                size_t const a = spec.find(':'), b = spec.find(':', a + 1);
                announce(spec.substr(0, a), spec.substr(a + 1, b - a - 1), spec.substr(b + 1));
            }
            else if (change.first == "disconnect_device")
                disconnect(change.second.text);
            else if (change.first == "report_error")
            {
                std::string const text = change.second.text;
                m_threads.run([this, text]
                              { m_socket->reportError(this, text.c_str(), text.c_str(), false); });
                m_threads.join();
            }
        }
    }
    void init(IMA_DeviceSocket* socket) override { m_socket = socket; }
    void start() override
    {
        if (m_camera)
            announce("motionCamera", "Test Camera", "test-camera");
        else
            announce("scanner", "Test Scanner", "test-scanner");
    }
    void pool() override {}
    int loopType() const override { return 1; }
    int threadType() const override { return 1; }
    int poolType() const override { return 0; }
    IMA_DeviceInterface* findDevice(char const*) const override { return nullptr; }

private:
    // From the driver's own thread, as a device watcher would.
    void announce(std::string const& type, std::string const& name, std::string const& id)
    {
        auto* device = new TestDevice(m_socket, type, name, id);
        m_devices[id] = device;
        m_threads.run([this, device] { m_socket->deviceAdded(this, device); });
        m_threads.join();
    }
    void disconnect(std::string const& id)
    {
        auto found = m_devices.find(id);
        if (found == m_devices.end())
            return;
        IMA_DeviceInterface* device = found->second;
        m_devices.erase(found);
        m_threads.run([this, device] { m_socket->deviceDisconnected(this, device); });
        m_threads.join();
    }

    bool m_camera;
    IMA_DeviceSocket* m_socket = nullptr;
    PropertyObject m_props;
    std::map<std::string, IMA_DeviceInterface*> m_devices;
    Threads m_threads;
};

bool loadedAsCamera()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&loadedAsCamera), &info) || !info.dli_fname)
        return true;
    return std::strstr(info.dli_fname, "Scanner") == nullptr;
}

} // namespace

extern "C" __attribute__((visibility("default"))) IMA_DeviceDriverInterface* ImageAcquisitionDriverCreate()
{
    return new TestDriver(loadedAsCamera());
}
