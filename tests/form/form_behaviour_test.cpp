// What the window does, without a toolkit: a scripted view over the driver-call double.
// The transfer runs on the behaviour's worker thread; the test's thread plays the window's.
#include "form_behaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <functional>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <type_traits>

#include "application_title.h"
#include "attached_converter.h"
#include "ftd2xx_double.h"
#include "expected_stream.h"
#include "file_errors.h"
#include "hidden_mark.h"
#include "status_area_texts.h"
#include "temp_dir.h"
#include "text_search.h"

namespace {

namespace fake = ftd2xx_double;
using expected::Bytes;
using expected::kBlock;
using expected::kFirstDataWrite;

class FakeView : public FormView {
 public:
  std::u16string NameText() override { return name; }
  void SetNameText(const std::filesystem::path& text) override {
    // As the windows show it: a byte that is not UTF-8 as U+FFFD.
    name = PathUtf16Text(text);
    names_set.push_back(text.string());
    // As a window's text field tells of the change.
    if (edited) edited();
  }
  void SetButtonsState(ButtonsState state) override { buttons = state; }
  void StartProgress(uint32_t max) override {
    progress_visible = true;
    maximum = max;
  }
  void SetProgressPosition(uint32_t value) override { position = value; }
  void HideProgress() override { progress_visible = false; }
  std::vector<std::filesystem::path> AskForFiles() override {
    if (dialog_fails) throw std::runtime_error("The file dialog cannot be shown");
    return answer;
  }
  bool AskYesNo(const std::string& text) override {
    Box("question: " + text);
    return yes;
  }
  std::optional<std::vector<size_t>> ChooseConverters(const std::vector<AttachedDevice>& converters,
                                                      const std::vector<size_t>& preselected) override {
    std::string serials;
    for (const AttachedDevice& c : converters) serials += " " + c.serial;
    Box("chooser:" + serials);
    chooser_preselected = preselected;
    if (choose_several) return choose_several(converters);
    const std::optional<size_t> one = choose ? choose(converters) : std::nullopt;
    return one ? std::optional(std::vector{*one}) : std::nullopt;
  }
  void PrintDriverDiagnostic(const std::string& line) override { log.push_back("diagnostic: " + line); }
  void ShowDeviceErrorBox(const std::string& text, FT_STATUS) override { Box("device box: " + text); }
  void ShowDefaultErrorBox(const std::string& text) override { Box("box: " + text); }
  void ShowWarning(const std::string& text) override { Box("warning: " + text); }
  void SetStatusAreaText(const std::string& text) override { status.push_back(text); }
  void ShowRunRows(const std::vector<RunRowText>& shown) override {
    ++rows_shown;
    rows = shown;
    row_progress.assign(shown.size(), {0, 0});
  }
  void SetRunRowText(size_t row, const RunRowText& text) override { rows.at(row) = text; }
  void SetRunRowProgress(size_t row, uint32_t position, uint32_t maximum) override {
    row_progress.at(row) = {position, maximum};
  }
  void ShowRunSummaryBox(const std::string& text) override { Box("summary box: " + text); }
  void CloseWindow() override {
    closed = true;
    log.push_back("closed after " + (fake::calls.empty() ? std::string("nothing") : fake::calls.back().name));
  }
  void Post(std::function<void()> task) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
    posted_.notify_one();
  }
  void RunLater(int milliseconds, std::function<void()> task) override {
    later_milliseconds = milliseconds;
    later = std::move(task);
  }
  // The task RunLater holds, as its time comes.
  void RunLaterTask() {
    later_milliseconds.reset();
    std::exchange(later, nullptr)();
  }

  // The window's event loop: runs posted tasks until done() holds; false after a minute.
  bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!posted_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) return false;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
    return true;
  }

  std::u16string name = u"track01.mp3";
  ButtonsState buttons = ButtonsState::Idle;
  bool progress_visible = true;
  uint32_t maximum = 0;
  uint32_t position = 0;
  std::vector<std::filesystem::path> answer;
  bool dialog_fails = false;
  bool yes = false;  // the answer to a question
  // The chooser's answer: one converter, or (when set) several.
  std::function<std::optional<size_t>(const std::vector<AttachedDevice>&)> choose;
  std::function<std::optional<std::vector<size_t>>(const std::vector<AttachedDevice>&)> choose_several;
  std::vector<size_t> chooser_preselected;  // as the chooser last opened
  int rows_shown = 0;                       // how often the run's window was filled
  std::vector<RunRowText> rows;
  std::vector<std::pair<uint32_t, uint32_t>> row_progress;  // position, maximum
  std::vector<std::string> names_set;  // every text put into the name field
  std::function<void()> edited;
  std::vector<std::string> log;
  std::vector<std::string> status;
  bool closed = false;
  // Runs inside a box, as a user would act while it is shown.
  std::function<void()> in_box;
  std::optional<int> later_milliseconds;  // of the task RunLater holds
  std::function<void()> later;

 private:
  void Box(const std::string& text) {
    log.push_back(text);
    if (std::function<void()> act = std::exchange(in_box, nullptr)) act();
  }

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};

class FormBehaviourTest : public ::testing::Test {
 protected:

  Bytes Choose(size_t size) {
    const Bytes data = expected::Pattern(size, static_cast<uint32_t>(size));
    view.answer = {dir.Write("track01.mp3", data)};
    form.ChooseFile();
    return data;
  }
  static Bytes Head(const Bytes& data, size_t size) { return Bytes(data.begin(), data.begin() + size); }

  // While the worker's write index is being made, runs action on the window's thread and
  // waits for it: the user acts while that block is on its way.
  void AtWrite(size_t index, std::function<void()> action) {
    fake::on_write = [this, index, action](size_t i) {
      if (i != index) return;
      std::promise<void> done;
      view.Post([&] {
        action();
        done.set_value();
      });
      done.get_future().wait();
    };
  }
  void Transmit() {
    form.Transmit();
    ASSERT_TRUE(view.RunUntil([this] { return !form.TransferRunning(); }));
  }

  bool fresh_ = (ftd2xx_double::Reset(), true);  // before the form is made
  TempDir dir;
  FakeView view;
  FormBehaviour form{view};
  bool edits_told_ = (view.edited = [this] { form.NameEdited(); }, true);
};

TEST_F(FormBehaviourTest, FileChoiceGivesTheFullPathAndTheAnnouncedName) {
  const std::filesystem::path song(u"Песня 01.mp3");
  view.answer = {dir.path() / "music" / ".." / song};
  view.name = u"old";
  form.ChooseFile();
  EXPECT_EQ(form.ChosenFilePath, dir.path() / song);
  EXPECT_EQ(view.name, u"Песня 01.mp3");

  view.answer.clear();  // cancelled: nothing changes
  form.ChooseFile();
  EXPECT_EQ(form.ChosenFilePath, dir.path() / song);
  EXPECT_EQ(view.name, u"Песня 01.mp3");
}

TEST_F(FormBehaviourTest, TransmitSendsTheFileOnTheWorkerAndShowsItsProgress) {
  const Bytes data = Choose(3 * kBlock + 5);
  std::thread::id writer;
  fake::on_write = [&](size_t) { writer = std::this_thread::get_id(); };
  form.Transmit();
  EXPECT_EQ(view.buttons, ButtonsState::Transferring);  // at once
  EXPECT_TRUE(form.TransferRunning());
  ASSERT_TRUE(view.RunUntil([this] { return !form.TransferRunning(); }));

  EXPECT_EQ(fake::written, expected::Stream("track01 ", data));
  EXPECT_NE(writer, std::this_thread::get_id());
  EXPECT_EQ(view.buttons, ButtonsState::Idle);
  EXPECT_EQ(view.maximum, data.size());
  EXPECT_EQ(view.position, 0u);
  EXPECT_TRUE(view.log.empty());
}

TEST_F(FormBehaviourTest, StopAndTheSurfaceClickEndTheDataAfterTheCurrentBlock) {
  struct Case {
    const char* what;
    std::function<void(FormBehaviour&)> action;
    bool name_cleared;
  };
  const Case cases[] = {
      {"Stop", [](FormBehaviour& f) { f.Stop(); }, false},
      {"click on the window", [](FormBehaviour& f) { f.SurfaceClick(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ftd2xx_double::Reset();
    view.name = u"track01.mp3";
    const Bytes data = Choose(4 * kBlock);
    bool idle_at_once = false;
    AtWrite(kFirstDataWrite + 1, [&] {
      c.action(form);
      idle_at_once = view.buttons == ButtonsState::Idle;
    });

    Transmit();

    EXPECT_EQ(fake::written, expected::Stream("track01 ", Head(data, 2 * kBlock), 4 * kBlock));
    EXPECT_EQ(idle_at_once, !c.name_cleared);  // Stop sets Idle at once, the click at the end
    EXPECT_EQ(view.progress_visible, c.name_cleared);
    EXPECT_EQ(view.name.empty(), c.name_cleared);
    EXPECT_EQ(view.buttons, ButtonsState::Idle);
    EXPECT_EQ(fake::calls.back().name, "FT_Close");
  }
}

// Transmit while a file goes out is ignored (its button is disabled then); after Stop, while
// the run still ends its block and its closing zero bytes, the new run starts as soon as the
// old one has ended, with the device closed.
TEST_F(FormBehaviourTest, TransmitAfterStopStartsOnceTheRunHasEnded) {
  const Bytes data = Choose(3 * kBlock);
  AtWrite(kFirstDataWrite, [&] { form.Transmit(); });
  Transmit();
  EXPECT_EQ(fake::written, expected::Stream("track01 ", data));
  const std::vector<std::string> once = fake::CallNames();
  EXPECT_EQ(std::count(once.begin(), once.end(), "FT_OpenEx"), 1);

  fake::Reset();
  AtWrite(kFirstDataWrite, [&] {
    form.Stop();
    form.Transmit();
    fake::on_write = nullptr;
  });
  Transmit();  // the second run starts as the first ends: this waits for both
  Bytes both = expected::Stream("track01 ", Head(data, kBlock), 3 * kBlock);
  const Bytes again = expected::Stream("track01 ", data);
  both.insert(both.end(), again.begin(), again.end());
  EXPECT_EQ(fake::written, both);
  const std::vector<std::string> names = fake::CallNames();
  const auto second_open = std::find(std::find(names.begin(), names.end(), "FT_OpenEx") + 1, names.end(), "FT_OpenEx");
  ASSERT_NE(second_open, names.end());
  EXPECT_EQ(*(second_open - 1), "FT_Close");  // the first run's device closed before
  EXPECT_EQ(view.buttons, ButtonsState::Idle);
}

// Nothing the user does holds the worker back: while a box waits for the user, the
// trailer goes out and the device is closed.
TEST_F(FormBehaviourTest, AnOpenBoxDoesNotHoldBackTheTrailer) {
  const Bytes data = Choose(4 * kBlock);
  std::promise<void> trailer_sent;
  bool trailer_came_while_the_box_was_open = false;
  fake::on_write = [&](size_t index) {
    if (index == kFirstDataWrite) {
      std::promise<void> stopped;
      view.Post([&] {
        form.Stop();
        // After Stop the user opens File, and its box stays open. Queued before the worker
        // goes on, so that it comes before the transfer's end.
        view.Post([&] {
          view.dialog_fails = true;
          view.in_box = [&] {
            trailer_came_while_the_box_was_open =
                trailer_sent.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::ready;
          };
          form.ChooseFile();
        });
        stopped.set_value();
      });
      stopped.get_future().wait();
    }
    if (index == kFirstDataWrite + 1) trailer_sent.set_value();
  };
  Transmit();
  EXPECT_TRUE(trailer_came_while_the_box_was_open);
  EXPECT_EQ(fake::written, expected::Stream("track01 ", Head(data, kBlock), 4 * kBlock));
}

// Closing during a transfer: the window stays, Stop and Transmit in the same pass change
// nothing of that, and it closes only after the trailer and the device's close.
TEST_F(FormBehaviourTest, CloseDuringATransferWaitsForTheTrailerAndTheClose) {
  struct Case {
    const char* what;
    std::function<void(FormBehaviour&)> close;
  };
  const Case cases[] = {
      {"close button", [](FormBehaviour& f) { EXPECT_FALSE(f.CloseRequested()); }},
      {"termination signal", [](FormBehaviour& f) { EXPECT_FALSE(f.EndOnSignal()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ftd2xx_double::Reset();
    view.closed = false;
    view.log.clear();
    const Bytes data = Choose(4 * kBlock);
    AtWrite(kFirstDataWrite, [&] {
      c.close(form);
      form.Stop();
      form.Transmit();
      EXPECT_FALSE(view.closed);
    });
    Transmit();

    EXPECT_EQ(fake::written, expected::Stream("track01 ", Head(data, kBlock), 4 * kBlock));
    EXPECT_EQ(view.log, std::vector<std::string>{"closed after FT_Close"});
  }
  // Idle, the window closes at once.
  EXPECT_TRUE(form.CloseRequested());
  view.log.clear();
  EXPECT_TRUE(form.EndOnSignal());
  EXPECT_EQ(view.log, std::vector<std::string>{"closed after FT_Close"});
}

// The session's end: the upload ends as after Stop, and EndSession returns only once the
// trailer has gone out and the device is closed; the window's thread then sees the end as
// after any transfer.
TEST_F(FormBehaviourTest, SessionEndReturnsAfterTheTrailerAndTheClose) {
  const Bytes data = Choose(4 * kBlock);
  std::promise<void> writing;
  fake::on_write = [&](size_t index) {
    if (index != kFirstDataWrite) return;
    writing.set_value();
    // The block on its way when the session ends.
    while (form.TransferActive) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  form.Transmit();
  writing.get_future().wait();
  form.EndSession();
  EXPECT_EQ(fake::written, expected::Stream("track01 ", Head(data, kBlock), 4 * kBlock));
  EXPECT_EQ(fake::calls.back().name, "FT_Close");
  EXPECT_EQ(view.buttons, ButtonsState::Idle);
  ASSERT_TRUE(view.RunUntil([this] { return !form.TransferRunning(); }));
  form.EndSession();  // idle: nothing to wait for
  EXPECT_EQ(fake::calls.back().name, "FT_Close");
}

// The worker's boxes reach the window's thread and come one after the other: one asked
// for while another is open waits for it.
TEST_F(FormBehaviourTest, BoxesComeOneAfterTheOther) {
  Choose(10);
  fake::status["FT_ResetDevice"] = FT_IO_ERROR;
  form.Transmit();
  std::vector<std::string> while_open;
  view.dialog_fails = true;
  view.in_box = [&] {
    // The box's own loop runs the window's events, the transfer's end among them.
    ASSERT_TRUE(view.RunUntil([this] { return !form.TransferRunning(); }));
    while_open = view.log;
  };
  form.ChooseFile();
  EXPECT_EQ(while_open, std::vector<std::string>{"box: The file dialog cannot be shown"});
  EXPECT_EQ(view.log, (std::vector<std::string>{"box: The file dialog cannot be shown",
                                                "device box: FT_ResetDevice - General IO Error..."}));
  EXPECT_EQ(fake::calls.back().name, "FT_Close");
}

TEST_F(FormBehaviourTest, AFileErrorGoesToTheDefaultBoxAndTheWindowGoesOn) {
  view.answer = {dir.path() / "missing.mp3"};
  form.ChooseFile();
  Transmit();
  EXPECT_EQ(view.log, std::vector<std::string>{"box: File not found"});
  EXPECT_EQ(view.buttons, ButtonsState::Idle);
  EXPECT_TRUE(fake::calls.empty());

  const Bytes data = Choose(10);
  Transmit();
  EXPECT_EQ(fake::written, expected::Stream("track01 ", data));
}

TEST_F(FormBehaviourTest, EmptyNameFieldDoesNothing) {
  Choose(10);
  view.name.clear();
  form.Transmit();
  EXPECT_FALSE(form.TransferRunning());
  EXPECT_TRUE(fake::calls.empty());
  EXPECT_EQ(view.buttons, ButtonsState::Idle);
}

// The status area over a whole session: the name while idle, the progress, the result
// until the next action.
// The status area over a whole session: the name while idle, the progress, the result
// until the next action.
TEST_F(FormBehaviourTest, TheStatusAreaFollowsTheUploads) {
  const Bytes data = Choose(4 * kBlock);
  EXPECT_EQ(view.status.back(), "Name on the device: «track01 »");
  form.PresenceChanged(Presence::Attached);
  EXPECT_EQ(view.status.back(), "Name on the device: «track01 »\nConverter «USB <-> Serial»: attached");

  view.status.clear();
  AtWrite(kFirstDataWrite + 1, [&] { form.Stop(); });
  Transmit();
  EXPECT_EQ(view.status.front(), "Opening the converter «USB <-> Serial»…");
  const auto shown = [&](const std::string& start) {
    return std::any_of(view.status.begin(), view.status.end(), [&](const std::string& s) { return s.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(shown("Sending «track01 »\n 25%  32.0 of 128.0 KiB"));
  EXPECT_TRUE(shown("Sending «track01 »\n 50%  64.0 of 128.0 KiB"));
  EXPECT_EQ(view.status.back(), "Stopped after 65,536 of 131,072 bytes (the device received an incomplete file)");

  // The result stays over a change of the converter; the next edit of the name ends it.
  form.PresenceChanged(Presence::Absent);
  EXPECT_EQ(view.status.back(), "Stopped after 65,536 of 131,072 bytes (the device received an incomplete file)");
  view.name = u"Hello";
  form.NameEdited();
  EXPECT_EQ(view.status.back(),
            "Name on the device: «H       » («ello» at the end is dropped)\nConverter «USB <-> Serial»: not attached");

  fake::on_write = nullptr;
  view.name = u"track01.mp3";
  Transmit();
  EXPECT_EQ(view.status.back().rfind("Sent «track01 »: 131,072 bytes in ", 0), 0u) << view.status.back();

  // A file error, and an empty name, which sends nothing and leaves the status idle.
  view.answer = {dir.path() / "missing.mp3"};
  form.ChooseFile();
  Transmit();
  EXPECT_EQ(view.status.back(), "Not sent: the file was not found");
  view.name.clear();
  form.Transmit();
  EXPECT_FALSE(form.TransferRunning());
  EXPECT_EQ(view.status.back(), "Not sent: the file was not found");  // Transmit did nothing at all
  form.NameEdited();
  EXPECT_EQ(view.status.back(), "\"" + PathText(dir.path() / "missing.mp3") +
                                    "\" cannot be sent: the file was not found\nType a name or choose a file: with the "
                                    "name field empty, Transmit does nothing\nConverter «USB <-> Serial»: not attached");
}

// A file dropped onto the window or named on the command line is chosen as with File; not
// while a transfer runs.
TEST_F(FormBehaviourTest, AFileGivenOtherwiseIsChosenAsWithFile) {
  const Bytes data = expected::Pattern(1000, 3);
  const std::filesystem::path song = dir.Write(std::filesystem::path(u"Песня 02.mp3"), data);
  form.UseFiles({song});
  EXPECT_EQ(form.ChosenFilePath, song);
  EXPECT_EQ(view.name, u"Песня 02.mp3");
  EXPECT_EQ(view.status.back(), "Name on the device: «Песня 02»");

  Choose(4 * kBlock);
  AtWrite(kFirstDataWrite, [&] { form.UseFiles({song}); });
  Transmit();
  EXPECT_EQ(form.ChosenFilePath, dir.path() / "track01.mp3");
  EXPECT_EQ(view.name, u"track01.mp3");
}


// A file that cannot be sent is said when it is chosen (named on the command line, dropped
// or given to File), until another is chosen or a run starts.
TEST_F(FormBehaviourTest, AFileThatCannotBeSentIsSaidWhenItIsChosen) {
  const std::filesystem::path big = dir.path() / "big.mp3";
  std::ofstream{big};
  std::filesystem::resize_file(big, 0x80000000u);  // sparse: nothing is written
  const std::tuple<std::filesystem::path, const char*, const char*> table[] = {
      {dir.path() / "missing.mp3", "the file was not found", "missing "},
      {dir.path() / "no folder" / "a.mp3", "its folder was not found", "a       "},
      {big, "it is too large (2 GiB or more)", "big     "},
  };
  for (const auto& [file, what, field] : table) {
    SCOPED_TRACE(what);
    form.UseFiles({file});
    const std::string problem = "\"" + PathText(file) + "\" cannot be sent: " + what;
    EXPECT_EQ(view.status.back(), problem + "\nName on the device: «" + field + "»");
    view.name = u"edited";
    form.NameEdited();  // the file is still the one chosen
    EXPECT_EQ(view.status.back().rfind(problem + "\n", 0), 0u);
  }
  Choose(10);
  EXPECT_EQ(view.status.back(), "Name on the device: «track01 »");
}

// Every chosen file is checked before anything else: the status area names those that
// cannot be sent as soon as they are chosen, and Transmit then sends nothing, opens no
// converter, asks nothing and says in one box which files and why. A file alone gets the
// box it has always had.
TEST_F(FormBehaviourTest, EveryFileIsCheckedBeforeAnyConverterIsTouched) {
  const Bytes data = expected::Pattern(100, 1);
  std::filesystem::create_directories(dir.path() / "other");
  const std::filesystem::path a = dir.Write("a.mp3", data), a_again = dir.Write("other/a.mp3", data);
  const std::filesystem::path big = dir.path() / "big.mp3", missing = dir.path() / "lost.mp3";
  std::ofstream{big};
  std::filesystem::resize_file(big, 0x80000000u);
  std::filesystem::create_directories(dir.path() / "folder.mp3");
  dir.Write("folder.mp3/b.mp3", data);
  int searches = 0;
  form.SetConverterFinder([&searches](bool) {
    ++searches;
    return std::vector<AttachedDevice>{};
  });
  const std::string too_large =
      "The file is too large to send: it has 2147483648 bytes, and the device takes at most 2147483647 bytes (just "
      "under 2 GiB).";
  struct Case {
    const char* what;
    std::vector<std::filesystem::path> files;
    std::string chosen;  // the status area's first line once they are chosen
    std::string box;
    std::string status;  // after Transmit
  };
  const Case cases[] = {
      {"a missing file and one too large among others", {a, missing, dir.path() / "folder.mp3", big, a_again},
       "2 of 5 files cannot be sent: lost.mp3, big.mp3",
       "box: Nothing was sent: 2 of 5 files cannot be sent.\n\nlost.mp3: File not found.\nbig.mp3: " + too_large +
           "\n\nChoose the files again without them, or put right what is said of each",
       "Nothing was sent: 2 of 5 files cannot be sent"},
      {"one of two missing", {missing, a},
       "\"" + PathText(missing) + "\" cannot be sent: the file was not found",
       "box: Nothing was sent: 1 of 2 files cannot be sent.\n\nlost.mp3: File not found.\n\nChoose the files again "
       "without them, or put right what is said of each",
       "Nothing was sent: 1 of 2 files cannot be sent"},
      {"a missing file alone", {missing}, "\"" + PathText(missing) + "\" cannot be sent: the file was not found",
       "box: File not found", "Not sent: the file was not found"},
      {"a file too large alone", {big}, "\"" + PathText(big) + "\" cannot be sent: it is too large (2 GiB or more)",
       "device box: " + too_large, "Not sent: the file is too large (2 GiB or more)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ftd2xx_double::Reset();
    view.log.clear();
    form.UseFiles(c.files);
    EXPECT_EQ(view.status.back().substr(0, view.status.back().find('\n')), c.chosen);
    Transmit();
    EXPECT_EQ(view.log, std::vector<std::string>{c.box});  // no same-name question, no chooser
    EXPECT_TRUE(fake::calls.empty());
    EXPECT_EQ(searches, 0);
    EXPECT_EQ(view.status.back(), c.status);
    EXPECT_EQ(view.buttons, ButtonsState::Idle);
  }
}

// A folder stands for its .mp3 files in the order Explorer shows them, without hidden files
// and the companions macOS writes; a folder without any says so, and the choice stays.
TEST_F(FormBehaviourTest, AFolderStandsForItsMp3FilesInExplorersOrder) {
  const std::filesystem::path album = dir.path() / "album";
  std::filesystem::create_directories(album / "sub.mp3");
  const Bytes data = expected::Pattern(10, 1);
  // No two names that differ only in case: Windows' are one file.
  for (const char* name : {"track10.mp3", "Track1.mp3", "track2.mp3", "Track01.mp3", "б.mp3", "А.mp3", "В.MP3",
                           "._track3.mp3", "notes.txt", "track9.mp3"}) {
    dir.Write(album / std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(name))), data);
  }
  MarkHidden(dir.Write(album / ".track4.mp3", data));
  form.UseFiles({album});
  std::vector<std::string> names;
  for (const std::filesystem::path& file : form.ChosenFiles) names.push_back(PathText(file.filename()));
  EXPECT_EQ(names, (std::vector<std::string>{"Track01.mp3", "Track1.mp3", "track2.mp3", "track9.mp3", "track10.mp3",
                                             "А.mp3", "б.mp3", "В.MP3"}));

  Choose(10);
  const std::filesystem::path empty = dir.path() / "empty";
  std::filesystem::create_directories(empty);
  MarkHidden(dir.Write("empty/.hidden.mp3", data));
  dir.Write("empty/._a.mp3", data);
  for (const bool alone : {true, false}) {
    SCOPED_TRACE(alone ? "the folder alone" : "with a file");
    const std::string said = "\"" + PathText(empty) + "\" contains no .mp3 files";
    if (alone) {
      form.UseFiles({empty});
      EXPECT_EQ(view.status.back(), said);  // no name preview
      EXPECT_EQ(form.ChosenFiles, std::vector<std::filesystem::path>{dir.path() / "track01.mp3"});
      EXPECT_EQ(view.name, u"track01.mp3");
    } else {
      form.UseFiles({empty, album / "track2.mp3"});
      EXPECT_EQ(view.status.back(), said + "\nName on the device: «track2  »");
      EXPECT_EQ(form.ChosenFiles, std::vector<std::filesystem::path>{album / "track2.mp3"});
    }
  }
}

// Several files: one stream each, in order, the first under the name field's text and each
// further one under its own name, which the name field shows as it starts; Stop and a failing
// file end the run after the current one.
TEST_F(FormBehaviourTest, SeveralFilesGoOutOneStreamEachInOrder) {
  const Bytes a = expected::Pattern(2 * kBlock, 1), b = expected::Pattern(2 * kBlock, 2), c = expected::Pattern(10, 3);
  const std::filesystem::path album = dir.path() / "album";
  std::filesystem::create_directories(album);
  const std::filesystem::path fa = dir.Write("album/a.mp3", a), fb = dir.Write("album/b.MP3", b),
                              fc = dir.Write("album/c.mp3", c);
  dir.Write("album/notes.txt", c);
  const std::filesystem::path gone = dir.path() / "gone.mp3";
  const size_t first_data_of_b = 6 + kFirstDataWrite;  // a: 3 + 2 data + trailer
  struct Case {
    const char* what;
    std::vector<std::filesystem::path> files;
    std::function<void()> act;  // at b's first data write
    Bytes stream;
    int opened;
    std::vector<std::string> log;
    std::string result;
  };
  const Case cases[] = {
      {"all three, from the folder", {album}, nullptr,
       [&] {
         Bytes all = expected::Stream("first   ", a);
         for (const Bytes& more : {expected::Stream("b       ", b), expected::Stream("c       ", c)})
           all.insert(all.end(), more.begin(), more.end());
         return all;
       }(),
       3, {}, "3 of 3 sent, 128.0 KiB in "},
      {"Stop in the second", {fa, fb, fc}, [&] { form.Stop(); },
       [&] {
         Bytes all = expected::Stream("first   ", a);
         const Bytes more = expected::Stream("b       ", Head(b, kBlock), 2 * kBlock);
         all.insert(all.end(), more.begin(), more.end());
         return all;
       }(),
       2, {}, "1 of 3 sent; stopped in b.MP3"},
      {"the second disappears while the first goes out", {fa, gone, fc}, nullptr, expected::Stream("first   ", a), 1,
       {"box: File not found"}, "1 of 3 sent; gone.mp3 failed:\nNot sent: the file was not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ftd2xx_double::Reset();
    view.log.clear();
    view.status.clear();
    dir.Write(gone, b);
    form.UseFiles(c.files);
    ASSERT_EQ(form.ChosenFiles.size(), 3u);
    EXPECT_EQ(form.ChosenFilePath, c.files.size() == 1 ? fa : c.files[0]);
    EXPECT_EQ(view.name, u"a.mp3");
    view.name = u"first.mp3";  // edited: the first file's name
    view.names_set.clear();
    if (c.act) AtWrite(first_data_of_b, c.act);
    if (c.files.size() > 1 && c.files[1] == gone) AtWrite(kFirstDataWrite, [&] { std::filesystem::remove(gone); });
    Transmit();

    EXPECT_EQ(fake::written, c.stream);
    const std::vector<std::string> names = fake::CallNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "FT_OpenEx"), c.opened);
    EXPECT_EQ(std::count(names.begin(), names.end(), "FT_Close"), c.opened);
    EXPECT_EQ(view.log, c.log);
    // Each file's own name as it starts, then the first's again for the next Transmit.
    const std::string second = c.files.size() == 1 ? "b.MP3" : c.files[1].filename().string();
    const std::vector<std::string> expected_names =
        c.opened == 3 ? std::vector<std::string>{second, "c.mp3", "first.mp3"}
                      : std::vector<std::string>{second, "first.mp3"};
    EXPECT_EQ(view.names_set, expected_names);
    EXPECT_EQ(view.buttons, ButtonsState::Idle);
    EXPECT_EQ(view.status.back().rfind(c.result, 0), 0u) << view.status.back();
    // Which file of how many is on its way, with its figures once its data goes out.
    const std::string second_on_its_way = c.opened >= 2 ? "\n2 of 3 · 50%  32.0 of 64.0 KiB" : "\n2 of 3";
    EXPECT_TRUE(std::any_of(view.status.begin(), view.status.end(), [&](const std::string& s) {
      return Contains(s, second_on_its_way);
    }));
  }
  form.UseFiles({album});
  EXPECT_EQ(view.status.back(),
            "3 files, 128.0 KiB: a.mp3, b.MP3, c.mp3\nName on the device: «a       »");
  // As many names as the line holds.
  EXPECT_EQ(ChosenFilesText({"track01.mp3", "track02.mp3", "track03.mp3"}, 11744051),
            "3 files, 11.2 MiB: track01.mp3, track02.mp3, …");
  EXPECT_EQ(ChosenFilesText({"a very long name of a track.mp3", "b.mp3"}, 10), "2 files, 10 B: a very long name of a track.mp3, …");
}

// Closing the window during a run: the file being sent goes on to its end (or to a Stop)
// with its closing zero bytes, the files after it are not sent, and the window closes once
// the device is closed. A termination signal ends the run as Stop does.
TEST_F(FormBehaviourTest, ClosingDuringARunEndsItWithTheFileBeingSent) {
  const Bytes a = expected::Pattern(3 * kBlock, 1), b = expected::Pattern(10, 2);
  const std::filesystem::path fa = dir.Write("a.mp3", a), fb = dir.Write("b.mp3", b);
  struct Case {
    const char* what;
    std::function<void(FormBehaviour&)> close;
    Bytes stream;
  };
  const Case cases[] = {
      {"close button", [](FormBehaviour& f) { EXPECT_FALSE(f.CloseRequested()); }, expected::Stream("a       ", a)},
      {"close button, then Stop",
       [](FormBehaviour& f) {
         EXPECT_FALSE(f.CloseRequested());
         f.Stop();
         f.Transmit();  // nothing more once the window is closing
       },
       expected::Stream("a       ", Head(a, kBlock), 3 * kBlock)},
      {"termination signal", [](FormBehaviour& f) { EXPECT_FALSE(f.EndOnSignal()); },
       expected::Stream("a       ", Head(a, kBlock), 3 * kBlock)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ftd2xx_double::Reset();
    view.closed = false;
    view.log.clear();
    form.UseFiles({fa, fb});
    view.names_set.clear();
    AtWrite(kFirstDataWrite, [&] { c.close(form); });
    Transmit();
    EXPECT_EQ(fake::written, c.stream);
    const std::vector<std::string> names = fake::CallNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "FT_OpenEx"), 1);
    EXPECT_TRUE(view.names_set.empty());  // b.mp3 never announced
    EXPECT_EQ(view.log, std::vector<std::string>{"closed after FT_Close"});
  }
}

// A Stop that lands in a file's last block or in its closing zero bytes ends the run there:
// the next file is never opened or announced.
TEST_F(FormBehaviourTest, AStopAtTheEndOfAFileEndsTheRun) {
  const Bytes a = expected::Pattern(2 * kBlock, 1), b = expected::Pattern(10, 2);
  const std::filesystem::path fa = dir.Write("a.mp3", a), fb = dir.Write("b.mp3", b);
  const std::pair<const char*, size_t> cases[] = {
      {"in the last block", kFirstDataWrite + 1},
      {"in the closing zero bytes", kFirstDataWrite + 2},
  };
  for (const auto& [what, write] : cases) {
    SCOPED_TRACE(what);
    ftd2xx_double::Reset();
    view.status.clear();
    form.UseFiles({fa, fb});
    view.names_set.clear();
    AtWrite(write, [&] { form.Stop(); });
    Transmit();
    EXPECT_EQ(fake::written, expected::Stream("a       ", a));
    const std::vector<std::string> names = fake::CallNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "FT_OpenEx"), 1);
    EXPECT_TRUE(view.names_set.empty());
    EXPECT_FALSE(std::any_of(view.status.begin(), view.status.end(),
                             [](const std::string& s) { return Contains(s, "2 of 2"); }));
  }
}

// A name that is not UTF-8 (Linux names are bytes) anywhere in the list: both files go out,
// the device getting "?" for the byte.
TEST_F(FormBehaviourTest, ANameThatIsNotUtf8IsSentWhereverItIsInTheList) {
  if constexpr (!std::is_same_v<std::filesystem::path::value_type, char>) GTEST_SKIP() << "names are UTF-16 here";
  const Bytes good = expected::Pattern(100, 1), bad = expected::Pattern(200, 2);
  const std::filesystem::path fgood = dir.Write("good.mp3", good), fbad = dir.Write("bad\xff.mp3", bad);
  const auto both = [](const Bytes& first, const char* first_field, const Bytes& second, const char* second_field) {
    Bytes all = expected::Stream(first_field, first);
    const Bytes more = expected::Stream(second_field, second);
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  for (const bool bad_first : {false, true}) {
    SCOPED_TRACE(bad_first ? "first" : "second");
    ftd2xx_double::Reset();
    view.log.clear();
    form.UseFiles(bad_first ? std::vector{fbad, fgood} : std::vector{fgood, fbad});
    EXPECT_EQ(view.status.back().rfind(bad_first ? "2 files, 300 B: bad\\xff.mp3, good.mp3" : "2 files, 300 B: good.mp3, bad\\xff.mp3", 0), 0u)
        << view.status.back();
    Transmit();
    EXPECT_TRUE(view.log.empty()) << view.log.front();
    EXPECT_EQ(fake::written, bad_first ? both(bad, "bad?    ", good, "good    ") : both(good, "good    ", bad, "bad?    "));
  }
}

// Files whose names would be equal on the device are named in a question before anything
// is sent; No sends nothing, Yes sends them all.
TEST_F(FormBehaviourTest, SameDeviceNamesAreAskedAboutFirst) {
  const Bytes one = expected::Pattern(100, 1), two = expected::Pattern(200, 2);
  std::filesystem::create_directories(dir.path() / "b");
  std::filesystem::create_directories(dir.path() / "a");
  const std::filesystem::path first = dir.Write("a/concert_one.mp3", one), second = dir.Write("b/concert_two.mp3", two);
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    ftd2xx_double::Reset();
    view.log.clear();
    form.UseFiles({first, second});
    view.yes = yes;
    Transmit();
    EXPECT_EQ(view.log, std::vector<std::string>{"question: The device would get the same name, «concert_», for "
                                                 "concert_one.mp3, concert_two.mp3.\nSend them all the same?"});
    if (!yes) {
      EXPECT_TRUE(fake::calls.empty());
      EXPECT_EQ(view.status.back(), "Nothing was sent: files would get the same name on the device");
      continue;
    }
    Bytes both = expected::Stream("concert_", one);
    const Bytes more = expected::Stream("concert_", two);
    both.insert(both.end(), more.begin(), more.end());
    EXPECT_EQ(fake::written, both);
  }
}

// With hundreds of files the question stays a few lines long, and files whose names are
// equal are told apart by their folders.
TEST_F(FormBehaviourTest, TheSameNameQuestionStaysShortAndTellsFilesApart) {
  std::vector<std::filesystem::path> albums, concert;
  for (int i = 1; i <= 150; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "track%03d.mp3", i);
    for (const char* disc : {"disc1", "disc2"}) {
      std::filesystem::create_directories(dir.path() / disc);
      albums.push_back(dir.Write(std::filesystem::path(disc) / name, Bytes(1, 1)));
    }
  }
  for (int i = 1; i <= 300; ++i) concert.push_back(dir.Write("concert_" + std::to_string(i) + ".mp3", Bytes(1, 1)));
  const std::string disc1 = PathText(std::filesystem::path("disc1") / "track001.mp3");
  const std::string disc2 = PathText(std::filesystem::path("disc2") / "track001.mp3");
  std::string named;
  for (int i = 1; i <= 12; ++i) named += (i > 1 ? ", concert_" : "concert_") + std::to_string(i) + ".mp3";
  const std::pair<std::vector<std::filesystem::path>, std::vector<std::string>> table[] = {
      {albums,
       {"The device would get the same name, «track001», for " + disc1 + ", " + disc2 + ".",
        "More names that several files would get: 144.", "Send them all the same?"}},
      {concert, {"The device would get the same name, «concert_», for " + named + " and 288 more.",
                 "Send them all the same?"}},
  };
  for (const auto& [files, lines] : table) {
    view.log.clear();
    form.UseFiles(files);
    Transmit();
    ASSERT_EQ(view.log.size(), 1u);
    std::vector<std::string> said;
    std::istringstream question(view.log.front().substr(std::string("question: ").size()));
    for (std::string line; std::getline(question, line);) said.push_back(line);
    ASSERT_GE(said.size(), lines.size());
    EXPECT_EQ(said.front(), lines.front());
    EXPECT_EQ(said.size(), lines.size() == 3 ? 8u : 2u);
    EXPECT_EQ(std::vector<std::string>(said.end() - static_cast<long>(lines.size() - 1), said.end()),
              std::vector<std::string>(lines.begin() + 1, lines.end()));
    EXPECT_TRUE(fake::calls.empty());
  }
}

// With several converters of the description attached the user chooses one; it is opened
// by its serial number, and the choice holds while it stays attached.
TEST_F(FormBehaviourTest, TheUserChoosesAmongSeveralConverters) {
  const auto converter = [](const char* serial, const char* description = "USB <-> Serial") {
    AttachedDevice device;
    device.serial = serial;
    device.description = description;
    return device;
  };
  std::vector<AttachedDevice> attached = {converter("A5XK3RJT"), converter("OTHER1", "FT232R USB UART"),
                                          converter("B7Q2LMNP")};
  form.SetConverterFinder([&attached](bool) { return attached; });
  const Bytes data = Choose(10);
  const auto opened = [] {
    std::vector<std::string> opened;
    for (const fake::Call& call : fake::calls)
      if (call.name == "FT_OpenEx") opened.push_back(std::to_string(call.args.at(0)) + " " + call.text);
    return opened;
  };
  struct Case {
    const char* what;
    std::function<std::optional<size_t>(const std::vector<AttachedDevice>&)> choose;
    std::vector<std::string> opened;
    std::string status;
  };
  const Case cases[] = {
      {"cancelled", [](const std::vector<AttachedDevice>&) { return std::nullopt; }, {}, "Name on the device"},
      {"unplugged while the chooser is open",
       [&](const std::vector<AttachedDevice>&) {
         attached.pop_back();
         return std::optional<size_t>(1);
       },
       {}, "Nothing was sent: the converter B7Q2LMNP was unplugged"},
      {"chosen", [](const std::vector<AttachedDevice>&) { return std::optional<size_t>(1); }, {"1 B7Q2LMNP"},
       "Sent «track01 »"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ftd2xx_double::Reset();
    attached = {converter("A5XK3RJT"), converter("OTHER1", "FT232R USB UART"), converter("B7Q2LMNP")};
    view.log.clear();
    view.choose = c.choose;
    Transmit();
    EXPECT_EQ(view.log, std::vector<std::string>{"chooser: A5XK3RJT B7Q2LMNP"});
    EXPECT_EQ(opened(), c.opened);
    EXPECT_EQ(view.status.back().rfind(c.status, 0), 0u) << view.status.back();
  }
  EXPECT_EQ(fake::written, expected::Stream("track01 ", data));

  // The choice holds, and the status area names it, while the converter stays attached.
  ftd2xx_double::Reset();
  view.log.clear();
  form.PresenceChanged(Presence::Attached, attached);
  EXPECT_EQ(view.status.back().rfind("Sent «track01 »: 10 bytes in ", 0), 0u);  // the result stays
  form.NameEdited();
  EXPECT_EQ(view.status.back(), "Name on the device: «track01 »\nConverter «USB <-> Serial»: attached to B7Q2LMNP");
  Transmit();
  EXPECT_TRUE(view.log.empty());
  EXPECT_EQ(opened(), std::vector<std::string>{"1 B7Q2LMNP"});

  // Once it has gone, the user is asked again; with one converter nothing is asked.
  attached.pop_back();
  attached.push_back(converter("C9"));
  form.PresenceChanged(Presence::Attached, attached);
  form.NameEdited();
  EXPECT_EQ(view.status.back(), "Name on the device: «track01 »\nConverter «USB <-> Serial»: attached");
  view.choose = nullptr;
  Transmit();
  EXPECT_EQ(view.log, std::vector<std::string>{"chooser: A5XK3RJT C9"});
  ftd2xx_double::Reset();
  view.log.clear();
  attached.pop_back();
  Transmit();
  EXPECT_TRUE(view.log.empty());
  EXPECT_EQ(opened(), std::vector<std::string>{"2 USB <-> Serial"});
}

// The chooser shows which converters another program holds (the finder is asked for them
// only when it opens); a converter that could not be opened is asked for again; converters
// that share a serial number can never be chosen by it, not even once one of them had been
// chosen, so no file can reach the other.
TEST_F(FormBehaviourTest, TheChooserSaysWhatKeepsAConverterFromBeingChosen) {
  const auto converter = [](const char* serial, DeviceAccess access = DeviceAccess::Available) {
    AttachedDevice device;
    device.serial = serial;
    device.description = "USB <-> Serial";
    device.access = access;
    return device;
  };
  std::vector<AttachedDevice> attached = {converter("A5XK3RJT"), converter("B7Q2LMNP")};
  std::vector<bool> asked;  // holders, for each look
  form.SetConverterFinder([&](bool holders) {
    asked.push_back(holders);
    std::vector<AttachedDevice> found = attached;
    if (holders) found[0].access = DeviceAccess::InUse;  // only a look with holders learns it
    return found;
  });
  const Bytes data = Choose(10);
  const auto opened = [] {
    std::vector<std::string> opened;
    for (const fake::Call& call : fake::calls)
      if (call.name == "FT_OpenEx") opened.push_back(call.text);
    return opened;
  };
  std::vector<std::string> shown;  // the third column of each row the chooser showed
  const auto choose = [&](size_t index) {
    return [&shown, index](const std::vector<AttachedDevice>& converters) {
      shown.clear();
      for (const AttachedDevice& c : converters) shown.push_back(ConverterAccessText(c, converters));
      return std::optional<size_t>(index);
    };
  };

  // B cannot be opened: the box says so, and the next Transmit asks again.
  view.choose = choose(1);
  fake::status["FT_OpenEx"] = FT_DEVICE_NOT_OPENED;
  Transmit();
  EXPECT_EQ(shown, (std::vector<std::string>{"in use by another program", "can be opened"}));
  EXPECT_EQ(asked, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(opened(), std::vector<std::string>{"B7Q2LMNP"});
  ftd2xx_double::Reset();
  view.log.clear();
  Transmit();
  EXPECT_EQ(view.log.front(), "chooser: A5XK3RJT B7Q2LMNP");
  EXPECT_EQ(opened(), std::vector<std::string>{"B7Q2LMNP"});

  // B has been chosen and sent to; then another B is plugged in: the choice is forgotten,
  // and neither B can be chosen.
  EXPECT_EQ(fake::written, expected::Stream("track01 ", data));
  attached.push_back(converter("B7Q2LMNP"));
  form.PresenceChanged(Presence::Attached, attached);
  for (const size_t twin : {1, 2}) {
    SCOPED_TRACE(twin);
    ftd2xx_double::Reset();
    view.log.clear();
    view.choose = choose(twin);
    Transmit();
    EXPECT_EQ(view.log, std::vector<std::string>{"chooser: A5XK3RJT B7Q2LMNP B7Q2LMNP"});
    EXPECT_EQ(shown, (std::vector<std::string>{"in use by another program",
                                               "same serial number as another: they cannot be told apart",
                                               "same serial number as another: they cannot be told apart"}));
    EXPECT_TRUE(opened().empty());
  }
  // Chosen just before the other came: nothing is sent.
  attached.pop_back();
  ftd2xx_double::Reset();
  view.choose = [&](const std::vector<AttachedDevice>&) {
    attached.push_back(converter("B7Q2LMNP"));
    return std::optional<size_t>(1);
  };
  Transmit();
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(view.status.back(), "Nothing was sent: another converter with the serial number B7Q2LMNP was plugged in");
}

// A finder whose converters the test sets; Watch tells whether it can tell of changes.
class FakeFinder : public ConverterFinder {
 public:
  std::vector<AttachedDevice> Find(bool) override {
    ++looks;
    if (fails) throw std::runtime_error("cannot search USB");
    return attached;
  }
  bool Watch(std::function<void()> on_change) override {
    changed = std::move(on_change);
    return watches;
  }

  std::vector<AttachedDevice> attached;
  bool fails = false;
  bool watches = false;
  int looks = 0;
  std::function<void()> changed;
};

// The watch looks at once; then at each change a watching finder tells of (from its own
// thread, soon after, one look for a burst of them), or every two seconds; only a look that
// sees something new reaches the status area.
TEST(FormBehaviourWatch, LooksAtOnceThenAtEachChangeOrEveryTwoSeconds) {
  const std::string attached = "Converter «USB <-> Serial»: attached";
  const std::string absent = "Converter «USB <-> Serial»: not attached";
  for (const bool watches : {false, true}) {
    SCOPED_TRACE(watches ? "a finder that watches" : "a finder that cannot");
    FakeView view;
    FormBehaviour form{view};
    const auto converter_line = [&] { return view.status.back().substr(view.status.back().rfind('\n') + 1); };
    FakeFinder finder;
    finder.watches = watches;
    finder.attached = {Converter("A1")};
    form.WatchConverters(finder);
    EXPECT_EQ(finder.looks, 1);
    EXPECT_EQ(converter_line(), attached);
    EXPECT_EQ(form.PresenceNow(), Presence::Attached);

    finder.attached.clear();
    if (watches) {
      EXPECT_FALSE(view.later);
      std::thread([&] {
        finder.changed();
        finder.changed();
      }).join();
      ASSERT_TRUE(view.RunUntil([&] { return bool(view.later); }));
      EXPECT_EQ(view.later_milliseconds, 300);
    } else {
      EXPECT_EQ(view.later_milliseconds, 2000);
    }
    const int looks = finder.looks;
    const size_t shown = view.status.size();
    view.RunLaterTask();
    EXPECT_EQ(finder.looks, looks + 1);
    EXPECT_EQ(converter_line(), absent);
    EXPECT_EQ(view.status.size(), shown + 1);
    EXPECT_EQ(view.later_milliseconds, watches ? std::nullopt : std::optional<int>(2000));

    // The same again: nothing new to show. USB that cannot be searched says nothing.
    if (watches) finder.changed();
    view.RunUntil([&] { return bool(view.later); });
    view.RunLaterTask();
    EXPECT_EQ(view.status.size(), shown + 1);
    finder.fails = true;
    EXPECT_EQ(form.PresenceNow(), Presence::Unknown);
  }
}

// While a run goes on the bus is left alone: the look waits, and comes soon after the run.
TEST_F(FormBehaviourTest, TheWatchLeavesUSBAloneDuringARun) {
  FakeFinder finder;
  finder.attached = {Converter("EMU00001")};
  form.WatchConverters(finder);
  Choose(4 * kBlock);
  int looks_in_run = -1;
  AtWrite(kFirstDataWrite + 1, [&] {
    const int looks = finder.looks;
    view.RunLaterTask();
    looks_in_run = finder.looks - looks;
    EXPECT_EQ(view.later_milliseconds, 300);
  });
  Transmit();
  EXPECT_EQ(looks_in_run, 0);
  const int looks = finder.looks;
  view.RunLaterTask();
  EXPECT_EQ(finder.looks, looks + 1);
  EXPECT_EQ(view.later_milliseconds, 2000);
}

TEST(StatusAreaLogic, ProgressFromTheClock) {
  FakeView view;
  double now = 100;
  StatusAreaLogic status(view, [&now] { return now; });
  status.TransferStarted(u"Песня длинная.mp3");
  status.ProgressStarted(4 << 20);
  now += 10;
  status.Progress(1 << 20);
  EXPECT_EQ(view.status.back(), "Sending «Песня дл»\n 25%  1.0 of 4.0 MiB  102.4 KiB/s  0:30 left");
  now += 30;
  status.Progress(4 << 20);
  status.TransferEnded(TransferResult::Completed);
  EXPECT_EQ(view.status.back(), "Sent «Песня дл»: 4,194,304 bytes in 40.0 s");
  const size_t shown = view.status.size();
  status.Progress(4 << 20);
  status.PresenceChanged(Presence::Unknown);
  EXPECT_EQ(view.status.size(), shown);  // nothing new to show
}

TEST(ApplicationTitle, FromTheProgramFilesName) {
  const std::pair<std::filesystem::path, std::u16string> table[] = {
      {"/usr/bin/zagruzchik", u"zagruzchik"},
      {"Zagruzchik.exe", u"Zagruzchik"},
      {"/opt/ZAGRUZCHIK.Tar.GZ", u"Zagruzchik"},  // from the first full stop on
      {"/home/a.b/Send", u"Send"},                // a full stop in a folder
      {std::filesystem::path(u"/opt/ЗАГРУЗЧИК"), u"Загрузчик"},
      {"/opt/.hidden", u""},
  };
  for (const auto& [program, title] : table) EXPECT_EQ(ApplicationTitle(program), title) << program;
}

namespace several {

const char* const kSerials[] = {"A5XK3RJT", "B7Q2LMNP", "FTB00X7Q"};

// Three converters with the description, plugged in at bus 1, addresses 2 to 4, and one
// with another description.
std::vector<AttachedDevice> Attached() {
  std::vector<AttachedDevice> attached;
  for (size_t i = 0; i < 3; ++i) {
    AttachedDevice converter = Converter(kSerials[i]);
    converter.bus = 1;
    converter.address = static_cast<uint8_t>(i + 2);
    attached.push_back(converter);
    if (i == 0) attached.push_back(Converter("OTHER1", "FT232R USB UART"));
  }
  return attached;
}

// Each converter's worker waits in its first data write until all three are there; then
// action runs on the window's thread, and they go on once it is done or has stopped the
// data (the session's end waits for them).
std::function<void(size_t)> WhenAllInData(FakeView& view, const std::atomic<bool>& active,
                                          std::function<void()> action) {
  struct Meeting {
    std::mutex mutex;
    std::condition_variable met;
    std::map<std::thread::id, size_t> writes;
    int in_data = 0;
    bool acted = false;
  };
  auto meeting = std::make_shared<Meeting>();
  return [meeting, &view, &active, action](size_t) {
    std::unique_lock lock(meeting->mutex);
    if (meeting->writes[std::this_thread::get_id()]++ != kFirstDataWrite) return;
    if (++meeting->in_data == 3) {
      view.Post([meeting, action] {
        action();
        const std::lock_guard done(meeting->mutex);
        meeting->acted = true;
        meeting->met.notify_all();
      });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!meeting->acted && active && std::chrono::steady_clock::now() < deadline) {
      meeting->met.wait_for(lock, std::chrono::milliseconds(10));
    }
  };
}

// A row's text: the box's lines on one.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

}  // namespace several

// Several converters chosen: the files go to each at once, each converter a run of its own
// with a row in the run's window; a fault stays in its row and in the one box at the end,
// and every way of ending the run ends each converter's stream properly.
TEST_F(FormBehaviourTest, SeveralConvertersGetTheFilesAtOnce) {
  const Bytes a = expected::Pattern(2 * kBlock, 1), b = expected::Pattern(10, 2);
  const std::filesystem::path fa = dir.Write("a.mp3", a), fb = dir.Write("b.mp3", b);
  std::vector<AttachedDevice> attached = several::Attached();
  form.SetConverterFinder([&attached](bool) { return attached; });
  const Bytes whole = [&] {
    Bytes both = expected::Stream("a       ", a);
    const Bytes second = expected::Stream("b       ", b);
    both.insert(both.end(), second.begin(), second.end());
    return both;
  }();
  const Bytes stopped = expected::Stream("a       ", Head(a, kBlock), 2 * kBlock);
  // Up to the write that failed, without closing zero bytes: the device has gone.
  const Bytes vanished = Head(expected::Stream("a       ", a), expected::kHeader + kBlock);
  const std::string all_sent = "2 of 2 sent, 64.0 KiB in ";
  // The rows and the status area as every converter is in its first data block.
  std::vector<RunRowText> during;
  std::string during_status;
  struct Case {
    const char* what;
    std::function<void()> in_data;  // once every converter is in its first data block
    bool b_vanishes;                // B's second data write fails
    std::vector<Bytes> streams;     // of A, B, C
    std::vector<std::string> results;  // the start of each row's result
    std::string status;             // the start of the status area's last text
    std::vector<std::string> log;  // the chooser's only in the first: the choice holds
  };
  const std::string fault =
      "FT_Write - General IO Error...\nThe file was not sent completely (32768 of 65536 bytes reached the device). "
      "Check the device and its cable, then send the file again.";
  const Case cases[] = {
      {"all sent", nullptr, false, {whole, whole, whole}, {all_sent, all_sent, all_sent},
       "3 converters: 2 of 2 files sent to each, 64.0 KiB in ", {"chooser: A5XK3RJT B7Q2LMNP FTB00X7Q"}},
      {"one vanishing", nullptr, true, {whole, vanished, whole},
       {all_sent, "0 of 2 sent; a.mp3 failed: " + several::OneLine(fault), all_sent},
       "3 converters: every file sent to 2 of them; failed: B7Q2LMNP",
       {"summary box: Sending failed on 1 of 3 converters:\n\nB7Q2LMNP, bus 1, address 3: a.mp3 failed:\n" + fault}},
      {"Stop",
       [&] {
         during = view.rows;
         during_status = view.status.back();
         form.Stop();
       },
       false, {stopped, stopped, stopped},
       {"0 of 2 sent; stopped in a.mp3", "0 of 2 sent; stopped in a.mp3", "0 of 2 sent; stopped in a.mp3"},
       "3 converters: stopped: A5XK3RJT, B7Q2LMNP, FTB00X7Q", {}},
      {"the surface click", [&] { form.SurfaceClick(); }, false, {stopped, stopped, stopped},
       {"0 of 2 sent; stopped in a.mp3", "0 of 2 sent; stopped in a.mp3", "0 of 2 sent; stopped in a.mp3"},
       "3 converters: stopped: A5XK3RJT, B7Q2LMNP, FTB00X7Q", {}},
      {"close", [&] { EXPECT_FALSE(form.CloseRequested()); }, false,
       {expected::Stream("a       ", a), expected::Stream("a       ", a), expected::Stream("a       ", a)},
       {"1 of 2 sent, 64.0 KiB in ", "1 of 2 sent, 64.0 KiB in ", "1 of 2 sent, 64.0 KiB in "},
       "3 converters: stopped: A5XK3RJT, B7Q2LMNP, FTB00X7Q", {"closed after FT_Close"}},
      {"the session's end", [&] { form.EndSession(); }, false, {stopped, stopped, stopped},
       {"0 of 2 sent; stopped in a.mp3", "0 of 2 sent; stopped in a.mp3", "0 of 2 sent; stopped in a.mp3"},
       "3 converters: stopped: A5XK3RJT, B7Q2LMNP, FTB00X7Q", {}},
      {"termination signal", [&] { EXPECT_FALSE(form.EndOnSignal()); }, false, {stopped, stopped, stopped},
       {"0 of 2 sent; stopped in a.mp3", "0 of 2 sent; stopped in a.mp3", "0 of 2 sent; stopped in a.mp3"},
       "3 converters: stopped: A5XK3RJT, B7Q2LMNP, FTB00X7Q", {"closed after FT_Close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ftd2xx_double::Reset();
    view.log.clear();
    view.closed = false;
    view.rows_shown = 0;
    view.status.clear();
    form.UseFiles({fa, fb});
    view.choose_several = [](const std::vector<AttachedDevice>&) { return std::vector<size_t>{0, 1, 2}; };
    if (c.in_data) fake::on_write = several::WhenAllInData(view, form.TransferActive, c.in_data);
    if (c.b_vanishes) fake::device_writes["B7Q2LMNP"][kFirstDataWrite + 1] = {FT_IO_ERROR, 0};
    Transmit();

    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(fake::written_to[several::kSerials[i]], c.streams[i]) << i;
    const std::vector<std::string> names = fake::CallNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "FT_OpenEx"), std::count(names.begin(), names.end(), "FT_Close"));
    EXPECT_EQ(view.rows_shown, 1);
    ASSERT_EQ(view.rows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const RunRowText& row = view.rows[i];
      EXPECT_EQ(row.converter, several::kSerials[i]);
      EXPECT_EQ(row.place, "bus 1, address " + std::to_string(i + 2));
      EXPECT_EQ(row.result.rfind(c.results[i], 0), 0u) << row.result;
      EXPECT_EQ(row.failed, c.b_vanishes && i == 1);
    }
    EXPECT_EQ(view.status.back().rfind(c.status, 0), 0u) << view.status.back();
    // Until then it said how far they were, whatever happened to the name field.
    const auto sending = std::find_if(view.status.begin(), view.status.end(),
                                      [](const std::string& text) { return Contains(text, "Sending to 3 converters"); });
    ASSERT_NE(sending, view.status.end());
    for (auto text = sending; text + 1 < view.status.end(); ++text) {
      EXPECT_EQ(text->rfind("Sending to 3 converters", 0), 0u) << *text;
    }
    EXPECT_EQ(view.log, c.log);
    EXPECT_EQ(view.maximum, 3 * (a.size() + b.size()));  // the main bar: all of them together
    EXPECT_EQ(view.buttons, ButtonsState::Idle);
  }
  // While they send: which file of how many and its figures; the main window's status area
  // counts the bytes of them all.
  ASSERT_EQ(during.size(), 3u);
  for (const RunRowText& row : during) {
    EXPECT_EQ(row.file, "1 of 2: a.mp3");
    EXPECT_EQ(row.figures.rfind("0%  0.0 of 64.0 KiB", 0), 0u) << row.figures;
    EXPECT_EQ(row.result, "");
  }
  EXPECT_EQ(during_status.rfind("Sending to 3 converters\n  0%  0.0 of 192.0 KiB", 0), 0u) << during_status;
}

// The choice of several holds while they stay attached, and those chosen last are chosen
// when the chooser opens again; one unplugged while the chooser is open keeps anything from
// being sent; one chosen of several is a run as to one converter, without the run's window.
TEST_F(FormBehaviourTest, TheChoiceOfSeveralHoldsWhileTheyStayAttached) {
  std::vector<AttachedDevice> attached = several::Attached();
  form.SetConverterFinder([&attached](bool) { return attached; });
  form.PresenceChanged(Presence::Attached, attached);
  const Bytes data = Choose(10);
  const Bytes stream = expected::Stream("track01 ", data);
  const auto sent_to = [] {
    std::vector<std::string> serials;
    for (const auto& [opened, bytes] : fake::written_to) serials.push_back(opened);
    return serials;
  };
  const auto choose = [this](std::vector<size_t> indices, std::function<void()> meanwhile = nullptr) {
    view.choose_several = [indices, meanwhile](const std::vector<AttachedDevice>&) {
      if (meanwhile) meanwhile();
      return std::optional(indices);
    };
  };
  struct Step {
    const char* what;
    std::function<void()> before;
    std::vector<std::string> log;
    std::vector<size_t> preselected;  // as the chooser opened
    std::vector<std::string> sent_to;
    int rows_shown;                   // since the start
    std::string status;               // the start of the status area's last text
  };
  const std::string attached_line = "Name on the device: «track01 »\nConverter «USB <-> Serial»: attached";
  const Step steps[] = {
      {"unplugged while the chooser is open",
       [&] { choose({0, 1, 2}, [&] { attached.erase(attached.begin() + 2); }); },
       {"chooser: A5XK3RJT B7Q2LMNP FTB00X7Q"}, {}, {}, 0, "Nothing was sent: the converter B7Q2LMNP was unplugged"},
      {"plugged in again: the last ones chosen are chosen",
       [&] {
         attached = several::Attached();
         choose({0, 2});
       },
       {"chooser: A5XK3RJT B7Q2LMNP FTB00X7Q"}, {0, 1, 2}, {"A5XK3RJT", "FTB00X7Q"}, 1, "2 converters: 1 of 1 files"},
      {"the choice held", [&] { view.choose_several = nullptr; }, {}, {}, {"A5XK3RJT", "FTB00X7Q"}, 2,
       "2 converters: 1 of 1 files"},
      {"one of them unplugged: asked again; one chosen",
       [&] {
         attached.pop_back();
         form.PresenceChanged(Presence::Attached, attached);
         form.NameEdited();
         EXPECT_EQ(view.status.back(), attached_line);
         choose({1});
       },
       {"chooser: A5XK3RJT B7Q2LMNP"}, {0}, {"B7Q2LMNP"}, 2, "Sent «track01 »: 10 bytes in "},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ftd2xx_double::Reset();
    view.log.clear();
    view.chooser_preselected.clear();
    step.before();
    Transmit();
    EXPECT_EQ(view.log, step.log);
    EXPECT_EQ(view.chooser_preselected, step.preselected);
    EXPECT_EQ(sent_to(), step.sent_to);
    for (const std::string& serial : step.sent_to) EXPECT_EQ(fake::written_to[serial], stream) << serial;
    EXPECT_EQ(view.rows_shown, step.rows_shown);
    EXPECT_EQ(view.status.back().rfind(step.status, 0), 0u) << view.status.back();
    if (step.sent_to.size() == 2) {
      form.NameEdited();
      EXPECT_EQ(view.status.back(), attached_line + " to A5XK3RJT, FTB00X7Q");
    }
  }
}

}  // namespace
