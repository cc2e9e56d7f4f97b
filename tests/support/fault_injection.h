// Faults injected into the file layer's calls to the operating system.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "files.h"

namespace ferrolist {

// Installs a fault hook for as long as it lives.
class TFaultScope {
  public:
    explicit TFaultScope(os::TFaultHook hook) { os::SetFaultHook(std::move(hook)); }
    ~TFaultScope() { os::SetFaultHook({}); }
    TFaultScope(const TFaultScope&) = delete;
    TFaultScope& operator=(const TFaultScope&) = delete;
};

// A hook that records every call in seen and fails the one at index failAt
// (counting from 0) with error; with failAt past the calls, none fails.
inline os::TFaultHook FailCall(std::vector<os::TCall>& seen, std::size_t failAt, int error) {
    return [&seen, failAt, error](os::TCall call, std::size_t&) {
        seen.push_back(call);
        return seen.size() - 1 == failAt ? error : 0;
    };
}

}  // namespace ferrolist
