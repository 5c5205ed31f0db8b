#include "GUT_FileDialog.h"

#include "PR_Preferences.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_Translate.h"
#include "UtilitiesGUILogging.h"

#include <QApplication>
#include <QDebug>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <map>

bool GUT_FileDialog::g_inFileDialog = false;

namespace
{
char const kSection[] = "UserFilePath";

// Disables the parent and marks a file dialog as open for as long as it lives. Disabling takes the keyboard
// focus from the parent's widgets: the one that had it (the view the user works in) gets it back, so that
// the keys and the commands reach it again once the dialog has closed.
class DialogBracket
{
public:
    explicit DialogBracket(QWidget* parent) : m_parent(parent)
    {
        if (m_parent)
        {
            QWidget* const focus = QApplication::focusWidget();
            if (focus && focus->window() == m_parent->window())
                m_focus = focus;
            m_parent->setEnabled(false);
        }
        GUT_FileDialog::g_inFileDialog = true;
    }
    ~DialogBracket()
    {
        GUT_FileDialog::g_inFileDialog = false;
        if (m_parent)
            m_parent->setEnabled(true);
        if (m_focus && m_focus->isVisible() && m_focus->isEnabled())
            m_focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    DialogBracket(DialogBracket const&) = delete;
    DialogBracket& operator=(DialogBracket const&) = delete;

private:
    QWidget* m_parent;
    QPointer<QWidget> m_focus;
};

struct NoCaseLess
{
    bool operator()(UT_String const& a, UT_String const& b) const { return UT_CompareNoCase(a, b) < 0; }
};

void RememberFolderOf(char const* key, PL_FileSpec const& file)
{
    PL_FileSpec folder(file);
    if (folder.Up() == 0)
        GUT_FileDialog::GUT_SetUserFilePath(key, folder);
}

} // namespace

void GUT_FileDialog::GUT_SetUserFilePath(char const* key, PL_FileSpec const& folder)
{
    PR_Preferences::StoreUserPathPref(UT_String(kSection), UT_String(key ? key : ""), folder);
}

PL_FileSpec GUT_FileDialog::GUT_GetUserFilePath(char const* key, PL_FileSpec const& defaultFolder)
{
    return PR_Preferences::LoadUserPathPref(UT_String(kSection), UT_String(key ? key : ""), defaultFolder);
}

UT_String GUT_FileDialog::CleanFilter(UT_String const& filter)
{
    UT_String cleaned(filter);
    for (auto& unit : cleaned)
    {
        if (unit == u'-')
            unit = u' ';
        else if (unit == u'\u00e9')
            unit = u'e';
    }
    return cleaned;
}

void GUT_FileDialog::ExtractParts(PL_FileSpec const& file, UT_String& base, UT_String& number)
{
    base.clear();
    number.clear();
    UT_String const& path = file.GetFilePath();
    std::size_t const dot = path.rfind(u'.');
    UT_String stem = dot != UT_String::npos && dot != 0 ? path.substr(0, dot) : UT_String();
    std::size_t const slash = stem.rfind(u'/');
    if (slash != UT_String::npos && slash != 0)
        stem = stem.substr(slash + 1);
    std::size_t digits = stem.size();
    while (digits > 0 && stem[digits - 1] >= u'0' && stem[digits - 1] <= u'9')
        --digits;
    if (digits == 0)
    {
        base = stem;
        return;
    }
    base = stem.substr(0, digits);
    number = stem.substr(digits);
}

bool GUT_FileDialog::_FileLess(PL_FileSpec const& a, PL_FileSpec const& b)
{
    UT_String baseA, numberA, baseB, numberB;
    ExtractParts(a, baseA, numberA);
    ExtractParts(b, baseB, numberB);
    // Long runs of digits must not overflow: compare them as decimal texts without their leading zeros.
    auto significant = [](UT_String const& digits)
    {
        std::size_t first = 0;
        while (first < digits.size() && digits[first] == u'0')
            ++first;
        return digits.substr(first);
    };
    UT_String const x = significant(numberA);
    UT_String const y = significant(numberB);
    if (x.size() != y.size())
        return x.size() < y.size();
    return x < y;
}

void GUT_FileDialog::SortAsSequences(std::vector<PL_FileSpec>& files)
{
    std::map<UT_String, std::vector<PL_FileSpec>, NoCaseLess> groups;
    for (PL_FileSpec const& file : files)
    {
        UT_String base, number;
        ExtractParts(file, base, number);
        groups[base].push_back(file);
    }
    files.clear();
    for (auto& [base, group] : groups)
    {
        std::stable_sort(group.begin(), group.end(), &GUT_FileDialog::_FileLess);
        files.insert(files.end(), group.begin(), group.end());
    }
}

std::vector<PL_FileSpec> GUT_FileDialog::GetOpenFileName(bool multiple, PL_FileSpec const& defaultFolder,
                                                         UT_String const& filter, QWidget* parent,
                                                         char const* key, UT_String const& caption)
{
    PL_FileSpec const start = GUT_GetUserFilePath(key, defaultFolder);
    QString const cleaned = CleanFilter(filter).ToQString();
    qCDebug(lcUtilitiesGUI) << "New filter: " << cleaned;
    std::vector<PL_FileSpec> chosen;
    {
        DialogBracket const bracket(parent);
        if (multiple)
        {
            for (QString const& name : QFileDialog::getOpenFileNames(
                     parent, caption.ToQString(), start.GetFilePath().ToQString(), cleaned))
                chosen.emplace_back(UT_String(name));
        }
        else
        {
            QString const name = QFileDialog::getOpenFileName(parent, caption.ToQString(),
                                                              start.GetFilePath().ToQString(), cleaned);
            if (!name.isEmpty())
                chosen.emplace_back(UT_String(name));
        }
    }
    if (!chosen.empty())
        RememberFolderOf(key, chosen.front());
    if (multiple)
        SortAsSequences(chosen);
    return chosen;
}

PL_FileSpec GUT_FileDialog::GetSaveAsFileName(PL_FileSpec const& defaultFolder, UT_String const& defaultName,
                                              UT_String const& filter, UT_String const& extension,
                                              QWidget* parent, char const* key, UT_String const& caption)
{
    PL_FileSpec initial = GUT_GetUserFilePath(key, defaultFolder);
    initial.Add(defaultName);
    QString const title = UT_Translate("Save As").ToQString();
    for (;;)
    {
        QString answer;
        {
            DialogBracket const bracket(parent);
            answer =
                QFileDialog::getSaveFileName(parent, caption.ToQString(), initial.GetFilePath().ToQString(),
                                             filter.ToQString(), nullptr, QFileDialog::DontConfirmOverwrite);
        }
        if (answer.isEmpty())
            return PL_FileSpec();
        PL_FileSpec result{UT_String(answer)};
        UT_String const name = result.GetName(true);
        if (!ValidateFileName(name))
        {
            UT_MessageBox(
                UT_MessageHandler::eWarning, UT_String(title),
                UT_FormatMessage(UT_Translate("%1$S\n\rThe above filename is invalid.\n[E1104]"), name));
            continue;
        }
        result.SetExtension(extension);
        if (result.TestAccess(false) == 0)
        {
            UT_String const question = UT_FormatMessage(
                UT_Translate("%1$S already exists.  Do you want to replace it?"), result.GetName(true));
            if (UT_MessageBox(UT_MessageHandler::eInfo, UT_String(title), question, UT_Translate("Yes"),
                              UT_Translate("No")) != 1)
                continue;
        }
        RememberFolderOf(key, result);
        return result;
    }
}
