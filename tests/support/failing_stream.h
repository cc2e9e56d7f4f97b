// A stream over bytes in memory whose reads fail from a given one on, as a
// disk that gives up part way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "error.h"
#include "stream.h"

namespace ferrolist::testing {

class TFailingStream final : public TReadStream {
  public:
    // The first goodReads reads work; every later one throws Error.
    TFailingStream(const std::vector<std::uint8_t>& bytes, int goodReads)
        : inner_(bytes), goodReads_(goodReads) {}
    std::size_t Read(void* dst, std::size_t n) override {
        if (goodReads_-- <= 0) throw Error(msg::CannotRead("list", "Input/output error"));
        return inner_.Read(dst, n);
    }
    std::int64_t Position() const override { return inner_.Position(); }
    void SetPosition(std::int64_t position) override { inner_.SetPosition(position); }
    std::int64_t Size() const override { return inner_.Size(); }

  private:
    TMemoryReadStream inner_;
    int goodReads_;
};

}  // namespace ferrolist::testing
