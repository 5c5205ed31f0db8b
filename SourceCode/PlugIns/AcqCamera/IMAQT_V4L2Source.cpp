#include "IMAQT_V4L2Source.h"

#include "IMAQT_ImageConverter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSlider>

#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <thread>

namespace
{
int xioctl(int fd, unsigned long request, void* argument)
{
    int result;
    do
        result = v4l2_ioctl(fd, request, argument);
    while (result == -1 && errno == EINTR);
    return result;
}

std::string textOf(unsigned char const* bytes, size_t size)
{
    return std::string(reinterpret_cast<char const*>(bytes),
                       strnlen(reinterpret_cast<char const*>(bytes), size));
}

class IMAQT_V4L2Stream : public IMAQT_FrameStream
{
public:
    explicit IMAQT_V4L2Stream(std::string node) : m_node(std::move(node)) {}
    ~IMAQT_V4L2Stream() override { stop(); }

    bool start(std::function<void(IMAQT_FramePtr)> deliver, std::string& error) override
    {
        m_fd = v4l2_open(m_node.c_str(), O_RDWR | O_NONBLOCK);
        if (m_fd < 0)
            return fail(error, "Cannot open the camera.");
        std::vector<uint32_t> offered;
        v4l2_fmtdesc description{};
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        while (xioctl(m_fd, VIDIOC_ENUM_FMT, &description) == 0 && description.index < 256)
        {
            if (!(description.flags & V4L2_FMT_FLAG_EMULATED))
                offered.push_back(description.pixelformat);
            ++description.index;
        }
        uint32_t const chosen = IMAQT_V4L2Source::chooseFormat(offered);
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (chosen == 0 || xioctl(m_fd, VIDIOC_G_FMT, &format) != 0)
            return fail(error, "The camera offers no picture format this program reads.");
        format.fmt.pix.pixelformat = chosen;
        format.fmt.pix.field = V4L2_FIELD_ANY;
        if (xioctl(m_fd, VIDIOC_S_FMT, &format) != 0 || format.fmt.pix.pixelformat != chosen)
            return fail(error, "The camera refused its picture format.");
        m_format = format.fmt.pix;
        v4l2_streamparm parameters{};
        parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(m_fd, VIDIOC_G_PARM, &parameters) == 0)
            m_duration = parameters.parm.capture.timeperframe;
        v4l2_requestbuffers request{};
        request.count = 4;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (xioctl(m_fd, VIDIOC_REQBUFS, &request) != 0 || request.count == 0)
            return fail(error, "The camera cannot stream.");
        for (unsigned index = 0; index < request.count; ++index)
        {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = index;
            if (xioctl(m_fd, VIDIOC_QUERYBUF, &buffer) != 0)
                return fail(error, "The camera cannot stream.");
            void* memory =
                v4l2_mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, buffer.m.offset);
            if (memory == MAP_FAILED)
                return fail(error, "The camera cannot stream.");
            m_buffers.push_back({memory, buffer.length});
            if (xioctl(m_fd, VIDIOC_QBUF, &buffer) != 0)
                return fail(error, "The camera cannot stream.");
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(m_fd, VIDIOC_STREAMON, &type) != 0)
            return fail(error, "The camera cannot stream.");
        m_streaming = true;
        m_stop = false;
        m_thread = std::thread([this, deliver = std::move(deliver)] { stream(deliver); });
        return true;
    }

    void stop() override
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd < 0)
            return;
        if (m_streaming)
        {
            v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            xioctl(m_fd, VIDIOC_STREAMOFF, &type);
            m_streaming = false;
        }
        for (auto const& [memory, length] : m_buffers)
            v4l2_munmap(memory, length);
        m_buffers.clear();
        v4l2_close(m_fd);
        m_fd = -1;
    }

    bool hasControls() const override { return !controls().empty(); }

    void showControls(void*) override
    {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Camera Settings"));
        auto* form = new QFormLayout(&dialog);
        for (v4l2_queryctrl const& control : controls())
        {
            v4l2_control value{};
            value.id = control.id;
            xioctl(m_fd, VIDIOC_G_CTRL, &value);
            QString const label = QString::fromStdString(textOf(control.name, sizeof control.name));
            int const fd = m_fd;
            auto set = [fd, id = control.id](int to)
            {
                v4l2_control change{};
                change.id = id;
                change.value = to;
                xioctl(fd, VIDIOC_S_CTRL, &change);
            };
            if (control.type == V4L2_CTRL_TYPE_BOOLEAN)
            {
                auto* box = new QCheckBox(&dialog);
                box->setChecked(value.value != 0);
                QObject::connect(box, &QCheckBox::toggled, [set](bool on) { set(on ? 1 : 0); });
                form->addRow(label, box);
            }
            else if (control.type == V4L2_CTRL_TYPE_MENU)
            {
                auto* box = new QComboBox(&dialog);
                for (int index = control.minimum; index <= control.maximum; ++index)
                {
                    v4l2_querymenu item{};
                    item.id = control.id;
                    item.index = static_cast<unsigned>(index);
                    if (xioctl(m_fd, VIDIOC_QUERYMENU, &item) == 0)
                        box->addItem(QString::fromStdString(textOf(item.name, sizeof item.name)), index);
                }
                box->setCurrentIndex(box->findData(value.value));
                QObject::connect(box, &QComboBox::activated,
                                 [box, set](int index) { set(box->itemData(index).toInt()); });
                form->addRow(label, box);
            }
            else
            {
                auto* slider = new QSlider(Qt::Horizontal, &dialog);
                slider->setRange(control.minimum, control.maximum);
                slider->setSingleStep(std::max(1, control.step));
                slider->setValue(value.value);
                QObject::connect(slider, &QSlider::valueChanged, set);
                form->addRow(label, slider);
            }
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        form->addRow(buttons);
        dialog.exec();
    }

private:
    bool fail(std::string& error, char const* why)
    {
        error = why;
        stop();
        return false;
    }

    // The integer, boolean and menu controls the device has and allows.
    std::vector<v4l2_queryctrl> controls() const
    {
        std::vector<v4l2_queryctrl> found;
        if (m_fd < 0)
            return found;
        v4l2_queryctrl control{};
        control.id = V4L2_CTRL_FLAG_NEXT_CTRL;
        while (xioctl(m_fd, VIDIOC_QUERYCTRL, &control) == 0 && found.size() < 256)
        {
            bool const usable =
                !(control.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)) &&
                (control.type == V4L2_CTRL_TYPE_INTEGER || control.type == V4L2_CTRL_TYPE_BOOLEAN ||
                 control.type == V4L2_CTRL_TYPE_MENU);
            if (usable)
                found.push_back(control);
            control.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
        }
        return found;
    }

    void stream(std::function<void(IMAQT_FramePtr)> const& deliver)
    {
        while (!m_stop)
        {
            pollfd wait{m_fd, POLLIN, 0};
            if (poll(&wait, 1, 100) <= 0)
                continue;
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (xioctl(m_fd, VIDIOC_DQBUF, &buffer) != 0)
                continue;
            if (buffer.index < m_buffers.size())
            {
                auto frame = std::make_shared<IMAQT_Frame>();
                frame->fourcc = m_format.pixelformat;
                frame->width = m_format.width;
                frame->height = m_format.height;
                frame->bytesPerLine = m_format.bytesperline;
                size_t const used = std::min<size_t>(buffer.bytesused, m_buffers[buffer.index].second);
                auto const* bytes = static_cast<unsigned char const*>(m_buffers[buffer.index].first);
                frame->bytes.assign(bytes, bytes + used);
                frame->durationNumerator = m_duration.numerator;
                frame->durationDenominator = m_duration.denominator;
                deliver(std::move(frame));
            }
            xioctl(m_fd, VIDIOC_QBUF, &buffer);
        }
    }

    std::string m_node;
    int m_fd = -1;
    bool m_streaming = false;
    v4l2_pix_format m_format{};
    v4l2_fract m_duration{};
    std::vector<std::pair<void*, size_t>> m_buffers;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
} // namespace

std::vector<IMAQT_V4L2Node> IMAQT_V4L2Source::captureNodes() const
{
    std::vector<IMAQT_V4L2Node> nodes;
    std::error_code failure;
    for (auto const& entry : std::filesystem::directory_iterator(m_folder, failure))
    {
        std::string const name = entry.path().filename().string();
        if (name.rfind("video", 0) != 0)
            continue;
        int const fd = v4l2_open(entry.path().c_str(), O_RDWR | O_NONBLOCK);
        if (fd < 0)
            continue;
        v4l2_capability capability{};
        if (xioctl(fd, VIDIOC_QUERYCAP, &capability) == 0)
        {
            uint32_t const caps = capability.capabilities & V4L2_CAP_DEVICE_CAPS ? capability.device_caps
                                                                                 : capability.capabilities;
            if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING))
                nodes.push_back({entry.path().string(), textOf(capability.card, sizeof capability.card),
                                 textOf(capability.bus_info, sizeof capability.bus_info)});
        }
        v4l2_close(fd);
    }
    return nodes;
}

std::vector<IMAQT_CaptureDevice> IMAQT_V4L2Source::groupNodes(std::vector<IMAQT_V4L2Node> nodes)
{
    std::sort(nodes.begin(), nodes.end(),
              [](IMAQT_V4L2Node const& a, IMAQT_V4L2Node const& b) { return a.path < b.path; });
    std::vector<IMAQT_CaptureDevice> devices;
    for (IMAQT_V4L2Node const& node : nodes)
    {
        std::string const id = node.bus + " " + node.card;
        auto same = std::find_if(devices.begin(), devices.end(),
                                 [&](IMAQT_CaptureDevice const& device) { return device.uniqueID == id; });
        if (same != devices.end())
            same->nodes.push_back(node.path);
        else
            devices.push_back({id, node.card, {node.path}});
    }
    return devices;
}

uint32_t IMAQT_V4L2Source::chooseFormat(std::vector<uint32_t> const& offered)
{
    for (uint32_t wanted :
         {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_JPEG, V4L2_PIX_FMT_UYVY, V4L2_PIX_FMT_NV12,
          V4L2_PIX_FMT_YUV420, V4L2_PIX_FMT_RGB24, V4L2_PIX_FMT_BGR24, V4L2_PIX_FMT_GREY})
        if (std::find(offered.begin(), offered.end(), wanted) != offered.end())
            return wanted;
    return 0;
}

std::vector<IMAQT_CaptureDevice> IMAQT_V4L2Source::devices()
{
    return groupNodes(captureNodes());
}

std::unique_ptr<IMAQT_FrameStream> IMAQT_V4L2Source::open(IMAQT_CaptureDevice const& device,
                                                          std::string& error)
{
    if (device.nodes.empty())
    {
        error = "The camera has no capture node.";
        return nullptr;
    }
    return std::make_unique<IMAQT_V4L2Stream>(device.nodes.front());
}
