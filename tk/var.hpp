// A Tk text variable: widgets bound to it through -textvariable follow it both ways.
#pragma once

#include <string>
#include <utility>

struct Tcl_Interp;

namespace torvelan::tk {

// Interface thread only, like the interpreter that holds the variable.
class Var {
 public:
  Var() = default;  // no variable yet; assign one from Interp::variable
  Var(Tcl_Interp* interp, std::string name) : interp_(interp), name_(std::move(name)) {}
  const std::string& name() const { return name_; }  // for -textvariable
  std::string get() const;                           // empty text when unset
  // Tcl's refusal (a failing trace) is ignored.
  void set(const std::string& value) const;

 private:
  Tcl_Interp* interp_ = nullptr;
  std::string name_;
};

}  // namespace torvelan::tk
