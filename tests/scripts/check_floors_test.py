#!/usr/bin/python3
"""scripts/check-floors on small planted trees: each wall crossing fails naming its file and line."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-floors"

# A tree that keeps every wall; each case below plants one file on top of it.
CLEAN = {
    "platform/files.hpp": '#include "text/trim.hpp"\n',
    "tk/interp.cpp": '#include "tk/interp.hpp"\n#include "platform/failure_report.hpp"\n',
    "engine/text.cpp": '#include "engine/text.hpp"\n#include <string>\n',
    "tk/obj.cpp": '#include <tcl.h>\n#include <tk.h>\n',
    "update/check.hpp": '#include "tk/root_window.hpp"\n',
    "ui/app.hpp": '#include "engine/mapping.hpp"\n#include "update/prompt.hpp"\n',
    "tests/update/prompt_test.cpp": '#include "tests/support/scripted_dialogs.hpp"\n#include "tk/tk_poster.hpp"\n',
    "tests/ui/window_test.cpp": '#include "tests/ui/window_fixture.hpp"\n',
    "tools/probe.cpp": '#include "ui/app.hpp"\n',
    "platform/CMakeLists.txt": "add_library(torvelan_platform STATIC x.cpp)\n"
                               "target_link_libraries(torvelan_platform PUBLIC torvelan_text)\n",
    "ui/CMakeLists.txt": "target_link_libraries(torvelan_ui PUBLIC torvelan_engine\n  torvelan_update torvelan_tk)\n",
    "tests/tk/CMakeLists.txt": "torvelan_test_program(tk_tests torvelan_tk)\n",
}

# (planted file, its text, the line the check must print; None: the tree stays clean)
CASES = [
    ("engine/layout.cpp", '#include <string>\n#include "ui/app.hpp"\n',
     'engine/layout.cpp:2: engine/ may not include from ui/ ("ui/app.hpp")'),
    ("update/prompt.hpp", '#include "ui/tk/root_window.hpp"\n',
     'update/prompt.hpp:1: update/ may not include from ui/ ("ui/tk/root_window.hpp")'),
    ("tk/var.cpp", '  #  include "engine/text.hpp"\n', 'tk/var.cpp:1: tk/ may not include from engine/'),
    ("ui/app.cpp", '#include <string>\n#include <tk.h>\n', "ui/app.cpp:2: only tk/ may include <tk.h>"),
    ("platform/xlsx.cpp", '#include "update/settings.hpp"\n', "platform/xlsx.cpp:1: platform/ may not include"),
    ("text/trim.cpp", '#include "platform/files.hpp"\n', "text/trim.cpp:1: text/ may not include"),
    ("tests/platform/files_test.cpp", '#include "engine/text.hpp"\n',
     "tests/platform/files_test.cpp:1: tests/platform/ may not include from engine/"),
    ("tests/update/check_test.cpp", '#include "tests/ui/window_fixture.hpp"\n',
     "tests/update/check_test.cpp:1: tests/update/ may not include from tests/ui/"),
    ("tests/ui/nul_test.cpp", '#include "command_window.hpp"\n',
     'tests/ui/nul_test.cpp:1: "command_window.hpp" does not name its folder'),
    ("tests/ui/boxes_test.cpp", '#include "support/test_paths.hpp"\n',
     'tests/ui/boxes_test.cpp:1: "support/test_paths.hpp" is in no floor'),
    ("engine/CMakeLists.txt", "target_link_libraries(torvelan_engine PUBLIC torvelan_platform\n  torvelan_ui)\n",
     "engine/CMakeLists.txt:2: engine/ may not link torvelan_ui"),
    ("tests/platform/CMakeLists.txt", "torvelan_test_program(platform_tests torvelan_platform torvelan_engine)\n",
     "tests/platform/CMakeLists.txt:1: tests/platform/ may not link torvelan_engine"),
    ("update/CMakeLists.txt", "target_link_libraries(torvelan_update PUBLIC torvelan_ui_tk)\n",
     "update/CMakeLists.txt:1: torvelan_ui_tk is no floor's library"),
    ("ui/startup.cpp", '#include "tk/interp.hpp"\n#include "platform/background.hpp"\n#include "text/trim.hpp"\n', None),
    ("fuzz/fuzz_template.cpp", '#include "engine/templates.hpp"\n', None),
]


def run_check(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True, check=False)


class CheckFloors(unittest.TestCase):
    def test_each_crossing_fails_naming_file_and_line(self):
        for planted, text, expected in CASES:
            with self.subTest(planted=planted), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                for path, content in {**CLEAN, planted: text}.items():
                    (root / path).parent.mkdir(parents=True, exist_ok=True)
                    (root / path).write_text(content)
                result = run_check(root)
                if expected is None:
                    self.assertEqual((result.returncode, result.stderr), (0, ""))
                else:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn(expected, result.stderr)
                    self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)

    def test_a_folder_without_the_tree_fails_with_a_message(self):
        with tempfile.TemporaryDirectory() as folder:
            result = run_check(pathlib.Path(folder))
        self.assertEqual(result.returncode, 2)
        self.assertIn("holds no source tree", result.stderr)


if __name__ == "__main__":
    unittest.main()
