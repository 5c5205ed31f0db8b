#pragma once
// Helpers of the lip-sync tests: built-in data with some streams replaced, and model bytes as tokens.

#include "LipSyncConfigAdaptor.h"

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace lipsync_test
{

// Serves the built-in data except the streams given here.
class OverrideAdaptor : public LipSyncConfigAdaptor
{
public:
    std::map<std::string, std::string> streams;

    void get_stream(char const* name, std::istringstream& stream) override
    {
        auto const it = streams.find(name);
        if (it == streams.end())
            return LipSyncConfigAdaptor::get_stream(name, stream);
        stream.str(it->second);
        stream.clear();
    }
};

inline std::string BuiltIn(char const* name)
{
    LipSyncConfigAdaptor adaptor;
    std::istringstream stream;
    adaptor.get_stream(name, stream);
    return stream.str();
}

inline std::vector<float> Tokens(std::string const& bytes)
{
    std::vector<float> tokens(bytes.size() / 4);
    std::memcpy(tokens.data(), bytes.data(), tokens.size() * 4);
    return tokens;
}

inline std::string Bytes(std::vector<float> const& tokens)
{
    return std::string(reinterpret_cast<char const*>(tokens.data()), tokens.size() * 4);
}

} // namespace lipsync_test
