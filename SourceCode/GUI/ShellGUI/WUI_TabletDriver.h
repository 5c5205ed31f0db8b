#pragma once
// Asking the pen-tablet driver to resend its last event of a kind. The toolkit's own tablet proximity events
// carry the pen here, so no driver is addressed and every request answers that it is not supported.

// The status of a request the platform cannot make.
constexpr int kTabletRequestNotSupported = -4;

// The driver's address; never available here.
int GetTabletDriverTarget(void* target);
// Asks the driver to resend its last tablet event of `type`; returns the request's status.
int ResendLastTabletEventofType(unsigned type);
