#pragma once
// Takes recorded from the microphone, kept as IMA ADPCM WAV files (22050 Hz, mono) in a per-user folder.
// Takes are grouped by a number and numbered within a group; a deleted take keeps its file under a prefix
// so that its number is not given out again.
#include "ST_AudioStream.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <vector>

class QObject;

extern char const* const SADeletionPrefix;

struct ST_Recording
{
    std::vector<std::int16_t> m_samples;
    int m_sampleRate = 22050;
    int m_channels = 1;
};

class ST_SoundRecordManager
{
public:
    // The take folder: "TempSoundRecording" inside this user's own temporary folder.
    ST_SoundRecordManager();
    explicit ST_SoundRecordManager(QString folder);
    // Records and plays through the given stream instead of PortAudio's.
    ST_SoundRecordManager(QString folder, std::unique_ptr<ST_AudioStream> stream);
    ~ST_SoundRecordManager();
    ST_SoundRecordManager(ST_SoundRecordManager const&) = delete;
    ST_SoundRecordManager& operator=(ST_SoundRecordManager const&) = delete;

    static QString DefaultFolder();

    // Empties the take and reserves room for `seconds` of recording, so the audio thread never allocates.
    void Init(int seconds = 600);
    ST_Recording const& getRecording() const { return m_recording; }

    // Records a new take (22050 Hz, mono) of at most `seconds` from the default input. False, with the
    // failure's text in lastError() and the manager idle, when there is no input device or it cannot start.
    bool startRecording(int seconds = 600);
    // Plays the take on the default output; at its end an event of type QEvent::User is posted to target.
    bool startPlaying(QObject* target);
    // Stops recording or playing; true when nothing was open or it closed cleanly.
    bool closeStream();
    bool isIdle() const { return !m_stream || !m_stream->IsOpen(); }
    // What went wrong last, as the user reads it.
    QString const& lastError() const { return m_lastError; }

    // The member half of the record callback: appends the input (zeros when there is none); 1 (stop) once
    // the reserved room is full, 0 otherwise.
    int recordCallback(void const* input, unsigned long frames);
    // The member half of the play callback: copies the take from the play position, silence after its end;
    // 1 (stop) once nothing is left, after posting the end event to the target.
    int playCallback(void* output, unsigned long frames);

    QString formBasename(int group, int take) const;
    // The folder exists (made when missing), is owned by this user and reachable by no one else.
    bool createSoundAnnotationDir() const;
    bool getSoundAnnotation(int group, std::set<int>& takes, std::list<QString>& paths,
                            bool withDeleted) const;
    bool getSoundAnnotationIDs(int group, std::set<int>& takes, bool withDeleted) const;
    int createID(int group) const;
    // The full path of the new take file; empty on failure, leaving no file open.
    QString saveRecordingToFile(int group) const;

    QString const& folder() const { return m_folder; }

private:
    QString m_folder;
    ST_Recording m_recording;
    std::unique_ptr<ST_AudioStream> m_stream;
    std::size_t m_playPosition = 0;
    std::atomic<QObject*> m_playTarget{nullptr};
    QString m_lastError;
};
