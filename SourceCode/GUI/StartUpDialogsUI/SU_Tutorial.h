#pragma once
// An openable entry of the start page or of a goodies file: a tutorial, a recent project, a browsed file or a
// sample, with its caption, its target (a web address or a file path), tool tip and icon. SU_Tutorials reads
// a tutorials file into such entries, keeping those meant for the current language and product whose targets
// can be opened.
#include "UT_String.h"

#include <QObject>
#include <QPixmap>

#include <memory>
#include <vector>

class QDomElement;

class SU_Tutorial : public QObject
{
public:
    SU_Tutorial();
    SU_Tutorial(UT_String const& caption, UT_String const& target, UT_String const& tooltip,
                UT_String const& application, QPixmap const& icon);
    // Reads one "tutorial" element, its target and icon variables resolved.
    explicit SU_Tutorial(QDomElement const& element);
    // Copies keep the number of the entry they copy.
    SU_Tutorial(SU_Tutorial const& other);
    SU_Tutorial& operator=(SU_Tutorial const& other);
    ~SU_Tutorial() override;

    int tutorialID() const;
    UT_String caption() const;
    UT_String target() const;
    UT_String tooltip() const;
    UT_String application() const;
    QPixmap icon() const;

    // The target begins with "http://" or "https://" or ends with "html" or "htm" (case-sensitive).
    bool isTargetURL() const;
    // The target's extension is one of the product's project extensions.
    bool isTargetAppFile() const;
    // A web target, or a file or folder that exists.
    bool isValid() const;

    // "$TUTO", "$RES" and "$HELP" of a target or icon text resolved.
    static UT_String ResolveVariables(QString text);

private:
    struct Record;
    std::unique_ptr<Record> d;
};

class SU_Tutorials : public QObject
{
public:
    explicit SU_Tutorials(UT_String const& path);
    ~SU_Tutorials() override;
    SU_Tutorials(SU_Tutorials const&) = delete;
    SU_Tutorials& operator=(SU_Tutorials const&) = delete;

    // Reads a tutorials document already in memory.
    void ReadDocument(QByteArray const& bytes);

    int count() const;
    // Null when the index is out of range; the entry belongs to the list.
    SU_Tutorial const* tutorial(int index) const;

    // "fr" when the first preferred user-interface language is French, otherwise "en".
    static QString LanguageCode();

    // The largest tutorials file read; a larger one counts as unreadable.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

private:
    std::vector<std::unique_ptr<SU_Tutorial>> m_entries;
};
