#pragma once
// Thin handles through which peg data renumbers and shifts the keys of one of its functions without knowing
// its kind; the function is not owned.

#include "C3DFunction.h"
#include "CFunctionBase.h"

class SP_FunctionAccessor
{
public:
    explicit SP_FunctionAccessor(CFunctionBase* function = nullptr) : m_function(function) {}
    void SetFunction(CFunctionBase* function) { m_function = function; }
    CFunctionBase* GetFunction() const { return m_function; }
    void OffsetPoints(int start, int delta)
    {
        if (m_function)
            m_function->OffsetPoints(start, delta);
    }
    void Resequence()
    {
        if (m_function)
            m_function->Resequence();
    }

private:
    CFunctionBase* m_function;
};

class SP_3DFunctionAccessor
{
public:
    explicit SP_3DFunctionAccessor(C3DFunction* function = nullptr) : m_function(function) {}
    void SetFunction(C3DFunction* function) { m_function = function; }
    C3DFunction* GetFunction() const { return m_function; }
    void OffsetPoints(int start, int delta)
    {
        if (m_function)
            m_function->OffsetPoints(start, delta);
    }
    void Resequence()
    {
        if (m_function)
            m_function->Resequence();
    }

private:
    C3DFunction* m_function;
};
