#pragma once
// The exception of the persistence layer; it carries a user-visible message.

#include "UT_String.h"

#include <exception>

class DB_Exception : public std::exception
{
public:
    explicit DB_Exception(UT_String const& message);
    explicit DB_Exception(char const* message);
    DB_Exception(DB_Exception const& other) = default;
    ~DB_Exception() override;

    UT_String const& GetMessage() const { return m_message; }
    char const* what() const noexcept override;

private:
    UT_String m_message;
};
