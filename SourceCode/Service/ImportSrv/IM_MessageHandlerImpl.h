#pragma once
// What importers report while they run: the features of a file they could not render (shown in the import
// report, each once, unless the user switched its text off), and messages that are kept and never shown.
// Beside it: the message handler installed while a drawing reader runs, which collects the texts of the
// messages raised meanwhile instead of showing them, and the adapter that passes a cancel click on a progress
// window to an importer.

#include "SDK_Framework.h"
#include "SDK_Importers.h"
#include "UT_MessageHandler.h"
#include "UT_Progress.h"
#include "UT_String.h"

#include <set>
#include <utility>
#include <vector>

class IM_MessageHandlerImpl : public SDK_MessageHandler
{
public:
    IM_MessageHandlerImpl() = default;
    ~IM_MessageHandlerImpl() override = default;

    void HandleMessage(MessageFlags flags, char16_t const* text) override;
    void HandleUnsupportedFeatureWarning(UnsupportedFeature feature) override;

    // "\nUnsupported Features:\n", a line per feature in ascending order and "\n"; empty without any.
    void GetReport(UT_String& report, int& count) const;
    // Adds the features to `into`, then forgets features and messages.
    void Reset(std::set<UnsupportedFeature>& into);
    void Reset();

    // The line a feature has in the report.
    static UT_String FeatureText(UnsupportedFeature feature);

private:
    std::set<UnsupportedFeature> m_features;
    std::set<std::pair<MessageFlags, UT_String>> m_messages;
};

class Import_MessageHandler : public UT_MessageHandler
{
public:
    // Questions (a message with a first button label) are answered 0 and not kept; other texts are kept
    // once each, in arrival order, and answered 1.
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                      UT_String const& button1, UT_String const& button2, UT_String const& button3) override;
    // Appends each text and "\n" to out; count is their number. True when out is not empty.
    bool GetMessages(UT_String& out, int& count) const;

private:
    std::vector<UT_String> m_texts;
};

class IM_CancellationAdapter : public UT_CancelObserver
{
public:
    // Tells the target the import starts (SetCancel(false)).
    IM_CancellationAdapter(SDK_CancellableInterface* target, UT_CancellerSubject* subject);
    ~IM_CancellationAdapter() override;

    void CancelCallBack() override;

private:
    SDK_CancellableInterface* m_target; // not owned; may be null
};
