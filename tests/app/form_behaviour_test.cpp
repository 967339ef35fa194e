// What the window does, without a toolkit: a scripted view over the driver-call double.
#include "form_behaviour.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "application_title.h"
#include "core_state.h"
#include "expected_stream.h"
#include "ftd2xx_double.h"
#include "temp_dir.h"

namespace {

namespace fake = ftd2xx_double;
using Bytes = std::vector<uint8_t>;
// One block of file data in bytes; the tests size their files in whole blocks, so 4 * kBlock is
// 131,072 bytes, shown in the status as 128.0 KiB, and a stop after two blocks leaves 65,536.
constexpr uint32_t kBlock = 32768;
constexpr size_t kFirstDataWrite = 3;

// A scripted FormView that keeps as plain fields what the behaviour asks of the window: buttons,
// name, progress and closing. Warnings, error boxes and the close go into one log in the order
// they came, and status texts go into their own list.
class FakeView : public FormView {
 public:
  std::u16string NameText() override { return name; }
  void SetButtonsState(ButtonsState state) override { buttons = state; }
  void StartProgress(uint32_t) override { progress_visible = true; }
  void SetProgressPosition(uint32_t) override {}
  // Counts every pass the behaviour makes over pending events and gives the count to on_events, so
  // a test can act at a chosen pass; in these tests a pass follows each block, so pass 2 comes
  // after 64 KiB of a 128 KiB file.
  void ProcessPendingEvents() override {
    ++event_passes;
    if (on_events) on_events(event_passes);
  }
  void ShowWarning(const std::string& text) override { log.push_back("warning: " + text); }
  void SetNameText(const std::filesystem::path& text) override { name = text.u16string(); }
  void HideProgress() override { progress_visible = false; }
  std::optional<std::filesystem::path> AskForFile() override { return answer; }
  void ShowDefaultErrorBox(const std::string& text) override { log.push_back("box: " + text); }
  void SetStatusText(const std::string& text) override { status.push_back(text); }
  // Logs the last driver call made before the close, so a test can check that the window closed
  // only after FT_Close; "nothing" means no driver call was ever made.
  void CloseWindow() override {
    closed = true;
    log.push_back("closed after " + (fake::calls.empty() ? std::string("nothing") : fake::calls.back().name));
  }

  std::u16string name = u"track01.mp3";
  ButtonsState buttons = ButtonsState::Idle;
  bool progress_visible = true;
  int event_passes = 0;
  std::function<void(int pass)> on_events;
  // What AskForFile answers: a path, as if chosen in the dialog, or empty, as if the dialog was
  // cancelled.
  std::optional<std::filesystem::path> answer;
  std::vector<std::string> log;
  std::vector<std::string> status;
  bool closed = false;
};

class FormBehaviourTest : public ::testing::Test {
 protected:
  // Every test starts and ends with the shared core state reset; SetUp also hands it the boxes
  // vector.
  void SetUp() override { ResetCoreState(&boxes); }
  void TearDown() override { ResetCoreState(); }

  // Writes size pattern bytes as track01.mp3, makes that path the dialog's answer and chooses it,
  // then returns the bytes so the test can build the stream it expects.
  Bytes Choose(size_t size) {
    const Bytes data = expected::Pattern(size, static_cast<uint32_t>(size));
    view.answer = dir.Write("track01.mp3", data);
    form.ChooseFile();
    return data;
  }
  // The first size bytes of data; size must not be larger than data.size().
  Bytes Head(const Bytes& data, size_t size) { return Bytes(data.begin(), data.begin() + size); }

  TempDir dir;
  FakeView view;
  FormBehaviour form{view};
  std::vector<std::string> boxes;
};

TEST_F(FormBehaviourTest, FileChoiceGivesTheFullPathAndTheAnnouncedName) {
  // The path passes through music/.. so the test can check that the chosen path is made plain and
  // that the name field gets only the file's name.
  view.answer = dir.path() / "music" / ".." / "Песня 01.mp3";
  view.name = u"old";
  form.ChooseFile();
  EXPECT_EQ(form.ChosenFilePath, dir.path() / "Песня 01.mp3");
  EXPECT_EQ(view.name, u"Песня 01.mp3");

  view.answer.reset();  // cancelled: nothing changes
  form.ChooseFile();
  EXPECT_EQ(form.ChosenFilePath, dir.path() / "Песня 01.mp3");
  EXPECT_EQ(view.name, u"Песня 01.mp3");
}

TEST_F(FormBehaviourTest, StopAndTheSurfaceClickEndTheDataAfterTheCurrentBlock) {
  struct Case {
    const char* what;
    std::function<void(FormBehaviour&)> action;
    bool name_cleared;
  };
  // Stop keeps the name field as it was; the click on the window also clears it.
  const Case cases[] = {
      {"Stop", [](FormBehaviour& f) { f.Stop(); }, false},
      {"click on the window", [](FormBehaviour& f) { f.SurfaceClick(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so each one resets the core state and writes its file again.
    ResetCoreState(&boxes);
    view.name = u"track01.mp3";
    const Bytes data = Choose(4 * kBlock);
    bool idle_at_once = false;
    // At the second pass, after two of the four blocks, the action runs; idle_at_once records
    // whether the buttons were already Idle right after it.
    view.on_events = [&](int pass) {
      if (pass != 2) return;
      c.action(form);
      idle_at_once = view.buttons == ButtonsState::Idle;
    };
    view.event_passes = 0;

    form.Transmit();

    // The third argument keeps the announced length at four blocks while only two follow, so the
    // trailer comes after a short file.
    EXPECT_EQ(fake::written, expected::Stream("track01 ", Head(data, 2 * kBlock), 4 * kBlock));
    EXPECT_EQ(idle_at_once, !c.name_cleared);  // Stop sets Idle at once, the click at the end
    EXPECT_EQ(view.name.empty(), c.name_cleared);
    EXPECT_EQ(view.buttons, ButtonsState::Idle);
    // In both cases the converter is closed last and the transfer no longer runs.
    EXPECT_EQ(fake::calls.back().name, "FT_Close");
    EXPECT_FALSE(form.TransferRunning());
  }
}

// Stop enables Transmit while the transfer finishes its block; a Transmit handled in the
// same pass is ignored, and one after the transfer works again.
TEST_F(FormBehaviourTest, TransmitDuringATransferIsIgnored) {
  const Bytes data = Choose(3 * kBlock);
  // The stop lets the first block finish, and a Transmit in that same pass must not reach the
  // driver, so the count of driver calls stays the same.
  view.on_events = [&](int pass) {
    if (pass != 1) return;
    form.Stop();
    const size_t calls = fake::calls.size();
    form.Transmit();
    EXPECT_EQ(fake::calls.size(), calls);
  };
  form.Transmit();
  EXPECT_EQ(fake::written, expected::Stream("track01 ", Head(data, kBlock), 3 * kBlock));

  view.on_events = nullptr;
  // Clears the double's record so that written holds only the second, whole transfer.
  fake::Reset();
  form.Transmit();
  EXPECT_EQ(fake::written, expected::Stream("track01 ", data));
}

// Closing during a transfer: the window stays, Stop and Transmit handled in the same pass
// change nothing of that, and it closes only after the trailer and the device's close.
TEST_F(FormBehaviourTest, CloseDuringATransferWaitsForTheTrailerAndTheClose) {
  struct Case {
    const char* what;
    std::function<void(FormBehaviour&)> close;
  };
  // Each way of closing answers false during a transfer, meaning the window is kept open for now.
  const Case cases[] = {
      {"close button", [](FormBehaviour& f) { EXPECT_FALSE(f.CloseRequested()); }},
      {"termination signal", [](FormBehaviour& f) { EXPECT_FALSE(f.EndOnSignal()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetCoreState(&boxes);
    view.closed = false;
    view.log.clear();
    const Bytes data = Choose(4 * kBlock);
    view.event_passes = 0;
    // At the first pass the test asks to close, then presses Stop and Transmit; none of these may
    // close the window before the transfer ends.
    view.on_events = [&](int pass) {
      if (pass != 1) return;
      c.close(form);
      form.Stop();
      form.Transmit();
      EXPECT_FALSE(view.closed);
    };
    form.Transmit();

    // One block went out before the stop, then the trailer, with the header still giving four
    // blocks.
    EXPECT_EQ(fake::written, expected::Stream("track01 ", Head(data, kBlock), 4 * kBlock));
    // A single log entry: the window closed once, after FT_Close, with no box or warning.
    EXPECT_EQ(view.log, std::vector<std::string>{"closed after FT_Close"});
  }
  // Idle, the window closes at once.
  EXPECT_TRUE(form.CloseRequested());
  // Idle, the close button answered true; the log is cleared so the signal's close is checked on
  // its own.
  view.log.clear();
  EXPECT_TRUE(form.EndOnSignal());
  EXPECT_EQ(view.log, std::vector<std::string>{"closed after FT_Close"});
}

TEST_F(FormBehaviourTest, AnErrorFromAHandlerGoesToTheDefaultBoxAndTheWindowGoesOn) {
  // The chosen file does not exist. Transmit reports this in the default box, leaves the buttons
  // idle and makes no driver call, and a good file chosen next is sent normally.
  view.answer = dir.path() / "missing.mp3";
  form.ChooseFile();
  form.Transmit();
  EXPECT_EQ(view.log, std::vector<std::string>{"box: File not found"});
  EXPECT_EQ(view.buttons, ButtonsState::Idle);
  EXPECT_FALSE(form.TransferRunning());
  EXPECT_TRUE(fake::calls.empty());

  const Bytes data = Choose(10);
  form.Transmit();
  EXPECT_EQ(fake::written, expected::Stream("track01 ", data));
}

TEST_F(FormBehaviourTest, EmptyNameFieldDoesNothing) {
  // An empty name field makes Transmit do nothing at all, not even open the converter.
  Choose(10);
  view.name.clear();
  form.Transmit();
  EXPECT_TRUE(fake::calls.empty());
  EXPECT_EQ(view.buttons, ButtonsState::Idle);
}

// The status area over a whole session: the name while idle, the progress, the result
// until the next action.
TEST_F(FormBehaviourTest, TheStatusAreaFollowsTheUploads) {
  const Bytes data = Choose(4 * kBlock);
  // The idle status gives the name the device will get, eight characters with padding, as "track01
  // " from track01.mp3 shows.
  EXPECT_EQ(view.status.back(), "Name on the device: «track01 »");
  form.PresenceChanged(Presence::Attached);
  EXPECT_EQ(view.status.back(), "Name on the device: «track01 »\nConverter «USB <-> Serial»: attached");

  std::vector<std::string> during;
  // Records the status at each pass and stops at the second, so during holds the lines after one
  // and two of four blocks: 32 of 128 KiB is 25%, 64 of 128 is 50%.
  view.on_events = [&](int pass) {
    during.push_back(view.status.back());
    if (pass == 2) form.Stop();
  };
  view.status.clear();
  form.Transmit();
  EXPECT_EQ(view.status.front(), "Opening the converter «USB <-> Serial»…");
  ASSERT_EQ(during.size(), 2u);
  // rfind from position 0 checks only the start of the text; the rate and time left that follow
  // depend on the real clock.
  EXPECT_EQ(during[0].rfind("Sending «track01 »\n 25%  32.0 of 128.0 KiB", 0), 0u) << during[0];
  EXPECT_EQ(during[1].rfind("Sending «track01 »\n 50%  64.0 of 128.0 KiB", 0), 0u) << during[1];
  // 65,536 is the two blocks sent and 131,072 the four announced.
  EXPECT_EQ(view.status.back(), "Stopped after 65,536 of 131,072 bytes (the device received an incomplete file)");

  // The result stays over a change of the converter; the next edit of the name ends it.
  form.PresenceChanged(Presence::Absent);
  EXPECT_EQ(view.status.back(), "Stopped after 65,536 of 131,072 bytes (the device received an incomplete file)");
  // Editing the name ends the result and brings back the idle status, now with the converter
  // absent as last reported.
  view.name = u"Hello";
  form.NameEdited();
  EXPECT_EQ(view.status.back(),
            "Name on the device: «H       » («ello» at the end is dropped)\nConverter «USB <-> Serial»: not attached");

  view.on_events = nullptr;
  view.name = u"track01.mp3";
  form.Transmit();
  // The time taken depends on the real clock, so only the start of the text is checked.
  EXPECT_EQ(view.status.back().rfind("Sent «track01 »: 131,072 bytes in ", 0), 0u) << view.status.back();

  // A file error, and an empty name, which sends nothing and leaves the status idle.
  view.answer = dir.path() / "missing.mp3";
  form.ChooseFile();
  form.Transmit();
  EXPECT_EQ(view.status.back(), "Not sent: the file was not found");
  view.name.clear();
  form.Transmit();
  EXPECT_EQ(view.status.back(),
            "Type a name or choose a file: with the name field empty, Transmit does nothing\nConverter «USB <-> "
            "Serial»: not attached");
}

TEST(FormStatus, ProgressFromTheClock) {
  FakeView view;
  double now = 100;
  // FormStatus reads time through this function; the test moves now by hand, so the rate and time
  // left come out exact.
  FormStatus status(view, [&now] { return now; });
  status.TransferStarted(u"Песня длинная.mp3");
  status.ProgressStarted(4 << 20);
  now += 10;
  // After 10 s, 1 MiB of 4 MiB is 25%; 1024 KiB in 10 s is 102.4 KiB/s, and the 3072 KiB left take
  // 30 s at that rate. The name is cut to eight characters.
  status.Progress(1 << 20);
  EXPECT_EQ(view.status.back(), "Sending «Песня дл»\n 25%  1.0 of 4.0 MiB  102.4 KiB/s  0:30 left");
  now += 30;
  status.Progress(4 << 20);
  status.TransferEnded(TransferResult::Completed);
  // 40.0 s runs from the start at 100 to now at 140.
  EXPECT_EQ(view.status.back(), "Sent «Песня дл»: 4,194,304 bytes in 40.0 s");
  const size_t shown = view.status.size();
  // Once the transfer has ended, more progress and a presence of Unknown add no status text.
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

}  // namespace
