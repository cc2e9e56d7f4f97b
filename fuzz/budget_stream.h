// A read stream that stops a reader after a number of reads.
//
// The readers bound their own work (the table budget, the node and
// reference limits), but their limits allow loads of a second or more each;
// a fuzz target that spent that on every input would try far fewer inputs.
// The targets therefore stop a load after kReads reads by throwing
// TBudgetSpent out of the stream, and check what the reader left behind.
// The readers' own limits are reached in full by the hostile-file tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stream.h"

namespace ferrolist::fuzz {

// Not a ferrolist::Error: no reader may catch or translate it.
struct TBudgetSpent {};

class TBudgetReadStream final : public TReadStream {
  public:
    TBudgetReadStream(TReadStream& inner, std::size_t reads) : inner_(inner), left_(reads) {}

    std::size_t Read(void* dst, std::size_t n) override {
        if (left_ == 0) throw TBudgetSpent{};
        --left_;
        return inner_.Read(dst, n);
    }
    std::int64_t Position() const override { return inner_.Position(); }
    void SetPosition(std::int64_t position) override { inner_.SetPosition(position); }
    std::int64_t Size() const override { return inner_.Size(); }

  private:
    TReadStream& inner_;
    std::size_t left_;
};

}  // namespace ferrolist::fuzz
