#pragma once
// The seam under the camera plug-in: where capture devices and their frames come from. The plug-in's
// sessions, queues and rates sit over it; Video4Linux2 stands behind it in the plug-in, and the tests build
// the plug-in a second time over frames replayed from files.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One frame as the device delivered it: a Video4Linux2 pixel format code and its bytes.
struct IMAQT_Frame
{
    uint32_t fourcc = 0;
    unsigned width = 0, height = 0, bytesPerLine = 0;
    std::vector<unsigned char> bytes;
    // How long the frame lasts, in seconds: numerator / denominator (0 / 0 when the device does not say).
    unsigned durationNumerator = 0, durationDenominator = 0;
};
using IMAQT_FramePtr = std::shared_ptr<IMAQT_Frame const>;

// A device as the plug-in announces it: one per bus, whatever number of nodes it has.
struct IMAQT_CaptureDevice
{
    std::string uniqueID;
    std::string name;
    std::vector<std::string> nodes;
};

// A device opened for streaming. Frames arrive on the stream's own thread.
class IMAQT_FrameStream
{
public:
    virtual ~IMAQT_FrameStream() = default;
    virtual bool start(std::function<void(IMAQT_FramePtr)> deliver, std::string& error) = 0;
    virtual void stop() = 0;
    // The device's own settings (brightness, exposure...), shown in a dialog.
    virtual bool hasControls() const { return false; }
    virtual void showControls(void* /*window*/) {}
};

class IMAQT_FrameSource
{
public:
    virtual ~IMAQT_FrameSource() = default;
    virtual std::vector<IMAQT_CaptureDevice> devices() = 0;
    // The folder whose changes mean a device may have come or gone.
    virtual std::string deviceFolder() const = 0;
    virtual std::unique_ptr<IMAQT_FrameStream> open(IMAQT_CaptureDevice const& device,
                                                    std::string& error) = 0;
};

// The source the plug-in is built with.
std::unique_ptr<IMAQT_FrameSource> IMAQT_MakeFrameSource();
