#include "IMAQT_FileSource.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
struct FileNode
{
    std::string path, bus;
    unsigned width = 0, height = 0;
};

bool parse(std::filesystem::path const& path, FileNode& node)
{
    std::string const name = path.filename().string();
    size_t const at = name.find('@');
    if (at == std::string::npos || path.extension() != ".yuyv")
        return false;
    std::string const stem = path.stem().string();
    size_t const dot = stem.rfind('.');
    if (dot == std::string::npos ||
        std::sscanf(stem.c_str() + dot + 1, "%ux%u", &node.width, &node.height) != 2)
        return false;
    node.path = path.string();
    node.bus = name.substr(0, at);
    return node.width > 0 && node.height > 0;
}

class FileStream : public IMAQT_FrameStream
{
public:
    explicit FileStream(FileNode node) : m_node(std::move(node)) {}
    ~FileStream() override { stop(); }

    bool start(std::function<void(IMAQT_FramePtr)> deliver, std::string& error) override
    {
        std::ifstream file(m_node.path, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        size_t const frameBytes = static_cast<size_t>(m_node.width) * m_node.height * 2;
        if (bytes.size() < frameBytes)
        {
            error = "The camera file holds no frame.";
            return false;
        }
        for (size_t offset = 0; offset + frameBytes <= bytes.size(); offset += frameBytes)
        {
            auto frame = std::make_shared<IMAQT_Frame>();
            frame->fourcc = V4L2_PIX_FMT_YUYV;
            frame->width = m_node.width;
            frame->height = m_node.height;
            frame->bytesPerLine = m_node.width * 2;
            frame->bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                bytes.begin() + static_cast<std::ptrdiff_t>(offset + frameBytes));
            frame->durationNumerator = 1001;
            frame->durationDenominator = 30000;
            m_frames.push_back(std::move(frame));
        }
        m_thread = std::thread(
            [this, deliver = std::move(deliver)]
            {
                using namespace std::chrono;
                auto next = steady_clock::now() + milliseconds(IMAQT_FileSource::kFirstFrameDelayMs);
                for (size_t index = 0; !m_stop; index = (index + 1) % m_frames.size())
                {
                    while (!m_stop && steady_clock::now() < next)
                        std::this_thread::sleep_for(
                            std::min<steady_clock::duration>(milliseconds(5), next - steady_clock::now()));
                    if (m_stop)
                        break;
                    deliver(m_frames[index]);
                    next += nanoseconds(1001000000000LL / 30000);
                }
            });
        return true;
    }

    void stop() override
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    FileNode m_node;
    std::vector<IMAQT_FramePtr> m_frames;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
} // namespace

std::vector<IMAQT_CaptureDevice> IMAQT_FileSource::devices()
{
    std::vector<FileNode> nodes;
    std::error_code failure;
    for (auto const& entry : std::filesystem::directory_iterator(m_folder, failure))
    {
        FileNode node;
        if (parse(entry.path(), node))
            nodes.push_back(node);
    }
    std::sort(nodes.begin(), nodes.end(),
              [](FileNode const& a, FileNode const& b) { return a.path < b.path; });
    std::vector<IMAQT_CaptureDevice> devices;
    for (FileNode const& node : nodes)
    {
        auto same =
            std::find_if(devices.begin(), devices.end(),
                         [&](IMAQT_CaptureDevice const& device) { return device.uniqueID == node.bus; });
        if (same != devices.end())
            same->nodes.push_back(node.path);
        else
            devices.push_back({node.bus, node.bus, {node.path}});
    }
    return devices;
}

std::unique_ptr<IMAQT_FrameStream> IMAQT_FileSource::open(IMAQT_CaptureDevice const& device,
                                                          std::string& error)
{
    FileNode node;
    if (device.nodes.empty() || !parse(device.nodes.front(), node))
    {
        error = "The camera file is gone.";
        return nullptr;
    }
    return std::make_unique<FileStream>(node);
}

// The plug-in built for the tests replays the files of the folder its environment names.
std::unique_ptr<IMAQT_FrameSource> IMAQT_MakeFrameSource()
{
    char const* folder = std::getenv("ZVS_CAMERA_FRAME_FOLDER");
    return std::make_unique<IMAQT_FileSource>(folder ? folder : "");
}
