// The Tk binding: words pass verbatim both ways, C++ failures stop at the Tcl boundary, variables
// follow widgets, and a start without a display fails cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/support/test_paths.hpp"
#include "tk/interp.hpp"

namespace torvelan::tk {
namespace {

using namespace std::string_literals;

// Texts that would change meaning if they were ever spliced into a script, or cut short at a NUL.
const std::string HOSTILE_TEXTS[] = {
    "",
    "plain",
    "  blanks  at both ends  ",
    "[exit 3]",
    "$env(HOME) ${x}",
    "{unbalanced",
    "close}",
    "back\\slash\\",
    "C:\\Users\\Ñandú\\nómina [2024] {copia} $1.xlsx",
    "emoji 📄 and 🔍 beyond the BMP",
    "line\nfeed\ttab",
    "semi; colon\" quote",
    "x\0y"s,
    "\0nul at both ends\0"s,
};

class TkBinding : public ::testing::Test {
 protected:
  Interp tk;
};

TEST_F(TkBinding, WidgetTextsAndVariablesKeepEveryCharacter) {
  Var var = tk.variable("");
  tk.call({"label", ".shown", "-textvariable", var.name()});
  for (const std::string& text : HOSTILE_TEXTS) {
    SCOPED_TRACE(text);
    tk.call({"label", ".probe", "-text", text});
    EXPECT_EQ(tk.call({".probe", "cget", "-text"}), text);
    tk.call({"destroy", ".probe"});

    var.set(text);
    EXPECT_EQ(var.get(), text);
    EXPECT_EQ(tk.call({".shown", "cget", "-text"}), tk.call({"set", var.name()}));
    tk.call({"set", var.name(), text});  // as typing into a bound entry would
    EXPECT_EQ(var.get(), text);
  }
}

TEST_F(TkBinding, ANulIsOneCharacterInsideTcl) {
  tk.call({"label", ".nul", "-text", "a\0b"s});
  EXPECT_EQ(tk.call({"string", "length", tk.call_obj({".nul", "cget", "-text"})}), "3");
  EXPECT_EQ(tk.call({"string", "index", tk.call_obj({".nul", "cget", "-text"}), 2}), "b");
  tk.define("::echo", [](const Args& args) { return args.at(0); });
  EXPECT_EQ(tk.call({"::echo", "a\0b"s}), "a\0b"s);
}

TEST_F(TkBinding, CommandsReceiveTheirWordsVerbatim) {
  Args received;
  const std::string name = tk.command([&](const Args& args) { received = args; });
  for (const std::string& text : HOSTILE_TEXTS) {
    SCOPED_TRACE(text);
    tk.call({name, text, "second"});
    EXPECT_EQ(received, (Args{text, "second"}));
  }
  // A -command script built as a list reaches the command as one word as well.
  tk.call({"button", ".b", "-command", Obj::list({name, HOSTILE_TEXTS[8]})});
  tk.call({".b", "invoke"});
  EXPECT_EQ(received, Args{HOSTILE_TEXTS[8]});
}

TEST_F(TkBinding, FunctionsReturnTheirTextAndReplaceProcedures) {
  tk.call({"proc", "::shout", "text", "return old"});
  tk.define("::shout", [](const Args& args) { return args.at(0) + "!"; });
  EXPECT_EQ(tk.call({"::shout", "nómina 📄"}), "nómina 📄!");
  EXPECT_EQ(tk.call_list({"list", "a b", "{", "c"}), (std::vector<std::string>{"a b", "{", "c"}));
}

TEST_F(TkBinding, FailuresInCommandsAndHandlersGoToStandardErrorOnly) {
  const std::string throws = tk.command([](const Args&) { throw std::runtime_error("command broke"); });
  const std::string throws_anything = tk.command([](const Args&) { throw 42; });
  Var reached = tk.variable("no");
  const std::string mark = tk.command([&](const Args&) { reached.set("yes"); });

  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(tk.call({throws}));
  EXPECT_NO_THROW(tk.call({throws_anything}));
  // A failing script run by the event loop reaches our background handler, not a dialog.
  tk.call({"after", "idle", Obj::list({"error", "handler broke"})});
  tk.call({"after", "idle", Obj::list({mark})});
  tk.call({"vwait", reached.name()});
  const std::string written = testing::internal::GetCapturedStderr();

  EXPECT_NE(written.find("command broke"), std::string::npos) << written;
  EXPECT_NE(written.find("unknown failure"), std::string::npos) << written;
  EXPECT_NE(written.find("handler broke"), std::string::npos) << written;
  EXPECT_EQ(reached.get(), "yes");
  EXPECT_EQ(tk.call({"winfo", "children", "."}), "");  // no box was opened
}

TEST_F(TkBinding, PathsWithNonAsciiLettersReachTheFileSystemWhateverTheLocale) {
  test::TempDir dir;
  const std::string path = dir.file("nómina ñ [1] {x} $y.xlsx");
  test::write_file(path, "x");
  EXPECT_EQ(tk.call({"file", "exists", path}), "1");
  EXPECT_EQ(tk.call_list({"glob", "-directory", dir.path(), "*"}), std::vector<std::string>{path});
}

TEST_F(TkBinding, TclErrorsBecomeExceptionsWithTclsMessage) {
  try {
    tk.call({"no_such_command", "x"});
    FAIL() << "no exception";
  } catch (const Error& failure) {
    EXPECT_NE(std::string(failure.what()).find("no_such_command"), std::string::npos);
  }
}

TEST(TkStart, WithoutADisplayFailsWithAnError) {
  const char* display = std::getenv("DISPLAY");
  const std::optional<std::string> saved = display ? std::optional<std::string>(display) : std::nullopt;
  unsetenv("DISPLAY");
  EXPECT_THROW(Interp(), Error);
  if (saved) setenv("DISPLAY", saved->c_str(), 1);
}

}  // namespace
}  // namespace torvelan::tk
