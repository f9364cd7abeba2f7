// The framework's exceptions (a refused field, a missing resource, an unsupported operation)
// and the classification by which failures are reported to the operator.
#pragma once

#include <windows.h>

#include <exception>

class CException {
public:
    virtual ~CException() = default;
};

// The failure has already been reported (a refused field): abandon without another message.
class CUserException : public CException {};

// A needed resource or system object cannot be had.
class CResourceException : public CException {};

// An operation the platform or the framework does not support (a missing control, say).
class CNotSupportedException : public CException {};

// What a caught exception means for the operator. Memory running out is std::bad_alloc.
enum class Failure { OutOfMemory, AlreadyReported, ResourceUnavailable, NotSupported, Other };

Failure ClassifyFailure(const std::exception_ptr& failure) noexcept;

// The string id of a failure's words; 0 for one already reported. `otherId` serves a failure
// without words of its own.
UINT FailureMessageId(Failure failure, UINT otherId) noexcept;
