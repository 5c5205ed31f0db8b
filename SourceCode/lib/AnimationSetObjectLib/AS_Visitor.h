#pragma once
// The visitor hook of the levels: a visitor derives from Visitor<T, void> for each class it can visit, and a
// visitable object offers itself as the classes it is, most derived first.

class BaseVisitor
{
public:
    virtual ~BaseVisitor() = default;
};

template <class T, typename R = void> class Visitor
{
public:
    virtual ~Visitor() = default;
    virtual R Visit(T& visited) = 0;
};

template <typename R = void> class BaseVisitable
{
public:
    virtual ~BaseVisitable() = default;
    virtual R Accept(BaseVisitor& visitor) = 0;
};
