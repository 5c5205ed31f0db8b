#include "IA_ImageAcquisitionWindow.h"
#include "AcqTestSupport.h"
#include "IA_CaptureInterface.h"
#include "IA_PreviewWidget.h"
#include "IMA_Device.h"
#include "IMA_DeviceManager.h"
#include "IMA_DriverInterfaces.h"
#include "IMA_ParametersImpl.h"
#include "IMA_Session.h"
#include "RM_CoreResource.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace IA_ImageAcquisitionWindowTest
{

using acq_test_support::PlugInFolder;
using acq_test_support::pump;
using acq_test_support::waitFor;

// Closes the modal box the next call opens and keeps its text.
class ModalCloser
{
public:
    ModalCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this]
                         {
                             if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                             {
                                 m_text = box->text();
                                 box->done(QMessageBox::Ok);
                             }
                         });
        m_timer.start(20);
    }
    QString const& text() const { return m_text; }

private:
    QTimer m_timer;
    QString m_text;
};

class IA_ImageAcquisitionWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_SOURCE_DIR "/Resources")));
        m_window.reset(IA_ImageAcquisitionWindow::Load(nullptr));
        ASSERT_TRUE(m_window);
        m_devices = m_window->findChild<QComboBox*>(QStringLiteral("_deviceList"));
        ASSERT_TRUE(m_devices);
        ASSERT_TRUE(waitFor([&] { return m_devices->count() == 3; }));
    }
    void TearDown() override
    {
        m_window.reset();
        RM_CoreResource::SetResourceFolder(UT_String(""));
    }
    void choose(QString const& name)
    {
        int const index = m_devices->findText(name);
        ASSERT_GE(index, 0);
        m_devices->setCurrentIndex(index);
        emit m_devices->textActivated(name);
    }
    template <class T> T* child(char const* name)
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }

    scene_test::SceneFixture m_fixture;
    PlugInFolder m_folder;
    std::unique_ptr<IA_ImageAcquisitionWindow> m_window;
    QComboBox* m_devices = nullptr;
};

TEST_F(IA_ImageAcquisitionWindowTest, TheFormBindsItsControls)
{
    EXPECT_EQ(m_devices->itemText(0), QStringLiteral("None"));
    EXPECT_EQ(m_devices->itemText(1), QStringLiteral("Test Camera"));
    EXPECT_EQ(m_devices->itemText(2), QStringLiteral("Test Scanner"));
    EXPECT_TRUE(m_window->optionsShown());
    ASSERT_TRUE(m_window->preview());
    EXPECT_EQ(child<QComboBox>("_keyingTypeComboBox")->count(), 4);
    EXPECT_EQ(child<QComboBox>("_effectComboBox")->count(), 6);
    EXPECT_EQ(child<QComboBox>("_intervalUnit")->currentText(), QStringLiteral("sec"));
    EXPECT_EQ(child<QSlider>("_blendSlider")->value(), 50);
    EXPECT_TRUE(child<QCheckBox>("_hideBgCheckBox")->isChecked());
    EXPECT_FALSE(child<QPushButton>("_scanButton")->isEnabled());
    EXPECT_TRUE(child<QToolButton>("_lockCaptureToolButton")->isCheckable());
}

TEST_F(IA_ImageAcquisitionWindowTest, ChoosingNoneClosesTheSession)
{
    choose(QStringLiteral("Test Camera"));
    ASSERT_TRUE(m_window->session());
    EXPECT_TRUE(m_window->isMediaCheckArmed());
    // A motion camera previews continuously and enables the controls with its first image.
    ASSERT_TRUE(waitFor([&] { return m_window->firstImageReceived(); }));
    EXPECT_TRUE(child<QPushButton>("_scanButton")->isEnabled());
    EXPECT_EQ(m_window->preview()->sourceImage().size(), QSize(64, 48));

    QPointer<IMA_Session> session(m_window->session());
    choose(QStringLiteral("None"));
    EXPECT_EQ(m_window->session(), nullptr);
    EXPECT_TRUE(session.isNull());
    EXPECT_FALSE(m_window->isMediaCheckArmed());
    EXPECT_TRUE(m_window->preview()->sourceImage().isNull());
    EXPECT_FALSE(child<QPushButton>("_scanButton")->isEnabled());
}

TEST_F(IA_ImageAcquisitionWindowTest, AScannersControlsWaitThreeSeconds)
{
    choose(QStringLiteral("Test Scanner"));
    ASSERT_TRUE(m_window->session());
    EXPECT_FALSE(child<QPushButton>("_scanButton")->isEnabled());
    pump(2500);
    EXPECT_FALSE(child<QPushButton>("_scanButton")->isEnabled());
    EXPECT_TRUE(waitFor([&] { return child<QPushButton>("_scanButton")->isEnabled(); }, 1500));
    EXPECT_TRUE(child<QPushButton>("_deviceParamsButton")->isEnabled());
    EXPECT_EQ(child<QComboBox>("_resolution")->currentText(), QStringLiteral("150 DPI"));
    EXPECT_EQ(child<QComboBox>("_source")->currentText(), QStringLiteral("Flatbed"));
}

TEST_F(IA_ImageAcquisitionWindowTest, ProgressRunsThroughFilteringAndImporting)
{
    choose(QStringLiteral("Test Scanner"));
    ASSERT_TRUE(m_window->session());
    std::vector<int> values;
    QObject::connect(
        m_window->session(), qOverload<QImage const&>(&IMA_Session::captured),
        [&] { values.push_back(m_window->progressDialog() ? m_window->progressDialog()->value() : -1); });
    QObject::connect(
        m_window->session(), &IMA_Session::captureEnd,
        [&] { values.push_back(m_window->progressDialog() ? m_window->progressDialog()->value() : -1); });
    m_window->capture();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], 220);
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(m_window->progressDialog(), nullptr);

    // A driver with its own capture interface gets no progress dialog.
    m_window->session()->setSessionProperty(QStringLiteral("capture_trigger_ui"), 1);
    values.clear();
    m_window->capture();
    EXPECT_EQ(values.front(), -1);
}

TEST_F(IA_ImageAcquisitionWindowTest, AutoCaptureEveryFiveMinutes)
{
    choose(QStringLiteral("Test Scanner"));
    m_window->EnableControls(true);
    child<QSpinBox>("_captureInterval")->setValue(5);
    child<QComboBox>("_intervalUnit")->setCurrentText(QStringLiteral("min"));
    auto* start = child<QPushButton>("_autoScanButton");
    start->click();
    EXPECT_TRUE(m_window->isAutoCapturing());
    EXPECT_EQ(m_window->autoCaptureTimer().interval(), 300000);
    EXPECT_EQ(start->text(), QStringLiteral("Stop"));
    EXPECT_FALSE(child<QPushButton>("_scanButton")->isEnabled());
    start->click();
    EXPECT_FALSE(m_window->isAutoCapturing());
    EXPECT_EQ(start->text(), QStringLiteral("Start"));
    EXPECT_TRUE(child<QPushButton>("_scanButton")->isEnabled());
}

TEST_F(IA_ImageAcquisitionWindowTest, KeyingControls)
{
    choose(QStringLiteral("Test Scanner"));
    m_window->EnableControls(true);
    auto* keying = child<QComboBox>("_keyingTypeComboBox");
    auto* effect = child<QComboBox>("_effectComboBox");
    effect->setCurrentIndex(3);
    m_window->OnEffectChange();
    EXPECT_FALSE(child<QComboBox>("_effectFilterIntensityCB")->isEnabled());
    EXPECT_FALSE(child<QSlider>("_minimumSlider")->isEnabled());

    keying->setCurrentIndex(3);
    m_window->OnKeyingTypeChanged();
    EXPECT_EQ(m_window->preview()->colorSpace(), 3);
    EXPECT_TRUE(child<QCheckBox>("_lumaCorrection")->isEnabled());
    EXPECT_FALSE(child<QToolButton>("_pickColourToolButton")->isEnabled());
    EXPECT_TRUE(child<QComboBox>("_effectFilterIntensityCB")->isEnabled());

    keying->setCurrentIndex(2);
    m_window->OnKeyingTypeChanged();
    EXPECT_FALSE(child<QCheckBox>("_lumaCorrection")->isEnabled());
    EXPECT_TRUE(child<QToolButton>("_pickColourToolButton")->isEnabled());

    // The minimum never reaches the maximum.
    auto* minimum = child<QSlider>("_minimumSlider");
    minimum->setValue(20);
    EXPECT_EQ(minimum->value(), 19);
    EXPECT_EQ(m_window->preview()->minimum(), 19.0);
    child<QSlider>("_maximumSlider")->setValue(10);
    EXPECT_EQ(child<QSlider>("_maximumSlider")->value(), 20);
    EXPECT_LT(m_window->preview()->minimum(), m_window->preview()->maximum());
}

TEST_F(IA_ImageAcquisitionWindowTest, ASessionThatDoesNotOpenIsReported)
{
    std::vector<IMA_Device*> devices;
    m_window->deviceManager()->devices(devices);
    IMA_Device* scanner = devices.at(1);
    IMA_ParametersImpl request, answer;
    request.setString("properties", "open_fails");
    request.setInteger("open_fails", 1);
    scanner->interfacePtr()->changeProperties(&request, &answer);
    ModalCloser closer;
    choose(QStringLiteral("Test Scanner"));
    EXPECT_EQ(closer.text(), QStringLiteral("Cannot open a session on device Test Scanner.\n[E1245]"));
    EXPECT_EQ(m_window->session(), nullptr);
    EXPECT_EQ(m_devices->currentIndex(), 0);
}

TEST_F(IA_ImageAcquisitionWindowTest, ANullImageReportsNoConnection)
{
    choose(QStringLiteral("Test Scanner"));
    m_window->EnableControls(true);
    m_window->captureInterface()->captured(QImage());
    ASSERT_FALSE(m_fixture.m_recorder.m_messages.empty());
    EXPECT_TRUE(m_fixture.m_recorder.m_messages.back().ToQString().endsWith(QStringLiteral("[E1247]")));
    EXPECT_EQ(m_devices->currentIndex(), 0);
    EXPECT_FALSE(child<QPushButton>("_scanButton")->isEnabled());
    EXPECT_EQ(m_window->session()->sessionProperty(QStringLiteral("media_status_set")).toInt(), 2);
}

} // namespace IA_ImageAcquisitionWindowTest
