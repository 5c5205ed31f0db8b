#include "UT_ImageServices.h"

UT_KeyingFilter* UT_KeyingFilter::_instance = nullptr;
UT_BitmapVectorizerProvider* UT_BitmapVectorizerProvider::_instance = nullptr;

UT_KeyingFilter::~UT_KeyingFilter() = default;
UT_BitmapVectorizerProvider::~UT_BitmapVectorizerProvider() = default;
