#include "IMAIC_SaneOptions.h"

#include <cstring>

IMAIC_SaneOptions::IMAIC_SaneOptions(SANE_Handle handle) : m_handle(handle) {}

int IMAIC_SaneOptions::find(char const* name) const
{
    // Option 0 is the count of options; its value bounds the walk.
    SANE_Int count = 0;
    if (sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (SANE_Int option = 1; option < count; ++option)
    {
        SANE_Option_Descriptor const* found = sane_get_option_descriptor(m_handle, option);
        if (found && found->name && std::strcmp(found->name, name) == 0 && SANE_OPTION_IS_ACTIVE(found->cap))
            return option;
    }
    return -1;
}

SANE_Option_Descriptor const* IMAIC_SaneOptions::descriptor(int option) const
{
    return option < 0 ? nullptr : sane_get_option_descriptor(m_handle, option);
}

bool IMAIC_SaneOptions::number(int option, double& value) const
{
    SANE_Option_Descriptor const* about = descriptor(option);
    if (!about || (about->type != SANE_TYPE_INT && about->type != SANE_TYPE_FIXED) ||
        about->size < static_cast<SANE_Int>(sizeof(SANE_Word)))
        return false;
    // A vector option answers all its words; the first one is the value here.
    std::vector<SANE_Word> words(static_cast<size_t>(about->size) / sizeof(SANE_Word) + 1);
    if (sane_control_option(m_handle, option, SANE_ACTION_GET_VALUE, words.data(), nullptr) !=
        SANE_STATUS_GOOD)
        return false;
    value = about->type == SANE_TYPE_FIXED ? SANE_UNFIX(words[0]) : static_cast<double>(words[0]);
    return true;
}

bool IMAIC_SaneOptions::setNumber(int option, double value)
{
    SANE_Option_Descriptor const* about = descriptor(option);
    if (!about || (about->type != SANE_TYPE_INT && about->type != SANE_TYPE_FIXED) ||
        !SANE_OPTION_IS_SETTABLE(about->cap))
        return false;
    SANE_Word word = about->type == SANE_TYPE_FIXED ? SANE_FIX(value) : static_cast<SANE_Word>(value);
    SANE_Int info = 0;
    return sane_control_option(m_handle, option, SANE_ACTION_SET_VALUE, &word, &info) == SANE_STATUS_GOOD;
}

bool IMAIC_SaneOptions::text(int option, std::string& value) const
{
    SANE_Option_Descriptor const* about = descriptor(option);
    if (!about || about->type != SANE_TYPE_STRING || about->size <= 0)
        return false;
    std::vector<char> buffer(static_cast<size_t>(about->size) + 1, '\0');
    if (sane_control_option(m_handle, option, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) !=
        SANE_STATUS_GOOD)
        return false;
    value.assign(buffer.data());
    return true;
}

bool IMAIC_SaneOptions::setText(int option, std::string const& value)
{
    SANE_Option_Descriptor const* about = descriptor(option);
    if (!about || about->type != SANE_TYPE_STRING || !SANE_OPTION_IS_SETTABLE(about->cap) ||
        value.size() + 1 > static_cast<size_t>(about->size))
        return false;
    std::vector<char> buffer(static_cast<size_t>(about->size), '\0');
    std::memcpy(buffer.data(), value.c_str(), value.size());
    SANE_Int info = 0;
    return sane_control_option(m_handle, option, SANE_ACTION_SET_VALUE, buffer.data(), &info) ==
           SANE_STATUS_GOOD;
}

std::vector<std::string> IMAIC_SaneOptions::textChoices(int option) const
{
    std::vector<std::string> choices;
    SANE_Option_Descriptor const* about = descriptor(option);
    if (about && about->constraint_type == SANE_CONSTRAINT_STRING_LIST && about->constraint.string_list)
        for (SANE_String_Const const* entry = about->constraint.string_list; *entry; ++entry)
            choices.emplace_back(*entry);
    return choices;
}
