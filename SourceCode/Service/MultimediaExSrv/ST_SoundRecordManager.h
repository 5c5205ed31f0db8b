#pragma once
// Takes recorded from the microphone, kept as IMA ADPCM WAV files (22050 Hz, mono) in a per-user folder.
// Takes are grouped by a number and numbered within a group; a deleted take keeps its file under a prefix
// so that its number is not given out again.
#include <QString>
#include <cstdint>
#include <list>
#include <set>
#include <vector>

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

    static QString DefaultFolder();

    // Empties the take and reserves room for `seconds` of recording, so the audio thread never allocates.
    void Init(int seconds = 600);
    ST_Recording const& getRecording() const { return m_recording; }

    // The member half of the record callback: appends the input (zeros when there is none); 1 (stop) once
    // the reserved room is full, 0 otherwise.
    int recordCallback(void const* input, unsigned long frames);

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
};
