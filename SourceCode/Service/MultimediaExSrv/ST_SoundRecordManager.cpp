#include "ST_SoundRecordManager.h"

#include "UT_Translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QRegularExpression>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

char const* const SADeletionPrefix = "_deleted_";

ST_SoundRecordManager::ST_SoundRecordManager() : ST_SoundRecordManager(DefaultFolder()) {}

ST_SoundRecordManager::ST_SoundRecordManager(QString folder)
    : ST_SoundRecordManager(std::move(folder), ST_AudioStream::PortAudio())
{
}

ST_SoundRecordManager::ST_SoundRecordManager(QString folder, std::unique_ptr<ST_AudioStream> stream)
    : m_folder(std::move(folder)), m_stream(std::move(stream))
{
    Init(0);
}

ST_SoundRecordManager::~ST_SoundRecordManager()
{
    closeStream();
}

namespace
{
int RecordCallback(void const* input, void*, unsigned long frames, void* user)
{
    return user ? static_cast<ST_SoundRecordManager*>(user)->recordCallback(input, frames) : 1;
}

int PlayCallback(void const*, void* output, unsigned long frames, void* user)
{
    return user ? static_cast<ST_SoundRecordManager*>(user)->playCallback(output, frames) : 1;
}
} // namespace

bool ST_SoundRecordManager::startRecording(int seconds)
{
    m_lastError.clear();
    if (!m_stream || !closeStream())
        return false;
    // The whole take is reserved here: the device's thread only appends into it.
    Init(seconds);
    QString error;
    bool noDevice = false;
    if (!m_stream->Start(ST_AudioStream::eInput, m_recording.m_channels, m_recording.m_sampleRate,
                         &RecordCallback, this, error, noDevice))
    {
        m_lastError = noDevice
                          ? UT_Translate("No sound device detected.").ToQString()
                          : UT_Translate("Cannot start the recording system:\n%1").ToQString().arg(error);
        return false;
    }
    return true;
}

bool ST_SoundRecordManager::startPlaying(QObject* target)
{
    m_lastError.clear();
    m_playTarget = nullptr;
    if (!m_stream || !closeStream())
        return false;
    m_playPosition = 0;
    QString error;
    bool noDevice = false;
    if (!m_stream->Start(ST_AudioStream::eOutput, m_recording.m_channels, m_recording.m_sampleRate,
                         &PlayCallback, this, error, noDevice))
    {
        m_lastError = noDevice ? UT_Translate("No sound device detected.").ToQString()
                               : UT_Translate("Cannot start the playback system:\n%1").ToQString().arg(error);
        return false;
    }
    m_playTarget = target;
    return true;
}

bool ST_SoundRecordManager::closeStream()
{
    if (!m_stream)
        return true;
    QString error;
    if (!m_stream->Close(error))
    {
        m_lastError = UT_Translate("Cannot stop the recording system:\n%1").ToQString().arg(error);
        return false;
    }
    return true;
}

int ST_SoundRecordManager::playCallback(void* output, unsigned long frames)
{
    if (!output)
        return 0;
    std::vector<std::int16_t> const& samples = m_recording.m_samples;
    std::size_t const n = static_cast<std::size_t>(frames) * static_cast<std::size_t>(m_recording.m_channels);
    std::size_t const left = samples.size() > m_playPosition ? samples.size() - m_playPosition : 0;
    std::size_t const d = std::min(left, n);
    auto* out = static_cast<std::int16_t*>(output);
    if (d == 0)
    {
        // A stream may ask again before it stops: the end is announced once.
        if (QObject* target = m_playTarget.exchange(nullptr))
            QCoreApplication::postEvent(target, new QEvent(QEvent::User));
        std::fill(out, out + n, std::int16_t(0));
        return 1;
    }
    std::copy_n(samples.begin() + static_cast<long>(m_playPosition), d, out);
    std::fill(out + d, out + n, std::int16_t(0));
    m_playPosition += d;
    return 0;
}

QString ST_SoundRecordManager::DefaultFolder()
{
    // A shared, predictable folder would let another user plant or read takes: each user has their own.
    return QDir::tempPath() +
           QString("/ZorvaneStudio-%1/TempSoundRecording").arg(static_cast<qulonglong>(geteuid()));
}

void ST_SoundRecordManager::Init(int seconds)
{
    m_recording = ST_Recording();
    m_recording.m_samples.reserve(static_cast<std::size_t>(std::max(seconds, 0)) * 22050u);
}

int ST_SoundRecordManager::recordCallback(void const* input, unsigned long frames)
{
    std::vector<std::int16_t>& samples = m_recording.m_samples;
    std::size_t const room = samples.capacity() - samples.size();
    std::size_t const n = std::min<std::size_t>(frames, room);
    if (input)
    {
        auto const* in = static_cast<std::int16_t const*>(input);
        samples.insert(samples.end(), in, in + n);
    }
    else
        samples.insert(samples.end(), n, 0);
    return n < frames || samples.size() == samples.capacity() ? 1 : 0;
}

QString ST_SoundRecordManager::formBasename(int group, int take) const
{
    if (take >= 0)
        return QString::asprintf("r-%04d-%02d.wav", group, take);
    return QString::asprintf("r-%04d-*.wav", group);
}

namespace
{
// An existing folder of this user, not a link, closed to everyone else.
bool IsPrivateFolder(QString const& path)
{
    struct stat info = {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool MakePrivateFolder(QString const& path)
{
    QByteArray const bytes = QFile::encodeName(path);
    if (mkdir(bytes.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsPrivateFolder(path);
}
} // namespace

bool ST_SoundRecordManager::createSoundAnnotationDir() const
{
    if (m_folder.isEmpty())
        return false;
    QFileInfo const info(m_folder);
    if (!MakePrivateFolder(info.absolutePath()))
        return false;
    return MakePrivateFolder(m_folder);
}

bool ST_SoundRecordManager::getSoundAnnotation(int group, std::set<int>& takes, std::list<QString>& paths,
                                               bool withDeleted) const
{
    takes.clear();
    paths.clear();
    QDir const dir(m_folder);
    if (m_folder.isEmpty() || !dir.exists())
        return false;
    static QRegularExpression const live("^r-([0-9]+)-([0-9]+)\\.wav$");
    static QRegularExpression const deleted(QString("^%1r-([0-9]+)-([0-9]+)\\.wav$").arg(SADeletionPrefix));
    for (QString const& name : dir.entryList(QDir::Files, QDir::Name))
    {
        QRegularExpressionMatch match = live.match(name);
        if (!match.hasMatch() && withDeleted)
            match = deleted.match(name);
        if (!match.hasMatch() || match.captured(1).toInt() != group)
            continue;
        takes.insert(match.captured(2).toInt());
        paths.push_back(dir.filePath(name));
    }
    return true;
}

bool ST_SoundRecordManager::getSoundAnnotationIDs(int group, std::set<int>& takes, bool withDeleted) const
{
    std::list<QString> paths;
    return getSoundAnnotation(group, takes, paths, withDeleted);
}

int ST_SoundRecordManager::createID(int group) const
{
    std::set<int> takes;
    getSoundAnnotationIDs(group, takes, true);
    return takes.empty() ? 1 : *takes.rbegin() + 1;
}

QString ST_SoundRecordManager::saveRecordingToFile(int group) const
{
    if (!createSoundAnnotationDir())
        return QString();
    QString const path = m_folder + "/" + formBasename(group, createID(group));
    int const fd =
        open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return QString();
    SF_INFO format = {};
    format.samplerate = m_recording.m_sampleRate;
    format.channels = m_recording.m_channels;
    format.format = SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM;
    SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &format, SF_TRUE);
    if (!file)
    {
        close(fd);
        unlink(QFile::encodeName(path).constData());
        return QString();
    }
    auto const count = static_cast<sf_count_t>(m_recording.m_samples.size());
    bool const written = sf_write_short(file, m_recording.m_samples.data(), count) == count;
    bool const closed = sf_close(file) == 0;
    if (!written || !closed)
    {
        unlink(QFile::encodeName(path).constData());
        return QString();
    }
    return path;
}
