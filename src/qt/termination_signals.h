// SIGTERM, SIGHUP (a closed session) and SIGINT reach the window through its event loop:
// the handler only writes a byte to a pipe, and a socket notifier calls back on the GUI
// thread, where the window can end a transfer as Stop does before it closes.
#pragma once

#include <functional>

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
 public:
  // Catches the three signals until destroyed; on_signal runs once per signal.
  explicit TerminationSignals(std::function<void()> on_signal, QObject* parent = nullptr);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  std::function<void()> on_signal_;
  QSocketNotifier* notifier_ = nullptr;
};
