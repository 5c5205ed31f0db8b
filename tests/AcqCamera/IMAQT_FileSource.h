#pragma once
// The camera plug-in's frame source for tests: cameras are raw YUYV files in a folder, named
// "<bus>@<node>.<width>x<height>.yuyv", replayed in a loop at 30000/1001 frames a second after a short start.
// Files of one bus are one camera on several nodes; adding or removing files plugs and unplugs cameras.
#include "IMAQT_FrameSource.h"

class IMAQT_FileSource : public IMAQT_FrameSource
{
public:
    // The delay before a stream's first frame.
    static constexpr int kFirstFrameDelayMs = 300;

    explicit IMAQT_FileSource(std::string folder) : m_folder(std::move(folder)) {}
    std::vector<IMAQT_CaptureDevice> devices() override;
    std::string deviceFolder() const override { return m_folder; }
    std::unique_ptr<IMAQT_FrameStream> open(IMAQT_CaptureDevice const& device, std::string& error) override;

private:
    std::string m_folder;
};
