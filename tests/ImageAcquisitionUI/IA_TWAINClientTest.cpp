#include "IA_TWAINClient.h"
#include "BM_PixelMap.h"
#include "BM_Util.h"
#include "IA_TWAINSourceManager.h"
#include "SaneTestConfig.h"
#include "UT_MessageHandler.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>
#include <set>

namespace IA_TWAINClientTest
{

using sane_test::SaneTestConfig;

class RecordingMessages : public UT_MessageHandler
{
public:
    RecordingMessages() : m_setter(this) {}
    int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        texts.push_back(text.ToQString());
        return 1;
    }
    QStringList texts;

private:
    UT_MsgHandlerSetter m_setter;
};

// Keeps the scanned bitmaps as they come, and what the client answered when asked to enable again meanwhile.
class KeepingListener : public UT_TWAINListener
{
public:
    explicit KeepingListener(bool gray = false) : m_gray(gray) {}
    void Start() override { ++started; }
    void AddImage(BM_UncompressedBitmap* bitmap) override
    {
        images.emplace_back(bitmap);
        if (IA_TWAINClient* client = IA_TWAINClient::instance())
        {
            stateDuringTransfer = client->state();
            enableDuringTransfer = client->enableDS(nullptr);
        }
    }
    void End() override { ++ended; }
    bool Wants8bitGrayScale() const override { return m_gray; }

    int started = 0, ended = 0, stateDuringTransfer = 0, enableDuringTransfer = 0;
    std::vector<std::unique_ptr<BM_UncompressedBitmap>> images;

private:
    bool m_gray;
};

// Works the source's interface as a user would once it shows: settings, Scan, and Close after the images.
void driveSource(std::string const& mode, int depth, int resolution, KeepingListener& listener,
                 int images = 1)
{
    auto* timer = new QTimer;
    auto scanned = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout,
                     [=, &listener]
                     {
                         IA_TWAINSourceDialog* dialog = IA_TWAINSourceManager::instance().sourceDialog();
                         if (!dialog)
                             return;
                         if (!*scanned)
                         {
                             *scanned = true;
                             dialog->findChild<QSpinBox*>(QStringLiteral("resolution"))->setValue(resolution);
                             auto* modes = dialog->findChild<QComboBox*>(QStringLiteral("mode"));
                             modes->setCurrentIndex(modes->findText(QString::fromStdString(mode)));
                             auto* depths = dialog->findChild<QComboBox*>(QStringLiteral("depth"));
                             depths->setCurrentIndex(depths->findData(depth));
                             dialog->findChild<QPushButton*>(QStringLiteral("scan"))->click();
                         }
                         else if (listener.images.size() >= static_cast<size_t>(images))
                         {
                             dialog->findChild<QPushButton*>(QStringLiteral("close"))->click();
                             timer->deleteLater();
                         }
                     });
    timer->start(20);
}

class IA_TWAINClientTest : public ::testing::Test
{
protected:
    SaneTestConfig m_sane;
};

TEST_F(IA_TWAINClientTest, EnablingFromTheFirstStateOpensManagerAndSourceAndScansScanimagesPicture)
{
    IA_TWAINClient client;
    // The callback's registration opened the manager; closing it goes back to the first state.
    EXPECT_EQ(client.state(), 3);
    client.closeCurrentState();
    ASSERT_EQ(client.state(), 2);
    KeepingListener listener;
    driveSource("Color", 8, 50, listener);
    EXPECT_EQ(client.enableDS(&listener), 0);
    EXPECT_EQ(client.state(), 4);
    EXPECT_EQ(listener.started, 1);
    EXPECT_EQ(listener.ended, 1);
    // Asked again in the middle of a transfer, the client refused.
    EXPECT_EQ(listener.stateDuringTransfer, 6);
    EXPECT_EQ(listener.enableDuringTransfer, -1);
    ASSERT_EQ(listener.images.size(), 1u);
    QImage scanned;
    ASSERT_TRUE(BM_Util::Convert(*listener.images.front(), scanned));
    QImage const reference =
        m_sane.scanimage(QStringLiteral("test:0"), {QStringLiteral("--mode"), QStringLiteral("Color"),
                                                    QStringLiteral("--resolution"), QStringLiteral("50")});
    ASSERT_FALSE(reference.isNull());
    EXPECT_EQ(scanned.convertToFormat(QImage::Format_RGB888),
              reference.convertToFormat(QImage::Format_RGB888));
    client.closeCurrentState();
    EXPECT_EQ(client.state(), 2);
}

TEST_F(IA_TWAINClientTest, AOneBitScanForAListenerThatWantsGreyIsBlackAndWhiteOnly)
{
    IA_TWAINClient client;
    KeepingListener listener(true);
    driveSource("Gray", 1, 50, listener);
    ASSERT_EQ(client.enableDS(&listener), 0);
    ASSERT_EQ(listener.images.size(), 1u);
    BM_UncompressedBitmap& image = *listener.images.front();
    EXPECT_EQ(image.GetPixelFormat(), static_cast<unsigned>(eBM_FormatGray8));
    std::set<int> values;
    for (unsigned y = 0; y < image.GetHeight(); ++y)
        for (unsigned x = 0; x < image.GetWidth(); ++x)
            values.insert(image.GetRowAddress(y)[x]);
    EXPECT_EQ(values, (std::set<int>{0, 255}));
}

TEST_F(IA_TWAINClientTest, ASourceWhoseIdVanishedIsFoundByItsNamesAndAnUnknownOneCannotOpen)
{
    RecordingMessages messages;
    {
        IA_TWAINClient client;
        TW_IDENTITY stale{};
        stale.Id = 99;
        IA_TWAINSourceManager::SetPascal(stale.Manufacturer, "Noname");
        IA_TWAINSourceManager::SetPascal(stale.ProductFamily, "virtual device");
        IA_TWAINSourceManager::SetPascal(stale.ProductName, "frontend-tester");
        client.setSource(stale);
        EXPECT_EQ(client.openDS(), 0);
        EXPECT_EQ(client.state(), 4);
        EXPECT_EQ(client.source().Id, 1u);
    }
    EXPECT_TRUE(messages.texts.isEmpty());
    {
        IA_TWAINClient client;
        TW_IDENTITY unknown{};
        unknown.Id = 99;
        IA_TWAINSourceManager::SetPascal(unknown.ProductName, "elsewhere");
        client.setSource(unknown);
        EXPECT_NE(client.openDS(), 0);
        EXPECT_EQ(client.state(), 3);
    }
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral(
                  "Can't establish connection. Your TWAIN device might not be ready.\n[E1229]")});
}

TW_IMAGEINFO imageInfo(int width, int height, int samples, int bitsPerSample)
{
    TW_IMAGEINFO info{};
    info.ImageWidth = width;
    info.ImageLength = height;
    info.SamplesPerPixel = static_cast<TW_INT16>(samples);
    for (int sample = 0; sample < samples; ++sample)
        info.BitsPerSample[sample] = static_cast<TW_INT16>(bitsPerSample);
    info.BitsPerPixel = static_cast<TW_INT16>(samples * bitsPerSample);
    return info;
}

TEST(IA_TWAINCopyTest, TheSizeLimitIsTestedInSixtyFourBits)
{
    RecordingMessages messages;
    EXPECT_EQ(IA_TWAINClient::MakeBitmap(imageInfo(5000, 5000, 3, 8), false), nullptr);
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("Not enough memory. Try to reduce image size or dpi.\n[E1228]")});
    // 70000 x 70000 x 4 wraps around in 32 bits to below the limit.
    EXPECT_EQ(IA_TWAINClient::MakeBitmap(imageInfo(70000, 70000, 1, 8), false), nullptr);
    std::unique_ptr<BM_UncompressedBitmap> const accepted(
        IA_TWAINClient::MakeBitmap(imageInfo(4000, 5000, 1, 8), false));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->GetPixelFormat(), static_cast<unsigned>(eBM_FormatGray8));
    std::unique_ptr<BM_UncompressedBitmap> const rgb(
        IA_TWAINClient::MakeBitmap(imageInfo(4, 4, 3, 16), false));
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->GetPixelFormat(), static_cast<unsigned>(eBM_FormatRgb24));
    EXPECT_EQ(IA_TWAINClient::MakeBitmap(imageInfo(4, 4, 4, 8), false), nullptr);
}

TEST(IA_TWAINCopyTest, StripsBecomeBitmapRowsInTheBitmapsFormat)
{
    auto transfer = [](TW_UINT32 bytesPerRow, TW_UINT32 rows, TW_UINT32 yOffset)
    {
        TW_IMAGEMEMXFER strip{};
        strip.BytesPerRow = bytesPerRow;
        strip.Rows = rows;
        strip.YOffset = yOffset;
        return strip;
    };
    auto word = [](uint16_t value)
    {
        unsigned char bytes[2];
        std::memcpy(bytes, &value, 2);
        return std::vector<unsigned char>{bytes[0], bytes[1]};
    };
    {
        // 48-bit RGB into grey: the high byte of the largest channel.
        BM_PixelMap<BM_PixelGray8> gray(2, 1);
        std::vector<unsigned char> row;
        for (uint16_t sample : {0x1234, 0xAB00, 0x0100, 0x00FF, 0x00FF, 0x7F80})
            for (unsigned char byte : word(sample))
                row.push_back(byte);
        IA_TWAINClient::CopyImageData(imageInfo(2, 1, 3, 16), transfer(12, 1, 0), &gray, row.data());
        EXPECT_EQ(gray.GetRowAddress(0)[0], 0xAB);
        EXPECT_EQ(gray.GetRowAddress(0)[1], 0x7F);
    }
    {
        // One bit into grey: 0 and 255, the leftmost pixel in the high bit.
        BM_PixelMap<BM_PixelGray8> gray(4, 1);
        unsigned char const bits[] = {0xA0};
        IA_TWAINClient::CopyImageData(imageInfo(4, 1, 1, 1), transfer(1, 1, 0), &gray, bits);
        EXPECT_EQ(std::vector<unsigned char>(gray.GetRowAddress(0), gray.GetRowAddress(0) + 4),
                  (std::vector<unsigned char>{255, 0, 255, 0}));
    }
    {
        // 24-bit RGB into grey takes the largest byte; 16-bit grey its second byte.
        BM_PixelMap<BM_PixelGray8> gray(1, 2);
        unsigned char const rgb[] = {10, 200, 30};
        IA_TWAINClient::CopyImageData(imageInfo(1, 2, 3, 8), transfer(3, 1, 0), &gray, rgb);
        std::vector<unsigned char> const sixteen = word(0x9911);
        IA_TWAINClient::CopyImageData(imageInfo(1, 2, 1, 16), transfer(2, 1, 1), &gray, sixteen.data());
        EXPECT_EQ(gray.GetRowAddress(0)[0], 200);
        EXPECT_EQ(gray.GetRowAddress(1)[0], 0x99);
    }
    {
        // 48-bit RGB into RGB: the second byte of each sample.
        BM_PixelMap<BM_PixelRgb24> rgb(1, 1);
        std::vector<unsigned char> row;
        for (uint16_t sample : {0x1122, 0x3344, 0x5566})
            for (unsigned char byte : word(sample))
                row.push_back(byte);
        IA_TWAINClient::CopyImageData(imageInfo(1, 1, 3, 16), transfer(6, 1, 0), &rgb, row.data());
        EXPECT_EQ(std::vector<unsigned char>(rgb.GetRowAddress(0), rgb.GetRowAddress(0) + 3),
                  (std::vector<unsigned char>{0x11, 0x33, 0x55}));
    }
    {
        // Rows past the bitmap and bytes past its row are left out.
        BM_PixelMap<BM_PixelGray8> gray(2, 2);
        std::vector<unsigned char> const strip(3 * 16, 0x42);
        IA_TWAINClient::CopyImageData(imageInfo(2, 2, 1, 8), transfer(16, 3, 1), &gray, strip.data());
        EXPECT_EQ(gray.GetRowAddress(0)[0], 0);
        EXPECT_EQ(gray.GetRowAddress(1)[0], 0x42);
        EXPECT_EQ(gray.GetRowAddress(1)[1], 0x42);
        IA_TWAINClient::CopyImageData(imageInfo(2, 2, 1, 8), transfer(2, 1, 0xFFFFFFFF), &gray, strip.data());
    }
}

TEST(IA_TWAINCopyTest, TheAccumulatorKeepsEveryImageAsBgra)
{
    UT_BitmapAccumulator accumulator;
    accumulator.Start();
    auto* gray = new BM_PixelMap<BM_PixelGray8>(3, 2);
    gray->GetRowAddress(1)[2] = 200;
    accumulator.AddImage(gray);
    accumulator.AddImage(new BM_PixelMap<BM_PixelRgb24>(1, 1));
    ASSERT_EQ(accumulator.GetBitmaps().size(), 2u);
    for (auto const& kept : accumulator.GetBitmaps())
        EXPECT_EQ(kept->GetPixelFormat(), static_cast<unsigned>(eBM_FormatBgra32));
    auto const* pixel =
        static_cast<BM_PixelMap<BM_PixelBgra32> const&>(*accumulator.GetBitmaps()[0]).GetPixelAt(2, 1);
    EXPECT_EQ(pixel->r, 200);
    EXPECT_EQ(pixel->a, 255);
}

} // namespace IA_TWAINClientTest
