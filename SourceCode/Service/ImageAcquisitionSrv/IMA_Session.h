#pragma once
// The host's wrapper of one open driver session: properties, previews and captures, the driver's deliveries
// as Qt signals, finished captures kept while another is being delivered, and the noise-reduced capture. GUI
// thread only.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class IMA_Device;
class IMA_DeviceDriver;
class IMA_Parameters;
class IMA_PixelData;
class IMA_SessionInterface;
class QWindow;

// A finished capture waiting for its delivery: a copy of the driver's result and one reference to the sink.
class IMA_SessionPendingCapture
{
public:
    IMA_SessionPendingCapture(IMA_Parameters const* result, IMA_PixelData* pixels);
    ~IMA_SessionPendingCapture();
    IMA_SessionPendingCapture(IMA_SessionPendingCapture const&) = delete;
    IMA_SessionPendingCapture& operator=(IMA_SessionPendingCapture const&) = delete;

    IMA_Parameters* result = nullptr;
    IMA_PixelData* pixels = nullptr;
};

class IMA_Session : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int maxWidthPixel READ maxWidthPixel)
    Q_PROPERTY(int maxHeightPixel READ maxHeightPixel)
    Q_PROPERTY(int maxDepth READ maxDepth)
    Q_PROPERTY(double resolution READ resolution WRITE setResolution)
    Q_PROPERTY(QString resolutionScale READ resolutionScale)
    Q_PROPERTY(double defaultPreviewResolution READ defaultPreviewResolution)
    Q_PROPERTY(double defaultCaptureResolution READ defaultCaptureResolution)
    Q_PROPERTY(QString source READ source WRITE setSource)
    Q_PROPERTY(QStringList sources READ sources)
    Q_PROPERTY(double maxFps READ maxFps)
    Q_PROPERTY(bool hasPropertiesDialog READ hasPropertiesDialog)
    Q_PROPERTY(QSize imageSize READ imageSize WRITE setImageSize)
    Q_PROPERTY(bool sourceIsFeeder READ sourceIsFeeder)
    Q_PROPERTY(bool previewTriggerUI READ previewTriggerUI)
    Q_PROPERTY(bool captureTriggerUI READ captureTriggerUI)

public:
    // How long a finished capture that arrived during another one's delivery waits after it.
    static constexpr int kDelayedDeliveryMs = 55;
    // The frames a noise-reduced capture averages, and the blur passes each gets.
    static constexpr int kNoiseReductionFrames = 5;
    static constexpr double kNoiseReductionBlur = 3.0;

    // Owns the session object.
    IMA_Session(IMA_DeviceDriver* driver, IMA_Device* device, IMA_SessionInterface* session);
    ~IMA_Session() override;

    bool isCaptureCancelled() const { return m_captureCancelled; }
    bool isDelivering() const { return m_delivering; }
    bool hasPendingCaptures() const { return !m_pending.empty(); }

    int maxWidthPixel() const;
    int maxHeightPixel() const;
    int maxDepth() const;
    double maxFps() const;
    double resolution() const;
    void setResolution(double resolution);
    std::vector<double> resolutions() const;
    QString resolutionScale() const;
    double defaultPreviewResolution() const;
    double defaultCaptureResolution() const;
    QString source() const;
    void setSource(QString const& source);
    QStringList sources() const;
    QList<QSize> imageSizes() const;
    QSize imageSize() const;
    void setImageSize(QSize const& size);
    bool hasPropertiesDialog() const;
    bool sourceIsFeeder() const;
    bool previewTriggerUI() const;
    bool captureTriggerUI() const;

    // A finished capture or a preview frame from the driver, on the GUI thread.
    void sessionCapture(IMA_Parameters const* result, IMA_PixelData* pixels, bool fromQueue);

public slots:
    QVariant sessionProperty(QString const& name) const;
    bool setSessionProperty(QString const& name, QVariant const& value);
    QStringList sessionPropertyList() const;
    void startPreviewing(double framesPerSecond);
    void startPreviewing();
    void stopPreviewing();
    QImage preview(bool emitSignals, bool async);
    QImage preview(bool emitSignals);
    QImage preview();
    QImage capture(bool emitSignals, bool async, bool noiseReduction);
    QImage capture(bool emitSignals, bool async);
    QImage capture(bool emitSignals);
    QImage capture();
    bool cancelCapture();
    void close();
    // The driver's own settings dialog over the window (the focused window when null); false when it has
    // none.
    bool showPropertiesDialog(QWindow* parent);
    bool showPropertiesDialog();
    IMA_DeviceDriver* driver() const { return m_driver; }
    IMA_Device* device() const { return m_device; }
    IMA_SessionInterface* interfacePtr() const { return m_session; }

protected slots:
    void sessionCaptureDelayed();

signals:
    void previewed(IMA_PixelData* pixels);
    void previewed(QImage const& image);
    void previewStatus(double completion);
    void captureBegin();
    void captured(IMA_PixelData* pixels);
    void captured(QImage const& image);
    void captureStatus(double completion);
    void captureCancelled();
    void captureEnd();
    void errorMessage(QString const& text, QString const& details);
    void warningMessage(QString const& text, QString const& details);
    void debugMessage(QString const& text, QString const& details);

private:
    QImage noiseReducedCapture(IMA_Parameters const& request, IMA_Parameters& answer, bool& cancelled,
                               bool& asynchronous);

    IMA_DeviceDriver* m_driver;
    IMA_Device* m_device;
    IMA_SessionInterface* m_session;
    bool m_captureCancelled = false;
    bool m_delivering = false;
    std::vector<std::unique_ptr<IMA_SessionPendingCapture>> m_pending;
};
