// The one holder of the fault hook, and the check every call to the system
// makes before it runs.
#include "fault_hook.h"

#include <utility>

namespace ferrolist::os {

namespace {

TFaultHook& Hook() {
    static TFaultHook hook;
    return hook;
}

}  // namespace

bool Injected(TCall call, std::size_t& bytes) {
    const TFaultHook& hook = Hook();
    if (!hook) return false;
    const int error = hook(call, bytes);
    if (error == 0) return false;
    SetLastSystemError(error);
    return true;
}

bool Injected(TCall call) {
    std::size_t none = 0;
    return Injected(call, none);
}

void SetFaultHook(TFaultHook hook) { Hook() = std::move(hook); }

}  // namespace ferrolist::os
