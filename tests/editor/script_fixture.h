// script_fixture.h -- the whole editor, start-up included, run in-process through key scripts in
// a scratch directory that holds the test font and the test panel (test_kit.h). Checks run as
// script commands while the editor waits. Used by the tests of start-up, the modes, prompts,
// choosers and errors.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/editor.h"
#include "cp866.h"
#include "test_kit.h"
#include "zgr_script.h"

namespace zgr::testing {

inline std::string picture_file(const rt::DisplayMemory& screen) {
  const std::vector<std::uint8_t> bytes = script::picture_file_bytes(screen);
  return std::string(bytes.begin(), bytes.end());
}

class ScriptTest : public ::testing::Test {
 protected:
  ScriptTest() {
    write_bytes("zgr.typ", test_font_file());
    write_bytes("zgr.scr", picture_file(test_panel_screen()));
  }

  // Adds a step: its keys (zgr-run's words) and a check that runs once the editor has taken
  // them in and waits again.
  void step(std::string_view keys, std::function<void(Editor&)> check = {}) {
    script::Step s;
    s.line = static_cast<int>(script_.steps.size()) + 1;
    ASSERT_TRUE(writer_.line(keys, s.keys)) << "cannot type: " << keys;
    if (check) {
      ++checks_queued_;
      s.commands.push_back([this, check](script::Session& session) {
        ++checks_run_;
        check(session.editor);
      });
    }
    script_.steps.push_back(std::move(s));
  }

  // Starts the script over: no steps, no checks.
  void new_script() {
    script_ = {};
    checks_queued_ = 0;
  }

  // One step for each word, so that every key is taken in before the next is typed; the check
  // runs after the last.
  void each(std::string_view words, std::function<void(Editor&)> check = {}) {
    std::vector<std::string_view> list;
    std::string error;
    ASSERT_TRUE(script::split_words(words, list, error)) << error << ": " << words;
    for (std::size_t k = 0; k < list.size(); ++k)
      step(list[k], k + 1 == list.size() ? check : std::function<void(Editor&)>{});
  }

  // Runs start-up and the steps added so far in a fresh editor. Fails the test unless the whole
  // script ran and every check queued with it did: an editor that ends early must not let the
  // checks after its end pass by not running.
  void run() {
    const script::Outcome outcome = run_allowing_end();
    if (outcome == script::Outcome::EditorEnded) {
      ADD_FAILURE() << "the editor ended during script line " << session_->current_line() << " of "
                    << script_.steps.size() << "; " << checks_queued_ - checks_run_
                    << " queued check(s) did not run";
    } else {
      EXPECT_EQ(checks_run_, checks_queued_) << "queued checks that did not run";
    }
  }

  // For the tests that end the editor on purpose: fails unless the editor ended in the script's
  // last step and every check queued before it ran (the last step itself carries none, since
  // nothing runs after the end). The editor stays for inspection.
  void run_to_end() {
    const script::Outcome outcome = run_allowing_end();
    EXPECT_EQ(outcome, script::Outcome::EditorEnded) << "the editor went on after the script";
    if (outcome == script::Outcome::EditorEnded && !script_.steps.empty()) {
      EXPECT_EQ(session_->current_line(), script_.steps.back().line)
          << "the editor ended before the script's last step";
    }
    EXPECT_EQ(checks_run_, checks_queued_) << "queued checks that did not run";
  }

  // Runs the steps and reports how the session ended, without judging it: for sessions of
  // random keys that may end the editor anywhere.
  script::Outcome run_allowing_end() {
    output_.str("");
    checks_run_ = 0;
    session_ = std::make_unique<script::Session>(output_);
    session_->editor.data_dirs.clear();  // only the scratch directory's files count
    return session_->run(script_);
  }

  // Parses and runs a zgr-run script instead of the steps.
  void run_text(std::string_view text) {
    std::string error;
    std::optional<script::Script> parsed = script::parse_script(text, error);
    if (!parsed) ADD_FAILURE() << error;
    new_script();
    if (parsed) script_ = std::move(*parsed);
    run();
  }

  Editor& ed() { return session_->editor; }
  std::string output() const { return output_.str(); }
  const rt::DisplayMemory& screen() const { return session_->runtime.screen; }
  int pixel(int x, int y) const { return rt::read_pixel(screen(), x, y); }

  ScratchDir dir_;
  script::Script script_;
  script::KeyWriter writer_;
  std::ostringstream output_;
  std::unique_ptr<script::Session> session_;

 private:
  int checks_queued_ = 0;  // checks added with the steps of script_
  int checks_run_ = 0;     // of those, the ones the last run reached
};

}  // namespace zgr::testing
