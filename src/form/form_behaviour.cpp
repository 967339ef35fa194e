#include "form_behaviour.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "chosen_file.h"
#include "converter_choice.h"
#include "fault_texts.h"
#include "file_error_texts.h"
#include "folder_files.h"
#include "name_preview.h"
#include "same_name.h"
#include "status_area_texts.h"
#include "transfer.h"

namespace {

std::string FileName(const std::filesystem::path& file) { return PathText(AnnouncedName(file)); }

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

// What the run tells on the worker thread, posted to the window's thread in order; nothing
// waits for the window.
class FormBehaviour::WorkerReports : public ConverterObserver {
 public:
  explicit WorkerReports(FormBehaviour& form) : form_(form) {}

  // The first file's start was shown by Transmit.
  void FileStarting(size_t index) override {
    index_ = index;
    if (index == 0) return;
    Post([index, name = form_.run_names_[index]](FormBehaviour& form) { form.ShowFileStarting(index, name); });
  }
  // The window refuses the run before it starts instead.
  void FileRefused(size_t) override {}
  void FileThrew(size_t index, const std::exception& error) override {
    Post([index, text = ErrorText(error)](FormBehaviour& form) { form.FileEnded(index, TransferEnd(), text); });
  }
  void ConverterEnded() override {
    Post([](FormBehaviour& form) { form.RunEnded(); });
  }

  // Not after a Stop during the device's set-up, which hid the bar.
  void Started(uint32_t length) override {
    Post([length](FormBehaviour& form) {
      if (form.TransferActive) form.view_.StartProgress(length);
      form.status_area_.ProgressStarted(length);
    });
  }
  void Progress(uint32_t sent) override {
    Post([sent](FormBehaviour& form) {
      form.view_.SetProgressPosition(sent);
      form.status_area_.Progress(sent);
    });
  }
  void Warning(const TransferWarning& warning) override {
    Post([text = WarningText(warning)](FormBehaviour& form) { form.QueueBox([&form, text] { form.view_.ShowWarning(text); }); });
  }
  void Ended(const TransferEnd& end) override {
    Post([end, index = index_](FormBehaviour& form) { form.FileEnded(index, end, ""); });
  }

 private:
  void Post(std::function<void(FormBehaviour&)> task) {
    FormBehaviour& form = form_;
    form.view_.Post([&form, task = std::move(task)] { task(form); });
  }

  FormBehaviour& form_;
  size_t index_ = 0;
};

// One converter's worker in a run to several: its reports go to its row, on the window's
// thread, in order.
class FormBehaviour::RowReports : public ConverterObserver {
 public:
  RowReports(FormBehaviour& form, size_t row) : form_(form), row_(row) {}

  void FileStarting(size_t file) override {
    Post([file](FormBehaviour& form, size_t row) {
      form.run_file_ = file;
      form.rows_->FileStarting(row, file);
      form.ShowRow(row);
    });
  }
  void FileRefused(size_t) override {}
  void FileThrew(size_t, const std::exception& error) override {
    Post([text = ErrorText(error)](FormBehaviour& form, size_t row) { form.RowFileEnded(row, TransferEnd(), text); });
  }
  void ConverterEnded() override {
    Post([](FormBehaviour& form, size_t row) { form.RowEnded(row); });
  }
  void Started(uint32_t length) override {
    Post([length](FormBehaviour& form, size_t row) {
      form.rows_->Started(row, length);
      form.ShowRow(row);
    });
  }
  void Progress(uint32_t sent) override {
    Post([sent](FormBehaviour& form, size_t row) {
      form.rows_->Progress(row, sent);
      form.ShowRow(row);
    });
  }
  void Warning(const TransferWarning& warning) override {
    Post([text = WarningText(warning)](FormBehaviour& form, size_t row) { form.rows_->Warning(row, text); });
  }
  void Ended(const TransferEnd& end) override {
    Post([end](FormBehaviour& form, size_t row) { form.RowFileEnded(row, end, ""); });
  }

 private:
  void Post(std::function<void(FormBehaviour&, size_t)> task) {
    FormBehaviour& form = form_;
    form.view_.Post([&form, row = row_, task = std::move(task)] { task(form, row); });
  }

  FormBehaviour& form_;
  size_t row_;
};

FormBehaviour::FormBehaviour(FormView& view) : view_(view) {}

void FormBehaviour::SetConverterFinder(DeviceFinder find) {
  find_converters_ = std::move(find);
}

namespace {

constexpr int kLookEveryMilliseconds = 2000;
// After a change, or once a run has let go of USB.
constexpr int kLookSoonMilliseconds = 300;

}  // namespace

void FormBehaviour::WatchConverters(ConverterFinder& finder) {
  find_converters_ = finder.Finder();
  // The finder's thread only asks for a look on the window's.
  watched_ = finder.Watch([this] { view_.Post([this] { LookSoon(); }); });
  LookForConverters();
}

Presence FormBehaviour::PresenceNow() const { return PresenceFound(find_converters_, kDeviceDescription); }

void FormBehaviour::LookSoon() {
  if (look_soon_) return;
  look_soon_ = true;
  view_.RunLater(kLookSoonMilliseconds, [this] { LookForConverters(); });
}

void FormBehaviour::LookForConverters() {
  look_soon_ = false;
  if (running_) return LookSoon();
  std::vector<AttachedDevice> converters;
  Presence presence = Presence::Unknown;
  try {
    converters = find_converters_(false);
    presence = PresenceOf(converters, kDeviceDescription);
  } catch (const std::runtime_error&) {
  }
  std::vector<std::pair<std::string, std::string>> seen;
  for (const AttachedDevice& converter : converters) seen.emplace_back(converter.serial, converter.description);
  if (presence != reported_ || seen != reported_converters_) {
    reported_ = presence;
    reported_converters_ = seen;
    PresenceChanged(presence, converters);
  }
  // A finder that tells of changes is asked again at the next one.
  if (!watched_) view_.RunLater(kLookEveryMilliseconds, [this] { LookForConverters(); });
}

FormBehaviour::~FormBehaviour() {
  // The run stops and is waited for before its observer goes.
  run_.reset();
}

template <typename Handler>
void FormBehaviour::Guarded(Handler handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    QueueBox([this, text = ErrorText(error)] { view_.ShowDefaultErrorBox(text); });
  }
  CloseIfPending();
}

void FormBehaviour::CloseIfPending() {
  if (!close_pending_ || running_ || box_showing_) return;
  close_pending_ = false;
  view_.CloseWindow();
}

void FormBehaviour::Transmit() {
  if (running_) {
    // Stop enables Transmit while the run still ends its block, its closing zero bytes and
    // the device's close: the new run starts once it has ended. Before Stop, one at a time.
    if (!TransferActive && !close_pending_) transmit_pending_ = true;
    return;
  }
  transmit_pending_ = false;
  Guarded([this] {
    std::u16string name = view_.NameText();
    if (name.empty()) return;
    // No file chosen: the check says so.
    std::vector<std::filesystem::path> files = ChosenFiles.empty() ? std::vector{ChosenFilePath} : ChosenFiles;
    if (!AllSendable(files)) return;
    std::vector<std::u16string> names{name};
    for (size_t i = 1; i < files.size(); ++i) names.push_back(AnnouncedNameText(files[i]));
    if (!SameNamesAccepted(files, names)) return;
    const std::optional<std::vector<Target>> targets = ChooseTargets();
    if (!targets) return;
    run_.reset();  // the last one, which has ended
    rows_.reset();
    row_reports_.clear();
    running_ = true;
    TransferActive = true;
    view_.SetButtonsState(ButtonsState::Transferring);
    run_names_ = names;
    run_file_ = 0;
    run_file_names_.clear();
    for (const std::filesystem::path& file : files) run_file_names_.push_back(FileName(file));
    if (targets->size() > 1) return StartRows(files, names, *targets);
    status_area_.RunStarted(files.size());
    status_area_.TransferStarted(name);
    reports_ = std::make_unique<WorkerReports>(*this);
    run_ = std::make_unique<UploadRun>(UploadPlan{std::move(files), std::move(names), {}, false}, TransferActive);
    run_->Add(DeviceTargets(targets->front().serial), *reports_);
    run_->Start();
  });
}

void FormBehaviour::StartRows(const std::vector<std::filesystem::path>& files, const std::vector<std::u16string>& names,
                              const std::vector<Target>& targets) {
  std::vector<ConverterRows::File> row_files;
  for (size_t i = 0; i < files.size(); ++i) {
    std::error_code error;
    const uintmax_t length = std::filesystem::file_size(files[i], error);
    row_files.push_back({run_file_names_[i], names[i], error ? 0 : static_cast<uint64_t>(length)});
  }
  std::vector<AttachedDevice> converters;
  for (const Target& target : targets) converters.push_back(target.converter);
  rows_ = std::make_unique<ConverterRows>(converters, std::move(row_files));
  view_.ShowRunRows(rows_->Texts());
  // The main bar counts the bytes of all of them together.
  progress_shift_ = 0;
  while ((rows_->Total() >> progress_shift_) > UINT32_MAX) ++progress_shift_;
  view_.StartProgress(static_cast<uint32_t>(rows_->Total() >> progress_shift_));
  status_area_.ConvertersStarted(targets.size());
  run_ = std::make_unique<UploadRun>(UploadPlan{files, names, {}, false}, TransferActive);
  for (size_t row = 0; row < targets.size(); ++row) {
    row_reports_.push_back(std::make_unique<RowReports>(*this, row));
    run_->Add(DeviceTargets(targets[row].serial), *row_reports_.back());
  }
  run_->Start();
}

void FormBehaviour::ShowRow(size_t row) {
  view_.SetRunRowText(row, rows_->Text(row));
  view_.SetRunRowProgress(row, static_cast<uint32_t>(rows_->RowSent(row)), static_cast<uint32_t>(rows_->RowTotal(row)));
  view_.SetProgressPosition(static_cast<uint32_t>(rows_->Sent() >> progress_shift_));
  status_area_.ConvertersProgress(rows_->Sent(), rows_->Total());
}

void FormBehaviour::RowFileEnded(size_t row, const TransferEnd& end, const std::string& error) {
  // A converter that could not be opened is asked for again at the next Transmit.
  if (end.result == TransferResult::DeviceSetupFailed && !chosen_serials_.empty()) {
    chosen_serials_.clear();
    status_area_.TargetChanged("");
  }
  const std::string converter = rows_->Text(row).converter + ": ";
  for (const DeviceError& device_error : end.device_errors) {
    for (const std::string& line : device_error.diagnostics) view_.PrintDriverDiagnostic(converter + line);
  }
  for (const std::string& line : end.diagnostics) view_.PrintDriverDiagnostic(converter + line);
  rows_->FileEnded(row, end, error);
  ShowRow(row);
}

void FormBehaviour::RowEnded(size_t row) {
  rows_->ConverterEnded(row);
  ShowRow(row);
  if (rows_->AllEnded()) RunEnded();
}

bool FormBehaviour::AllSendable(const std::vector<std::filesystem::path>& files) {
  const std::vector<RefusedFile> refused = RefusedFiles(files);
  if (refused.empty()) return true;
  if (files.size() == 1) {
    // As the transfer of the file alone would say it.
    const RefusedFile& file = refused.front();
    TransferOutcome outcome;
    outcome.result = file.error ? TransferResult::FileFailed : TransferResult::FileTooLarge;
    if (file.error) outcome.file_error = file.error->kind();
    status_area_.NothingSent(ResultText(outcome));
    if (file.error) {
      QueueBox([this, text = FileErrorText(*file.error)] { view_.ShowDefaultErrorBox(text); });
    } else {
      QueueBox([this, text = FaultText(*file.too_large)] { view_.ShowDeviceErrorBox(text, FT_OK); });
    }
    return false;
  }
  std::vector<RefusedFileLine> lines;
  for (const RefusedFile& file : refused) {
    const bool named = file.error && file.error->names_file();
    lines.push_back({named ? "" : FileName(files[file.index]),
                     file.error ? FileErrorText(*file.error) + "." : FaultText(*file.too_large)});
  }
  status_area_.NothingSent(RefusedFilesText(refused.size(), files.size()));
  QueueBox([this, text = RefusedFilesBoxText(lines, files.size())] { view_.ShowDefaultErrorBox(text); });
  return false;
}

bool FormBehaviour::SameNamesAccepted(const std::vector<std::filesystem::path>& files,
                                      const std::vector<std::u16string>& names) {
  const std::vector<std::vector<size_t>> same = SameNameFields(names);
  if (same.empty()) return true;
  // Files told apart by their folders where their names are equal.
  const std::vector<std::filesystem::path> distinct = DistinctNames(files);
  std::vector<SameNameGroup> groups;
  for (const std::vector<size_t>& group : same) {
    SameNameGroup named{NameFieldText(names[group.front()]), {}};
    for (size_t file : group) named.files.push_back(PathText(distinct[file]));
    groups.push_back(named);
  }
  if (view_.AskYesNo(SameNameQuestion(groups))) return true;
  status_area_.NothingSent(SameNameRefusedText());
  return false;
}

std::vector<AttachedDevice> FormBehaviour::Matching(const std::vector<AttachedDevice>& converters) const {
  return WithDescription(converters, kDeviceDescription);
}

std::vector<AttachedDevice> FormBehaviour::FindMatching(bool holders) const {
  if (!find_converters_) return {};
  try {
    return Matching(find_converters_(holders));
  } catch (const std::runtime_error&) {
    // Opening by the description says what is wrong.
    return {};
  }
}

std::optional<std::vector<FormBehaviour::Target>> FormBehaviour::ChooseTargets() {
  std::vector<AttachedDevice> matching = FindMatching(false);
  ShowTarget(matching);
  ConverterRequest request;
  request.description = kDeviceDescription;
  // One converter, or none known: it is opened by the description.
  if (ChooseConverters(request, &matching).refusal.kind != ChoiceRefusalKind::SeveralWithDescription) {
    return std::vector{Target{}};
  }
  const auto chosen_in = [](const std::vector<AttachedDevice>& listed, const std::vector<std::string>& serials) {
    std::vector<Target> targets;
    for (const std::string& serial : serials) {
      for (const AttachedDevice& converter : listed) {
        if (converter.serial == serial) targets.push_back({serial, converter});
      }
    }
    return targets;
  };
  if (!chosen_serials_.empty()) return chosen_in(matching, chosen_serials_);
  // The chooser tells which ones another program holds.
  matching = FindMatching(true);
  std::vector<size_t> preselected;
  for (size_t i = 0; i < matching.size(); ++i) {
    const std::string& serial = matching[i].serial;
    if (ConverterChoosable(matching[i], matching) &&
        std::find(preselected_serials_.begin(), preselected_serials_.end(), serial) != preselected_serials_.end()) {
      preselected.push_back(i);
    }
  }
  std::optional<std::vector<size_t>> chosen = view_.ChooseConverters(matching, preselected);
  if (!chosen || chosen->empty()) return std::nullopt;
  // In the list's order, each once.
  std::sort(chosen->begin(), chosen->end());
  chosen->erase(std::unique(chosen->begin(), chosen->end()), chosen->end());
  std::vector<std::string> serials;
  for (const size_t index : *chosen) {
    if (index >= matching.size() || !ConverterChoosable(matching[index], matching)) return std::nullopt;
    serials.push_back(matching[index].serial);
  }
  preselected_serials_ = serials;
  const std::vector<Target> targets = chosen_in(matching, serials);
  // The chooser is modal, but converters come and go while it is open.
  const std::vector<AttachedDevice> now = FindMatching(false);
  chosen_serials_ = serials;
  ShowTarget(now);
  if (!chosen_serials_.empty()) return targets;
  request.serials = serials;
  const ConverterChoice choice = ChooseConverters(request, &now);
  if (choice.refusal.kind == ChoiceRefusalKind::SerialTwins) {
    status_area_.NothingSent(ConverterTwinText(choice.refusal.serial));
  } else {
    for (const std::string& serial : serials) {
      if (WithSerialNumber(now, serial) == 0) {
        status_area_.NothingSent(ConverterGoneText(serial));
        break;
      }
    }
  }
  return std::nullopt;
}

void FormBehaviour::ShowTarget(const std::vector<AttachedDevice>& matching) {
  for (const std::string& serial : chosen_serials_) {
    if (WithSerialNumber(matching, serial) != 1) {
      chosen_serials_.clear();
      break;
    }
  }
  status_area_.TargetChanged(matching.size() > 1 && !chosen_serials_.empty() ? ConverterTargetText(chosen_serials_) : "");
}

void FormBehaviour::ShowFileStarting(size_t index, const std::u16string& name) {
  run_file_ = index;
  view_.SetNameText(std::filesystem::path(name));
  status_area_.TransferStarted(name, index + 1);
}

void FormBehaviour::FileEnded(size_t index, const TransferEnd& end, const std::string& error) {
  view_.SetProgressPosition(0);
  // A converter that could not be opened is asked for again at the next Transmit.
  if (end.result == TransferResult::DeviceSetupFailed && !chosen_serials_.empty()) {
    chosen_serials_.clear();
    status_area_.TargetChanged("");
  }
  const std::string& file = run_file_names_[index];
  if (end.file_error) {
    status_area_.TransferFailed(end.file_error->error.kind(), file);
  } else {
    status_area_.TransferEnded(end.result, file);
  }
  // The driver's diagnostics as its calls gave them, then the device link's boxes, in the
  // order its operations failed.
  for (const DeviceError& device_error : end.device_errors) {
    for (const std::string& line : device_error.diagnostics) view_.PrintDriverDiagnostic(line);
  }
  for (const std::string& line : end.diagnostics) view_.PrintDriverDiagnostic(line);
  for (const DeviceError& device_error : end.device_errors) {
    QueueBox([this, device_error] { view_.ShowDeviceErrorBox(device_error.Text(), device_error.status); });
  }
  if (end.fault) {
    QueueBox([this, text = FaultText(*end.fault), status = end.fault->status] { view_.ShowDeviceErrorBox(text, status); });
  }
  const std::string box = end.file_error ? FileErrorBoxText(*end.file_error) : error;
  if (!box.empty()) QueueBox([this, box] { view_.ShowDefaultErrorBox(box); });
}

void FormBehaviour::RunEnded() {
  // The session's end may have waited for the run already.
  run_->Wait();
  running_ = false;
  view_.SetButtonsState(ButtonsState::Idle);
  view_.SetProgressPosition(0);
  if (rows_) {
    status_area_.ConvertersEnded(rows_->StatusText());
    if (std::string summary = rows_->SummaryBoxText(); !summary.empty()) {
      QueueBox([this, summary = std::move(summary)] { view_.ShowRunSummaryBox(summary); });
    }
  } else {
    RunOfOneEnded();
  }
  CloseIfPending();
  if (std::exchange(transmit_pending_, false) && !close_pending_) Transmit();
}

void FormBehaviour::RunOfOneEnded() {
  // The next Transmit sends the list again from its first file, under the name it had; a
  // name field emptied or edited during the run stays as it is. Before the result, which
  // an edit of the name would end.
  if (run_file_ > 0 && view_.NameText() == run_names_[run_file_]) {
    view_.SetNameText(std::filesystem::path(run_names_.front()));
  }
  status_area_.RunEnded();
}

void FormBehaviour::QueueBox(std::function<void()> box) {
  boxes_.push_back(std::move(box));
  // A box runs a loop of its own, in which the next one may be asked for: it waits.
  if (box_showing_) return;
  box_showing_ = true;
  while (!boxes_.empty()) {
    const std::function<void()> next = std::move(boxes_.front());
    boxes_.pop_front();
    next();
  }
  box_showing_ = false;
  CloseIfPending();
}

void FormBehaviour::ChooseFile() {
  Guarded([this] { Choose(view_.AskForFiles()); });
}

void FormBehaviour::UseFiles(const std::vector<std::filesystem::path>& files) {
  if (running_) return;
  Guarded([this, &files] { Choose(files); });
}

void FormBehaviour::Choose(const std::vector<std::filesystem::path>& given) {
  std::vector<std::filesystem::path> chosen;
  std::vector<std::string> problems;
  for (const std::filesystem::path& file : given) {
    std::error_code error;
    if (!std::filesystem::is_directory(file, error)) {
      chosen.push_back(file);
      continue;
    }
    const std::vector<std::filesystem::path> songs = Mp3FilesIn(file);
    if (songs.empty()) problems.push_back(NoMp3FilesText(PathText(file)));
    chosen.insert(chosen.end(), songs.begin(), songs.end());
  }
  if (chosen.empty()) {
    // Nothing to choose (the dialog cancelled, or folders without .mp3 files): the choice stays.
    if (!problems.empty()) status_area_.NothingSent(JoinedLines(problems));
    return;
  }
  ChosenFiles.clear();
  for (const std::filesystem::path& file : chosen) ChosenFiles.push_back(FullPath(file));
  ChosenFilePath = ChosenFiles.front();
  view_.SetNameText(AnnouncedName(chosen.front()));
  // Checked as Transmit will check them, so that a file that cannot be sent is said at once.
  std::vector<UnsendableFile> unsendable;
  for (const RefusedFile& file : RefusedFiles(ChosenFiles)) {
    unsendable.push_back({PathText(chosen[file.index]), FileName(chosen[file.index]),
                          file.error ? std::optional(file.error->kind()) : std::nullopt});
  }
  if (!unsendable.empty()) problems.push_back(ChosenFilesProblemText(unsendable, chosen.size()));
  std::string files;
  if (chosen.size() > 1) {
    std::vector<std::string> names;
    uint64_t total = 0;
    for (const std::filesystem::path& file : ChosenFiles) {
      names.push_back(FileName(file));
      std::error_code error;
      const uintmax_t size = std::filesystem::file_size(file, error);
      if (!error) total += size;
    }
    files = ChosenFilesText(names, total);
  }
  status_area_.FileChosen(view_.NameText(), JoinedLines(problems), files);
}

void FormBehaviour::NameEdited() {
  Guarded([this] { status_area_.NameEdited(view_.NameText()); });
}

void FormBehaviour::PresenceChanged(Presence presence, const std::vector<AttachedDevice>& converters) {
  Guarded([this, presence, &converters] {
    ShowTarget(Matching(converters));
    status_area_.PresenceChanged(presence);
  });
}

void FormBehaviour::SurfaceClick() {
  Guarded([this] {
    TransferActive = false;
    view_.SetNameText({});
  });
}

void FormBehaviour::Stop() {
  Guarded([this] {
    TransferActive = false;
    view_.SetButtonsState(ButtonsState::Idle);
    view_.HideProgress();
  });
}

bool FormBehaviour::CloseRequested() {
  if (!running_ && !box_showing_) return true;
  // The window stays and Stop keeps working until the file being sent has ended; the files
  // after it are not sent.
  close_pending_ = true;
  if (run_) run_->EndAfterCurrentFile();
  transmit_pending_ = false;
  return false;
}

bool FormBehaviour::EndOnSignal() {
  if (!running_) {
    view_.CloseWindow();
    return true;
  }
  Stop();
  close_pending_ = true;
  transmit_pending_ = false;
  return false;
}

void FormBehaviour::EndSession() {
  if (!running_) return;
  Stop();
  transmit_pending_ = false;
  // The worker posts to the window and waits for nothing of it.
  run_->Wait();
}
