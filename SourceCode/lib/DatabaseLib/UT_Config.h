#pragma once
// Product-wide switches, numbers and names, read by id from the one table
// registered for each table class T. Ids that no table set read as true, 0 and
// the empty string.

#include "UT_String.h"

#include <map>
#include <memory>

template <class T> class UT_Config
{
public:
    using BoolMap = std::map<typename T::BoolConfig_t, bool>;
    using IntMap = std::map<typename T::IntConfig_t, int>;
    using StringMap = std::map<typename T::StringConfig_t, UT_String>;

    // Takes ownership of the table (deleting the one registered before) and
    // lets it write its entries. The maps are not cleared first: a later
    // table overwrites only the ids it sets.
    static void Register(T* table)
    {
        Instance().reset(table);
        if (table)
            table->Init(Bools(), Ints(), Strings());
    }

    static bool GetConfig(typename T::BoolConfig_t id)
    {
        auto const found = Bools().find(id);
        return found == Bools().end() ? true : found->second;
    }

    static int GetConfig(typename T::IntConfig_t id)
    {
        auto const found = Ints().find(id);
        return found == Ints().end() ? 0 : found->second;
    }

    static UT_String GetConfig(typename T::StringConfig_t id)
    {
        auto const found = Strings().find(id);
        return found == Strings().end() ? UT_String() : found->second;
    }

    // The registered table, for its virtual operations; null before Register.
    static T* GetInstance() { return Instance().get(); }

private:
    // Built on first use, so that tables registered or read from other static
    // initialisers never meet an unconstructed map.
    static std::unique_ptr<T>& Instance()
    {
        static std::unique_ptr<T> instance;
        return instance;
    }
    static BoolMap& Bools()
    {
        static BoolMap values;
        return values;
    }
    static IntMap& Ints()
    {
        static IntMap values;
        return values;
    }
    static StringMap& Strings()
    {
        static StringMap values;
        return values;
    }
};
