#include "UploadTestWorld.h"

#include "RM_CoreResource.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdlib>

namespace upload_test
{

int MessageRecorder::HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                                   UT_String const&, UT_String const&)
{
    texts << text.ToQString();
    return 1;
}

int MessageRecorder::Count(QString const& part) const
{
    int count = 0;
    for (QString const& text : texts)
        count += text.contains(part) ? 1 : 0;
    return count;
}

World::World(QString const& hosts) : m_setter(&messages)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Resources/web"));
    QFile::link(QStringLiteral(ZVS_SOURCE_DIR "/Resources/forms"),
                m_dir.filePath(QStringLiteral("Resources/forms")));
    WriteSettings(hosts, hosts);
    RM_CoreResource::SetResourceFolder(UT_String(m_dir.filePath(QStringLiteral("Resources"))));
}

World::~World()
{
    RM_CoreResource::SetResourceFolder(UT_String());
}

void World::WriteSettings(QString const& youTubeDataHost, QString const& otherHosts)
{
    QFile file(m_dir.filePath(QStringLiteral("Resources/web/VideoSites.xml")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QString const text =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<videoSites>\n"
            "<youTube dataHost=\"%1\" loginHost=\"%2\" uploadHost=\"%2\" developerKey=\"%3\"/>\n"
            "<facebook restHost=\"%2\" videoHost=\"%2\" webHost=\"%2\" apiKey=\"%4\" secret=\"%5\"/>\n"
            "</videoSites>\n")
            .arg(youTubeDataHost, otherHosts, QString::fromLatin1(DeveloperKey), QString::fromLatin1(ApiKey),
                 QString::fromLatin1(Secret));
    file.write(text.toUtf8());
}

QString World::WriteMovie(QString const& name, QByteArray const& bytes)
{
    QString const path = m_dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

DialogScript::DialogScript(QString objectName) : m_objectName(std::move(objectName)), m_timer(new QTimer)
{
    m_timer->setInterval(20);
    QObject::connect(m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer->start();
}

DialogScript::~DialogScript()
{
    delete m_timer;
}

void DialogScript::Poll()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
    {
        auto* const dialog = qobject_cast<QDialog*>(widget);
        if (!dialog || dialog->objectName() != m_objectName || !dialog->isVisible())
            continue;
        // Once answered the dialog hides; the next time it shows is the next step.
        ++m_shown;
        bool accept = false;
        if (!m_steps.empty())
        {
            Step const step = std::move(m_steps.front());
            m_steps.pop_front();
            accept = step(*dialog);
        }
        if (accept)
            dialog->accept();
        else
            dialog->reject();
        return;
    }
}

namespace
{
// The share of pixels that may differ, and by how much a channel may move before a pixel counts.
constexpr double kMaxDifferingShare = 0.01;
constexpr int kChannelFuzz = 24;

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
            QRgb const p = left.pixel(x, y);
            QRgb const q = right.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > kChannelFuzz ||
                std::abs(qGreen(p) - qGreen(q)) > kChannelFuzz ||
                std::abs(qBlue(p) - qBlue(q)) > kChannelFuzz)
                ++count;
        }
    return count;
}
} // namespace

void ExpectLooksLike(QImage const& shot, char const* name)
{
    ASSERT_FALSE(shot.isNull()) << name;
    QString const reference = QStringLiteral(ZVS_TEST_DATA_DIR "/") + QString::fromLatin1(name);
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_SCREENSHOT_REFERENCES"))
    {
        ASSERT_TRUE(shot.save(reference));
    }
    QImage const expected(reference);
    ASSERT_FALSE(expected.isNull()) << "no reference image " << reference.toStdString();
    long const differing = DifferingPixels(shot, expected);
    bool const same =
        differing >= 0 && differing <= static_cast<long>(kMaxDifferingShare * shot.width() * shot.height());
    if (!same)
        shot.save(QDir::current().filePath(QStringLiteral("actual-") + QString::fromLatin1(name)));
    EXPECT_TRUE(same) << name << ": " << differing << " pixels differ (" << shot.width() << " x "
                      << shot.height() << " against " << expected.width() << " x " << expected.height()
                      << ")";
}

void ClearFocus(QWidget& window)
{
    for (QWidget* const widget : window.findChildren<QWidget*>())
        widget->clearFocus();
    window.clearFocus();
}

bool WaitUntil(std::function<bool()> const& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done())
    {
        if (timer.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void Settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    WaitUntil([&timer, ms] { return timer.elapsed() >= ms; }, ms + 1000);
}

} // namespace upload_test

void PrintTo(QString const& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(QByteArray const& bytes, std::ostream* out)
{
    *out << '"' << QString::fromLatin1(bytes).toStdString() << '"';
}
