#pragma once
// Cameras on Video4Linux2 through libv4l2: capture nodes grouped by bus (a device with several nodes is one
// camera), a pixel format chosen from those the node offers, and mmap buffers streamed on a thread of the
// stream.
#include "IMAQT_FrameSource.h"

#include <cstdint>

// What a capture node said about itself.
struct IMAQT_V4L2Node
{
    std::string path;
    std::string card;
    std::string bus;
};

class IMAQT_V4L2Source : public IMAQT_FrameSource
{
public:
    explicit IMAQT_V4L2Source(std::string folder = "/dev") : m_folder(std::move(folder)) {}

    std::vector<IMAQT_CaptureDevice> devices() override;
    std::string deviceFolder() const override { return m_folder; }
    std::unique_ptr<IMAQT_FrameStream> open(IMAQT_CaptureDevice const& device, std::string& error) override;

    // The capture nodes of the folder that stream video.
    std::vector<IMAQT_V4L2Node> captureNodes() const;
    // One device per bus, its nodes in order; the bus and card names make its id.
    static std::vector<IMAQT_CaptureDevice> groupNodes(std::vector<IMAQT_V4L2Node> nodes);
    // The format streamed from those a node offers: the ones converted best first; 0 when none is known.
    static uint32_t chooseFormat(std::vector<uint32_t> const& offered);

private:
    std::string m_folder;
};
