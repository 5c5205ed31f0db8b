// The capture window as the user sees it, on the test's own X server: the window previewing the test driver's
// camera, chroma keying in RGB on a green key over the checkerboard, and the onion skin at blend 0.5, each
// against a reference picture. Regenerate the references after an intended change with
//   ZVS_WRITE_SCREENSHOT_REFERENCES=1 build/tests/ImageAcquisitionUI/ImageAcquisitionUITest
//       --gtest_filter='IA_CaptureScreenshots*'
#include "AcqTestSupport.h"
#include "IA_ImageAcquisitionWindow.h"
#include "IA_PreviewWidget.h"
#include "RM_CoreResource.h"
#include "SceneTestSupport.h"
#include "ZvsXvfb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>

namespace IA_CaptureScreenshotsTest
{

using acq_test_support::PlugInFolder;
using acq_test_support::pump;
using acq_test_support::waitFor;

char const* const kOnDisplay = "ZVS_ACQ_TEST_SCREENSHOTS";
// The share of pixels that may differ, and by how much a channel may move before a pixel counts.
constexpr double kMaxDifferingShare = 0.01;
constexpr int kChannelFuzz = 24;

QString Reference(char const* name)
{
    return QStringLiteral(ZVS_TEST_DATA_DIR "/") + QString::fromLatin1(name);
}

// Pixels whose colour moved by more than the fuzz in a channel; -1 when the sizes differ.
long DifferingPixels(QImage const& a, QImage const& b)
{
    if (a.size() != b.size())
        return -1;
    QImage const left = a.convertToFormat(QImage::Format_RGB32);
    QImage const right = b.convertToFormat(QImage::Format_RGB32);
    long count = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
        {
            QRgb const p = left.pixel(x, y), q = right.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > kChannelFuzz ||
                std::abs(qGreen(p) - qGreen(q)) > kChannelFuzz ||
                std::abs(qBlue(p) - qBlue(q)) > kChannelFuzz)
                ++count;
        }
    return count;
}

void ExpectLooksLike(QImage const& shot, char const* name)
{
    ASSERT_FALSE(shot.isNull()) << name;
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_SCREENSHOT_REFERENCES"))
    {
        ASSERT_TRUE(shot.save(Reference(name)));
    }
    QImage const reference(Reference(name));
    ASSERT_FALSE(reference.isNull()) << "no reference image " << Reference(name).toStdString();
    long const differing = DifferingPixels(shot, reference);
    ASSERT_GE(differing, 0) << name << " is " << shot.width() << " x " << shot.height();
    EXPECT_LE(differing, static_cast<long>(kMaxDifferingShare * shot.width() * shot.height())) << name;
}

// A drawing held up in front of a green key, as a camera sees it.
QImage GreenKeyFrame()
{
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(20, 200, 40));
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 8));
    painter.setBrush(QColor(220, 190, 150));
    painter.drawEllipse(QRect(170, 90, 300, 300));
    painter.drawLine(QPoint(320, 390), QPoint(320, 470));
    return frame;
}

TEST(IA_CaptureScreenshotsOnTheDisplay, PreviewWindowKeyingAndOnionSkin)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    {
        // Chroma keying in RGB on the green key, over the checkerboard.
        IA_PreviewWidget preview(nullptr);
        preview.resize(480, 360);
        preview.setColorSpace(IMA_Filters::eColorRGB);
        preview.setChromaKeyColor(QColor(20, 200, 40));
        preview.setMinimum(5);
        preview.setMaximum(60);
        preview.setBackground(false);
        preview.setImage(GreenKeyFrame());
        preview.show();
        pump(100);
        ExpectLooksLike(preview.grab().toImage(), "preview_chroma_key_rgb.png");
    }
    {
        // The onion skin: the reference drawing blended half over the frame.
        IA_PreviewWidget preview(nullptr);
        preview.resize(480, 360);
        QImage reference(320, 240, QImage::Format_RGB32);
        reference.fill(Qt::white);
        QPainter painter(&reference);
        painter.setPen(QPen(QColor(30, 60, 200), 6));
        painter.drawRect(QRect(40, 30, 240, 180));
        painter.end();
        preview.setBackgroundImage(reference);
        preview.setShowOnionSkin(true);
        preview.setBlend(0.5);
        preview.setImage(GreenKeyFrame());
        preview.show();
        pump(100);
        ExpectLooksLike(preview.grab().toImage(), "preview_onion_skin.png");
    }
    {
        // The whole window previewing the test driver's camera.
        scene_test::SceneFixture fixture;
        PlugInFolder folder;
        RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_SOURCE_DIR "/Resources")));
        std::unique_ptr<IA_ImageAcquisitionWindow> window(IA_ImageAcquisitionWindow::Load(nullptr));
        ASSERT_TRUE(window);
        auto* devices = window->findChild<QComboBox*>(QStringLiteral("_deviceList"));
        ASSERT_TRUE(waitFor([&] { return devices->findText(QStringLiteral("Test Camera")) >= 0; }));
        devices->setCurrentIndex(devices->findText(QStringLiteral("Test Camera")));
        emit devices->textActivated(QStringLiteral("Test Camera"));
        window->resize(720, 560);
        window->show();
        auto* preview = window->findChild<IA_PreviewWidget*>();
        ASSERT_TRUE(preview);
        ASSERT_TRUE(waitFor([&] { return !preview->sourceImage().isNull(); }, 5000));
        pump(300);
        ExpectLooksLike(window->grab().toImage(), "capture_window_test_camera.png");
        window.reset();
        RM_CoreResource::SetResourceFolder(UT_String(""));
    }
}

TEST(IA_CaptureScreenshots, PreviewWindowKeyingAndOnionSkinOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "IA_CaptureScreenshotsOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace IA_CaptureScreenshotsTest
