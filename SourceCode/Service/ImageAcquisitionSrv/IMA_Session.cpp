#include "IMA_Session.h"

#include "IMA_Device.h"
#include "IMA_DriverInterfaces.h"
#include "IMA_Filters.h"
#include "IMA_ParametersImpl.h"
#include "IMA_PixelData_QImage.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace
{

// One fresh sink for an operation, with the operation's own reference.
class OperationSink
{
public:
    explicit OperationSink(IMA_SessionInterface const* session) : m_sink(new IMA_PixelData_QImage(session))
    {
        m_sink->incRef();
    }
    ~OperationSink() { m_sink->decRef(); }
    OperationSink(OperationSink const&) = delete;
    OperationSink& operator=(OperationSink const&) = delete;
    IMA_PixelData_QImage* get() const { return m_sink; }

private:
    IMA_PixelData_QImage* m_sink;
};

QSize sizeFrom(QVariant const& value)
{
    QVariantMap const map = value.toMap();
    return QSize(map.value(QStringLiteral("pair_first")).toInt(),
                 map.value(QStringLiteral("pair_second")).toInt());
}

} // namespace

IMA_SessionPendingCapture::IMA_SessionPendingCapture(IMA_Parameters const* result_, IMA_PixelData* pixels_)
    : result(result_ ? result_->clone(false) : new IMA_ParametersImpl), pixels(pixels_)
{
    if (pixels)
        pixels->incRef();
}

IMA_SessionPendingCapture::~IMA_SessionPendingCapture()
{
    delete result;
    if (pixels)
        pixels->decRef();
}

IMA_Session::IMA_Session(IMA_DeviceDriver* driver, IMA_Device* device, IMA_SessionInterface* session)
    : QObject(device), m_driver(driver), m_device(device), m_session(session)
{
}

IMA_Session::~IMA_Session()
{
    m_pending.clear();
    delete m_session;
}

QVariant IMA_Session::sessionProperty(QString const& name) const
{
    return IMA_QueryProperty(m_session, name);
}

bool IMA_Session::setSessionProperty(QString const& name, QVariant const& value)
{
    IMA_ParametersImpl request, answer;
    request.setValue(QStringLiteral("properties"), QVariant(QStringList{name}), 0);
    request.setValue(name, value, 0);
    m_session->changeProperties(&request, &answer);
    QVariant const verdict = answer.getValue(name);
    bool ok = false;
    long long const number = verdict.toLongLong(&ok);
    return !(verdict.isValid() && ok && number < 0);
}

QStringList IMA_Session::sessionPropertyList() const
{
    return IMA_QueryPropertyList(m_session);
}

int IMA_Session::maxWidthPixel() const
{
    return sessionProperty(QStringLiteral("max_width_px")).toInt();
}

int IMA_Session::maxHeightPixel() const
{
    return sessionProperty(QStringLiteral("max_height_px")).toInt();
}

int IMA_Session::maxDepth() const
{
    return sessionProperty(QStringLiteral("max_depth")).toInt();
}

double IMA_Session::maxFps() const
{
    return sessionProperty(QStringLiteral("max_fps")).toDouble();
}

double IMA_Session::resolution() const
{
    return sessionProperty(QStringLiteral("resolution")).toDouble();
}

void IMA_Session::setResolution(double resolution)
{
    setSessionProperty(QStringLiteral("resolution"), resolution);
}

std::vector<double> IMA_Session::resolutions() const
{
    QVariant const value = sessionProperty(QStringLiteral("resolutions"));
    std::vector<double> result;
    QVariantList const items =
        value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
    for (QVariant const& item : items)
    {
        bool ok = false;
        double const number = item.toDouble(&ok);
        if (item.isValid() && ok)
            result.push_back(number);
    }
    return result;
}

QString IMA_Session::resolutionScale() const
{
    return sessionProperty(QStringLiteral("resolution_scale")).toString();
}

double IMA_Session::defaultPreviewResolution() const
{
    return sessionProperty(QStringLiteral("default_preview_resolution")).toDouble();
}

double IMA_Session::defaultCaptureResolution() const
{
    return sessionProperty(QStringLiteral("default_capture_resolution")).toDouble();
}

QString IMA_Session::source() const
{
    return sessionProperty(QStringLiteral("source")).toString();
}

void IMA_Session::setSource(QString const& source)
{
    setSessionProperty(QStringLiteral("source"), source);
}

QStringList IMA_Session::sources() const
{
    QVariant const value = sessionProperty(QStringLiteral("sources"));
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::QVariantList)
    {
        QStringList texts;
        for (QVariant const& item : value.toList())
            texts.append(item.toString());
        return texts;
    }
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    return {value.toString()};
}

QList<QSize> IMA_Session::imageSizes() const
{
    QVariant const value = sessionProperty(QStringLiteral("sizes_px"));
    QList<QSize> sizes;
    QVariantList const items =
        value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
    for (QVariant const& item : items)
        if (item.typeId() == QMetaType::QVariantMap)
            sizes.append(sizeFrom(item));
    return sizes;
}

QSize IMA_Session::imageSize() const
{
    QVariant const value = sessionProperty(QStringLiteral("size_px"));
    return value.typeId() == QMetaType::QVariantMap ? sizeFrom(value) : QSize();
}

void IMA_Session::setImageSize(QSize const& size)
{
    QVariantMap map;
    map.insert(QStringLiteral("pair_first"), qulonglong(std::max(size.width(), 0)));
    map.insert(QStringLiteral("pair_second"), qulonglong(std::max(size.height(), 0)));
    setSessionProperty(QStringLiteral("size_px"), map);
}

bool IMA_Session::hasPropertiesDialog() const
{
    return sessionProperty(QStringLiteral("has_properties_dialog")).toBool();
}

bool IMA_Session::sourceIsFeeder() const
{
    return sessionProperty(QStringLiteral("source_is_feeder")).toBool();
}

bool IMA_Session::previewTriggerUI() const
{
    return sessionProperty(QStringLiteral("preview_trigger_ui")).toBool();
}

bool IMA_Session::captureTriggerUI() const
{
    return sessionProperty(QStringLiteral("capture_trigger_ui")).toBool();
}

void IMA_Session::startPreviewing(double framesPerSecond)
{
    IMA_ParametersImpl request, answer;
    request.setDouble("frequence", framesPerSecond);
    OperationSink sink(m_session);
    m_session->startPreviewing(&request, &answer, sink.get());
}

void IMA_Session::startPreviewing()
{
    startPreviewing(8.0);
}

void IMA_Session::stopPreviewing()
{
    m_session->stopPreviewing(nullptr, nullptr);
}

QImage IMA_Session::preview(bool emitSignals, bool async)
{
    IMA_ParametersImpl request, answer;
    request.setInteger("async", async ? 1 : 0);
    OperationSink sink(m_session);
    m_session->preview(&request, &answer, sink.get());
    if (answer.getInteger("async") != 0)
        return QImage();
    QImage const image = sink.get()->image().copy();
    if (emitSignals)
    {
        emit previewed(static_cast<IMA_PixelData*>(sink.get()));
        emit previewed(image);
    }
    return image;
}

QImage IMA_Session::preview(bool emitSignals)
{
    return preview(emitSignals, false);
}

QImage IMA_Session::preview()
{
    return preview(true, false);
}

QImage IMA_Session::noiseReducedCapture(IMA_Parameters const& request, IMA_Parameters& answer,
                                        bool& cancelled, bool& asynchronous)
{
    QImage first;
    std::vector<QImage> kept;
    for (int frame = 0; frame < kNoiseReductionFrames; ++frame)
    {
        OperationSink sink(m_session);
        m_session->capture(&request, &answer, sink.get());
        if (answer.getInteger("async") != 0)
        {
            asynchronous = true;
            return QImage();
        }
        if (m_captureCancelled)
        {
            cancelled = true;
            break;
        }
        QImage const copy = sink.get()->image().copy();
        if (first.isNull() && !copy.isNull())
            first = copy;
        if (copy.isNull())
            continue;
        QImage blurred;
        IMA_Filters::fastBlur(copy, blurred, kNoiseReductionBlur);
        kept.push_back(blurred.convertToFormat(QImage::Format_ARGB32));
    }
    // The mean of the frames that came: dividing by the frames asked for would darken the image for every
    // frame the device failed to deliver.
    if (first.isNull() || kept.empty())
        return QImage();
    QImage result = first.convertToFormat(QImage::Format_ARGB32);
    double const count = double(kept.size());
    for (int y = 0; y < result.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
        {
            double r = 0, g = 0, b = 0;
            for (QImage const& image : kept)
            {
                if (x >= image.width() || y >= image.height())
                    continue;
                QRgb const p = reinterpret_cast<QRgb const*>(image.constScanLine(y))[x];
                r += qRed(p);
                g += qGreen(p);
                b += qBlue(p);
            }
            line[x] = qRgba(int(r / count), int(g / count), int(b / count), qAlpha(line[x]));
        }
    }
    return result.convertToFormat(first.format());
}

QImage IMA_Session::capture(bool emitSignals, bool async, bool noiseReduction)
{
    QImage result;
    m_captureCancelled = false;
    emit captureBegin();
    int sheets = 0;
    for (;;)
    {
        if (m_captureCancelled)
        {
            emit captureCancelled();
            emit captureEnd();
            return result;
        }
        IMA_ParametersImpl request, answer;
        if (++sheets > 1)
            emit captureStatus(0.01);
        request.setInteger("async", async ? 1 : 0);
        OperationSink sink(m_session);
        bool asynchronous = false, cancelled = false;
        if (noiseReduction)
            result = noiseReducedCapture(request, answer, cancelled, asynchronous);
        else
        {
            m_session->capture(&request, &answer, sink.get());
            asynchronous = answer.getInteger("async") != 0;
        }
        // The image and the end come later through sessionCapture.
        if (asynchronous)
            return QImage();
        if (m_captureCancelled || cancelled)
        {
            emit captureCancelled();
            emit captureEnd();
            return result;
        }
        if (!noiseReduction)
            result = sink.get()->image().copy();
        if (result.isNull() && sheets > 1)
        {
            emit captureEnd();
            return result;
        }
        if (emitSignals)
        {
            emit captured(static_cast<IMA_PixelData*>(sink.get()));
            emit captured(result);
        }
        if (answer.getInteger("feeder_call_for_more") == 0)
        {
            emit captureEnd();
            return result;
        }
    }
}

QImage IMA_Session::capture(bool emitSignals, bool async)
{
    return capture(emitSignals, async, false);
}

QImage IMA_Session::capture(bool emitSignals)
{
    return capture(emitSignals, false, false);
}

QImage IMA_Session::capture()
{
    return capture(true, false, false);
}

bool IMA_Session::cancelCapture()
{
    m_captureCancelled = true;
    return m_session->cancelCapture(nullptr, nullptr);
}

void IMA_Session::close()
{
    IMA_ParametersImpl answer;
    m_session->close(&answer);
}

bool IMA_Session::showPropertiesDialog(QWindow* parent)
{
    if (!hasPropertiesDialog())
        return false;
    QWindow* window = parent ? parent : QGuiApplication::focusWindow();
    m_session->showProperties(window ? reinterpret_cast<void*>(window->winId()) : nullptr);
    return true;
}

bool IMA_Session::showPropertiesDialog()
{
    return showPropertiesDialog(nullptr);
}

void IMA_Session::sessionCapture(IMA_Parameters const* result, IMA_PixelData* pixels, bool fromQueue)
{
    if (result && result->getUInteger("type") != 0)
    {
        if (result->getUInteger("type") == 1 && pixels)
        {
            emit previewed(pixels);
            if (auto* sink = dynamic_cast<IMA_PixelData_QImage*>(pixels))
                emit previewed(sink->image().copy());
        }
        return;
    }
    if (m_delivering || (!fromQueue && !m_pending.empty()))
    {
        m_pending.push_back(std::make_unique<IMA_SessionPendingCapture>(result, pixels));
        return;
    }
    m_delivering = true;
    if (!m_captureCancelled && pixels)
    {
        emit captured(pixels);
        // The sink's image is shared rather than copied: a page is several megabytes, and a driver that
        // writes the sink again goes through pixels(), which detaches the sink's image first, so what was
        // emitted keeps its pixels.
        if (auto* sink = dynamic_cast<IMA_PixelData_QImage*>(pixels))
            emit captured(sink->image());
    }
    if (!result || result->getInteger("feeder_will_send_more") == 0)
    {
        if (m_captureCancelled)
            emit captureCancelled();
        emit captureEnd();
    }
    m_delivering = false;
    if (!fromQueue && !m_pending.empty())
        QTimer::singleShot(kDelayedDeliveryMs, this, &IMA_Session::sessionCaptureDelayed);
}

void IMA_Session::sessionCaptureDelayed()
{
    while (!m_pending.empty())
    {
        IMA_SessionPendingCapture* oldest = m_pending.front().get();
        sessionCapture(oldest->result, oldest->pixels, true);
        auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                  [oldest](auto const& pending) { return pending.get() == oldest; });
        if (found != m_pending.end())
            m_pending.erase(found);
    }
}
