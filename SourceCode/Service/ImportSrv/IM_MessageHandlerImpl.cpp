#include "IM_MessageHandlerImpl.h"

#include "UT_AnnoyingMessage.h"
#include "UT_Translate.h"

#include <QString>

#include <algorithm>

namespace
{
constexpr int kLastFeature = SDK_MessageHandler::eOther;
}

UT_String IM_MessageHandlerImpl::FeatureText(UnsupportedFeature feature)
{
    static char const* const texts[] = {"Text\n",
                                        "Even-Odd Rule Clipping\n",
                                        "Even-Odd Rule Filling\n",
                                        "Set Line Join Type\n",
                                        "Set Line Cap Style\n",
                                        "Set Line Dash\n",
                                        "Shading Type\n",
                                        "Image Masking\n",
                                        "Other\n"};
    if (feature < 0 || feature > kLastFeature)
        return UT_String();
    return UT_String(texts[feature]);
}

void IM_MessageHandlerImpl::HandleMessage(MessageFlags flags, char16_t const* text)
{
    m_messages.emplace(flags, text ? UT_String(QString::fromUtf16(text)) : UT_String());
}

void IM_MessageHandlerImpl::HandleUnsupportedFeatureWarning(UnsupportedFeature feature)
{
    if (feature < 0 || feature > kLastFeature)
        return;
    if (UT_ShouldShowThisAnnoyingMessage(FeatureText(feature)))
        m_features.insert(feature);
}

void IM_MessageHandlerImpl::GetReport(UT_String& report, int& count) const
{
    report.clear();
    count = static_cast<int>(m_features.size());
    if (m_features.empty())
        return;
    report = UT_Translate(UT_String("\nUnsupported Features:\n"));
    for (UnsupportedFeature feature : m_features)
        report += FeatureText(feature);
    report += UT_String("\n");
}

void IM_MessageHandlerImpl::Reset(std::set<UnsupportedFeature>& into)
{
    into.insert(m_features.begin(), m_features.end());
    Reset();
}

void IM_MessageHandlerImpl::Reset()
{
    m_features.clear();
    m_messages.clear();
}

int Import_MessageHandler::HandleMessage(MessageType, UT_String const&, UT_String const& text,
                                         UT_String const& button1, UT_String const&, UT_String const&)
{
    if (!button1.empty())
        return 0;
    if (std::find(m_texts.begin(), m_texts.end(), text) == m_texts.end())
        m_texts.push_back(text);
    return 1;
}

bool Import_MessageHandler::GetMessages(UT_String& out, int& count) const
{
    for (UT_String const& text : m_texts)
        out += text + UT_String("\n");
    count = static_cast<int>(m_texts.size());
    return !out.empty();
}

IM_CancellationAdapter::IM_CancellationAdapter(SDK_CancellableInterface* target, UT_CancellerSubject* subject)
    : UT_CancelObserver(subject), m_target(target)
{
    if (m_target)
        m_target->SetCancel(false);
}

IM_CancellationAdapter::~IM_CancellationAdapter() = default;

void IM_CancellationAdapter::CancelCallBack()
{
    if (m_target)
        m_target->SetCancel(true);
}
