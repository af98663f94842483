// The one failure of reading a receipt.
#pragma once

#include <stdexcept>

namespace torvelan {

// A receipt that cannot be read or parsed; what() is the system's or the parser's description.
class ReceiptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace torvelan
