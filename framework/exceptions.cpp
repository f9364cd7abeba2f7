// Classifying a caught exception by what the operator is told about it.
#include "exceptions.h"

#include "framework_ids.h"

#include <new>

// Rethrows the stored exception so that the catch clauses sort it by type into a Failure, which
// FailureMessageId then turns into a string id. CWinApp::ProcessWndProcException calls the two in
// that order and shows no box when the id is 0.
Failure ClassifyFailure(const std::exception_ptr& failure) noexcept {
    // std::rethrow_exception requires a non-null pointer, so an empty one is answered before it.
    if (!failure)
        return Failure::Other;
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return Failure::OutOfMemory;
    } catch (const CUserException&) {
        return Failure::AlreadyReported;
    } catch (const CResourceException&) {
        return Failure::ResourceUnavailable;
    } catch (const CNotSupportedException&) {
        return Failure::NotSupported;
    } catch (...) {
        return Failure::Other;
    }
}

UINT FailureMessageId(Failure failure, UINT otherId) noexcept {
    switch (failure) {
    case Failure::OutOfMemory:
        return FW_IDS_OUT_OF_MEMORY;
    case Failure::AlreadyReported:
        return 0;
    case Failure::ResourceUnavailable:
        return FW_IDS_RESOURCE_UNAVAILABLE;
    case Failure::NotSupported:
        return FW_IDS_NOT_SUPPORTED;
    case Failure::Other:
        break;
    }
    return otherId;
}
