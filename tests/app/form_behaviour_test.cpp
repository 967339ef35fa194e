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
constexpr uint32_t kBlock = 32768;
constexpr size_t kFirstDataWrite = 3;

class FakeView : public FormView {
 public:
  std::u16string NameText() override { return name; }
  void SetButtonsState(ButtonsState state) override { buttons = state; }
  void StartProgress(uint32_t) override { progress_visible = true; }
  void SetProgressPosition(uint32_t) override {}
  void ProcessPendingEvents() override {
    ++event_passes;
    if (on_events) on_events(event_passes);
  }
  void ShowWarning(const std::string& text) override { log.push_back("warning: " + text); }
  void SetNameText(const std::filesystem::path& text) override { name = text.u16string(); }
  void HideProgress() override { progress_visible = false; }
  std::optional<std::filesystem::path> AskForFile() override { return answer; }
  void ShowDefaultErrorBox(const std::string& text) override { log.push_back("box: " + text); }
  void CloseWindow() override {
    closed = true;
    log.push_back("closed after " + (fake::calls.empty() ? std::string("nothing") : fake::calls.back().name));
  }

  std::u16string name = u"track01.mp3";
  ButtonsState buttons = ButtonsState::Idle;
  bool progress_visible = true;
  int event_passes = 0;
  std::function<void(int pass)> on_events;
  std::optional<std::filesystem::path> answer;
  std::vector<std::string> log;
  bool closed = false;
};

class FormBehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCoreState(&boxes); }
  void TearDown() override { ResetCoreState(); }

  Bytes Choose(size_t size) {
    const Bytes data = expected::Pattern(size, static_cast<uint32_t>(size));
    view.answer = dir.Write("track01.mp3", data);
    form.ChooseFile();
    return data;
  }
  Bytes Head(const Bytes& data, size_t size) { return Bytes(data.begin(), data.begin() + size); }

  TempDir dir;
  FakeView view;
  FormBehaviour form{view};
  std::vector<std::string> boxes;
};

TEST_F(FormBehaviourTest, FileChoiceGivesTheFullPathAndTheAnnouncedName) {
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
  const Case cases[] = {
      {"Stop", [](FormBehaviour& f) { f.Stop(); }, false},
      {"click on the window", [](FormBehaviour& f) { f.SurfaceClick(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetCoreState(&boxes);
    view.name = u"track01.mp3";
    const Bytes data = Choose(4 * kBlock);
    bool idle_at_once = false;
    view.on_events = [&](int pass) {
      if (pass != 2) return;
      c.action(form);
      idle_at_once = view.buttons == ButtonsState::Idle;
    };
    view.event_passes = 0;

    form.Transmit();

    EXPECT_EQ(fake::written, expected::Stream("track01 ", Head(data, 2 * kBlock), 4 * kBlock));
    EXPECT_EQ(idle_at_once, !c.name_cleared);  // Stop sets Idle at once, the click at the end
    EXPECT_EQ(view.name.empty(), c.name_cleared);
    EXPECT_EQ(view.buttons, ButtonsState::Idle);
    EXPECT_EQ(fake::calls.back().name, "FT_Close");
    EXPECT_FALSE(form.TransferRunning());
  }
}

// Stop enables Transmit while the transfer finishes its block; a Transmit handled in the
// same pass is ignored, and one after the transfer works again.
TEST_F(FormBehaviourTest, TransmitDuringATransferIsIgnored) {
  const Bytes data = Choose(3 * kBlock);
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
    view.on_events = [&](int pass) {
      if (pass != 1) return;
      c.close(form);
      form.Stop();
      form.Transmit();
      EXPECT_FALSE(view.closed);
    };
    form.Transmit();

    EXPECT_EQ(fake::written, expected::Stream("track01 ", Head(data, kBlock), 4 * kBlock));
    EXPECT_EQ(view.log, std::vector<std::string>{"closed after FT_Close"});
  }
  // Idle, the window closes at once.
  EXPECT_TRUE(form.CloseRequested());
  view.log.clear();
  EXPECT_TRUE(form.EndOnSignal());
  EXPECT_EQ(view.log, std::vector<std::string>{"closed after FT_Close"});
}

TEST_F(FormBehaviourTest, AnErrorFromAHandlerGoesToTheDefaultBoxAndTheWindowGoesOn) {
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
  Choose(10);
  view.name.clear();
  form.Transmit();
  EXPECT_TRUE(fake::calls.empty());
  EXPECT_EQ(view.buttons, ButtonsState::Idle);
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
