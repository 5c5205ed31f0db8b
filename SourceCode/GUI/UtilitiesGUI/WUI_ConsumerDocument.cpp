#include "WUI_ConsumerDocument.h"

WUI_ConsumerDocument::~WUI_ConsumerDocument() = default;
